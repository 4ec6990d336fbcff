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
    int key = 0;        // FocusEvent for a focus change
    bool down = false;  // for a focus change: the window is active
};

constexpr int FocusEvent = -100;

// Throws std::invalid_argument naming the line of a malformed event.
std::vector<KeyEvent> ParseKeyScript(std::istream& in);
// A key script's word for a key: a name or alias of the virtual-key table (any case; "7" is the digit
// key), or a code of two or more digits ("32", "08"). -1 if it names no key.
int KeyCodeFromName(const std::string& name);
// The word a recording writes for a code: its number, with a leading zero below 10 so that it does
// not read back as a digit key.
std::string KeyScriptWord(int code);

}  // namespace lf::shell
