#include "shell/KeyScript.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace lf::shell {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

int KeyCodeFromName(const std::string& name) {
    if (name.empty()) return -1;
    if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); })) {
        if (name.size() == 1) return name[0];  // the digit keys 0-9
        long value = std::stol(name);
        return value <= 255 ? static_cast<int>(value) : -1;
    }
    std::string lower = Lower(name);
    if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z') return std::toupper(lower[0]);
    static const std::pair<const char*, int> names[] = {
        {"space", 32}, {"left", 37}, {"up", 38}, {"right", 39}, {"down", 40}, {"enter", 13}, {"return", 13},
        {"escape", 27}, {"esc", 27}, {"tab", 9}, {"shift", 16}, {"control", 17}, {"ctrl", 17}};
    for (const auto& [keyName, code] : names)
        if (lower == keyName) return code;
    return -1;
}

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
        std::string lowerAction = Lower(action);
        if (Lower(keyText) == "focus") {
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
