/*
 * Reads key scripts into a list of events and converts between key words and key codes.
 * ParseKeyScript cuts each line into words, has FrameNumber and KeyCodeFromName turn them into
 * numbers, and throws at the first bad line, so a caller gets the whole script or nothing. Events
 * keep the order of their lines; they are not sorted by frame.
 */
#include "shell/KeyScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <stdexcept>

#include "core/AsciiCase.h"
#include "core/VirtualKeys.h"

namespace lf::shell {

namespace {

// Digits with an optional leading sign.
bool IsNumber(const std::string& text) {
    // There is no range limit here: ParseKeyScript asks this after a failed conversion, to tell a
    // number that is too large from a word that is no number. A sign alone is not a number.
    size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return text.size() > start && std::all_of(text.begin() + static_cast<long>(start), text.end(),
                                              [](unsigned char c) { return std::isdigit(c); });
}

// from_chars takes a minus but no plus, so a leading plus is stepped over: "+12" gives 12. In
// "+-5" the plus stays and makes the conversion fail. The end check refuses "12x".
bool FrameNumber(const std::string& text, int32_t& frame) {
    size_t start = text.size() > 1 && text[0] == '+' && text[1] != '-' ? 1 : 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), frame);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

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

// 7 becomes "07", whose two characters send it down the number branch of KeyCodeFromName.
std::string KeyScriptWord(int code) { return (code >= 0 && code < 10 ? "0" : "") + std::to_string(code); }

std::vector<KeyEvent> ParseKeyScript(std::istream& in) {
    std::vector<KeyEvent> events;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Cut before splitting, so a line holding only a comment has no words and is skipped,
        // though still counted for messages.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frameText, keyText, action, extra;
        if (!(words >> frameText)) continue;
        words >> keyText >> action;
        bool bad = keyText.empty() || action.empty() || (words >> extra);
        const std::string where = "key script line " + std::to_string(lineNumber) + ": ";
        KeyEvent event;
        if (!FrameNumber(frameText, event.frame)) {
            if (IsNumber(frameText))
                throw std::invalid_argument(where + "frame " + frameText + " is out of range (" +
                                            std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX) + ")");
            // Not thrown yet: which form the message shows depends on whether this is a focus line
            // or a key line.
            bad = true;
        }
        std::string lowerAction = core::AsciiLower(action);
        if (core::AsciiLower(keyText) == "focus") {
            if (lowerAction != "in" && lowerAction != "out") bad = true;
            // The negative code cannot clash with a key's 0 to 255, but the key check below would
            // refuse it, hence the separate branch.
            event.key = FocusEvent;
            event.down = lowerAction == "in";
            if (bad) throw std::invalid_argument(where + "expected 'FRAME focus in' or 'FRAME focus out'");
            events.push_back(event);
            continue;
        }
        event.key = KeyCodeFromName(keyText);
        // Only codes above 255, such as "300", get this message; a signed one like "-5" gets the
        // general one below.
        if (event.key < 0 && keyText.size() > 1 && std::isdigit(static_cast<unsigned char>(keyText[0])) &&
            IsNumber(keyText))
            throw std::invalid_argument(where + "key code " + keyText + " is out of range (0 to 255)");
        if (event.key < 0 || (lowerAction != "down" && lowerAction != "up")) bad = true;
        if (bad) throw std::invalid_argument(where + "expected 'FRAME KEY down' or 'FRAME KEY up'");
        event.down = lowerAction == "down";
        events.push_back(event);
    }
    return events;
}

}  // namespace lf::shell
