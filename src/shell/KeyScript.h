// Key scripts: one event a line, "FRAME KEY down" or "FRAME KEY up"; '#' starts a comment.
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace lf::shell {

struct KeyEvent {
    int32_t frame = 0;
    int key = 0;
    bool down = false;
};

// Throws std::invalid_argument naming the line of a malformed event.
std::vector<KeyEvent> ParseKeyScript(std::istream& in);
// Decimal virtual-key code or a name (Space, Left, Right, Up, Down, Enter, Escape, A-Z, 0-9); -1 if unknown.
int KeyCodeFromName(const std::string& name);

}  // namespace lf::shell
