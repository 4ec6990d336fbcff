#include "shell/KeyScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <stdexcept>

#include "core/AsciiCase.h"
#include "core/VirtualKeys.h"

namespace lf::shell {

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

std::string KeyScriptWord(int code) { return (code >= 0 && code < 10 ? "0" : "") + std::to_string(code); }

std::vector<KeyEvent> ParseKeyScript(std::istream& in) {
    std::vector<KeyEvent> events;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frameText, keyText, action, extra;
        if (!(words >> frameText)) continue;
        words >> keyText >> action;
        bool bad = keyText.empty() || action.empty() || (words >> extra);
        KeyEvent event;
        try {
            size_t used = 0;
            long long frame = std::stoll(frameText, &used);
            if (used != frameText.size() || frame < INT32_MIN || frame > INT32_MAX) bad = true;
            event.frame = static_cast<int32_t>(frame);
        } catch (const std::exception&) {
            bad = true;
        }
        std::string lowerAction = core::AsciiLower(action);
        if (core::AsciiLower(keyText) == "focus") {
            if (lowerAction != "in" && lowerAction != "out") bad = true;
            event.key = FocusEvent;
            event.down = lowerAction == "in";
            if (bad)
                throw std::invalid_argument("key script line " + std::to_string(lineNumber) +
                                            ": expected 'FRAME focus in' or 'FRAME focus out'");
            events.push_back(event);
            continue;
        }
        event.key = KeyCodeFromName(keyText);
        if (event.key < 0 || (lowerAction != "down" && lowerAction != "up")) bad = true;
        if (bad)
            throw std::invalid_argument("key script line " + std::to_string(lineNumber) +
                                        ": expected 'FRAME KEY down' or 'FRAME KEY up'");
        event.down = lowerAction == "down";
        events.push_back(event);
    }
    return events;
}

}  // namespace lf::shell
