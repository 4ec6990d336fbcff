// Key scripts: one event a line, "FRAME KEY down" or "FRAME KEY up"; '#' starts a comment.
// "FRAME focus out" / "FRAME focus in" tell that the window lost or regained focus.
#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace lf::shell {

// A key going down or up, or (in recordings) the window gaining or losing focus.
struct KeyEvent {
    int32_t frame = 0;
    int key = 0;        // FocusEvent for a focus change
    bool down = false;  // for a focus change: the window is active
};

constexpr int FocusEvent = -100;

// A key script's events, taken a line at a time (without its '\n'). Take throws
// std::invalid_argument naming the line of a malformed event.
class KeyScriptParser {
public:
    void Take(std::string line);
    std::vector<KeyEvent> TakeEvents() { return std::move(events_); }

private:
    std::vector<KeyEvent> events_;
    int lineNumber_ = 0;
};

// Throws std::invalid_argument naming the line of a malformed event.
std::vector<KeyEvent> ParseKeyScript(std::istream& in);
// The key script at `path`, streamed a line at a time: std::runtime_error "cannot read the key
// script PATH" for a file that cannot be read or is over MaxKeyScriptBytes, std::invalid_argument
// for a line over MaxLineBytes or a malformed event.
std::vector<KeyEvent> ReadKeyScriptFile(platform::FileSystem& files, const std::string& path);
// Hands each line of the file at `path` to `take`, with the errors of ReadKeyScriptFile, `kind`
// naming the file in them ("key script", "recording").
void ReadLines(platform::FileSystem& files, const std::string& path, uint64_t maxBytes, const std::string& kind,
               const std::function<void(const std::string&)>& take);
// A key script's word for a key: a name or alias of the virtual-key table (any case; "7" is the digit
// key), or a code of two or more digits ("32", "08"). -1 if it names no key.
int KeyCodeFromName(const std::string& name);
// The word a recording writes for a code: its number, with a leading zero below 10 so that it does
// not read back as a digit key.
std::string KeyScriptWord(int code);

}  // namespace lf::shell
