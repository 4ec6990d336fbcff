/*
 * Turns key script text into a list of key and focus events, and reads such line-based files
 * within size limits. KeyScriptParser::Take handles one line at a time and appends at most one
 * event, so the stream reader and the file reader give the same events and messages. The first bad
 * line ends the parse with an exception that carries its line number.
 */
#include "shell/KeyScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "core/AsciiCase.h"
#include "core/FileBounds.h"
#include "core/LineReader.h"
#include "core/VirtualKeys.h"

namespace lf::shell {

namespace {

// Digits with an optional leading sign.
bool IsNumber(const std::string& text) {
    size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return text.size() > start && std::all_of(text.begin() + static_cast<long>(start), text.end(),
                                              [](unsigned char c) { return std::isdigit(c); });
}

// std::from_chars accepts a minus but no plus, so a leading plus is skipped here: "+5" gives 5.
// "+-5" keeps its plus and fails. The end test refuses trailing characters, as in "12x".
bool FrameNumber(const std::string& text, int32_t& frame) {
    size_t start = text.size() > 1 && text[0] == '+' && text[1] != '-' ? 1 : 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), frame);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Gives -1 for an empty name or a number above 255: "65" gives 65, "256" gives -1.
int KeyCodeFromName(const std::string& name) {
    if (name.empty()) return -1;
    // A lone digit is the digit key, found by its name; a longer number is a code.
    if (name.size() > 1 && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); })) {
        int value = 0;
        auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
        return error == std::errc() && end == name.data() + name.size() && value <= 255 ? value : -1;
    }
    return core::VirtualKeyByName(name);
}

// Pads codes below 10 so that KeyCodeFromName reads them back as codes: 8 becomes "08", which has
// two digits and gives 8, while "8" would be looked up as a key name.
std::string KeyScriptWord(int code) { return (code >= 0 && code < 10 ? "0" : "") + std::to_string(code); }

void KeyScriptParser::Take(std::string line) {
    // Counted before blank and comment lines are dropped, so messages give the line's place in the
    // script.
    ++lineNumber_;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string frameText, keyText, action, extra;
    if (!(words >> frameText)) return;
    words >> keyText >> action;
    bool bad = keyText.empty() || action.empty() || (words >> extra);
    const std::string where = "key script line " + std::to_string(lineNumber_) + ": ";
    KeyEvent event;
    if (!FrameNumber(frameText, event.frame)) {
        // A well-formed number that FrameNumber refused can only be too large or too small, as
        // 3000000000 is for 32 bits; it gets its own message, even if other words are missing.
        if (IsNumber(frameText))
            throw std::invalid_argument(where + "frame " + frameText + " is out of range (" +
                                        std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX) + ")");
        bad = true;
    }
    std::string lowerAction = core::AsciiLower(action);
    // Tested before the key lookup, so "focus" is never taken for a key name.
    if (core::AsciiLower(keyText) == "focus") {
        if (lowerAction != "in" && lowerAction != "out") bad = true;
        event.key = FocusEvent;
        event.down = lowerAction == "in";
        if (bad) throw std::invalid_argument(where + "expected 'FRAME focus in' or 'FRAME focus out'");
        events_.push_back(event);
        return;
    }
    event.key = KeyCodeFromName(keyText);
    // Picks out numbers such as 300 for a clearer message. A signed one like "-5" starts with no
    // digit and gets the general message below.
    if (event.key < 0 && keyText.size() > 1 && std::isdigit(static_cast<unsigned char>(keyText[0])) &&
        IsNumber(keyText))
        throw std::invalid_argument(where + "key code " + keyText + " is out of range (0 to 255)");
    if (event.key < 0 || (lowerAction != "down" && lowerAction != "up")) bad = true;
    if (bad) throw std::invalid_argument(where + "expected 'FRAME KEY down' or 'FRAME KEY up'");
    event.down = lowerAction == "down";
    events_.push_back(event);
}

std::vector<KeyEvent> ParseKeyScript(std::istream& in) {
    KeyScriptParser parser;
    std::string line;
    while (std::getline(in, line)) parser.Take(line);
    return parser.TakeEvents();
}

std::vector<KeyEvent> ReadKeyScriptFile(platform::FileSystem& files, const std::string& path) {
    KeyScriptParser parser;
    ReadLines(files, path, core::MaxKeyScriptBytes, "key script", [&](const std::string& line) { parser.Take(line); });
    return parser.TakeEvents();
}

void ReadLines(platform::FileSystem& files, const std::string& path, uint64_t maxBytes, const std::string& kind,
               const std::function<void(const std::string&)>& take) {
    std::unique_ptr<platform::InputFile> input = files.OpenInput(path);
    // The size is checked before a line is read, so an oversized file delivers nothing to `take`.
    // Later failures can come after some lines have been taken.
    if (!input || input->Size() > maxBytes) throw std::runtime_error("cannot read the " + kind + " " + path);
    core::LineReader lines(*input, core::MaxLineBytes);
    std::string line;
    for (;;) {
        switch (lines.Next(line)) {
            case core::LineReader::Step::Line:
                take(line);
                continue;
            case core::LineReader::Step::End:
                return;
            case core::LineReader::Step::TooLong:
                throw std::invalid_argument(kind + " line " + std::to_string(lines.LineNumber()) + ": longer than " +
                                            std::to_string(core::MaxLineBytes) + " bytes");
            case core::LineReader::Step::Failed:
                throw std::runtime_error("cannot read the " + kind + " " + path);
        }
    }
}

}  // namespace lf::shell
