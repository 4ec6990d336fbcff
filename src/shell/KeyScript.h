// Key scripts: one event a line, "FRAME KEY down" or "FRAME KEY up"; '#' starts a comment.
// "FRAME focus out" / "FRAME focus in" tell that the window lost or regained focus.
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace lf::shell {

// A key going down or up, or (in recordings) the window gaining or losing focus.
struct KeyEvent {
    int32_t frame = 0;
    int key = 0;           // FocusEvent for a focus change
    bool down = false;     // for a focus change: the window is active
};

constexpr int FocusEvent = -100;

// Throws std::invalid_argument naming the line of a malformed event.
std::vector<KeyEvent> ParseKeyScript(std::istream& in);
// Decimal virtual-key code or a name (Space, Left, Right, Up, Down, Enter, Escape, A-Z, 0-9); -1 if unknown.
int KeyCodeFromName(const std::string& name);

}  // namespace lf::shell
