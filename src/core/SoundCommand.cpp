/*
 * Parses a sound command text into a verb, an alias and, for opening, a file. The text is first
 * split into words that remember whether they were quoted, and the first word then decides which
 * form the rest must match. Forms are checked in full before the command is returned, so a surplus
 * or misplaced word makes the whole text invalid.
 */
#include "core/SoundCommand.h"

#include <cctype>
#include <vector>

#include "core/AsciiCase.h"

namespace lf::core {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Splits on blanks; a word that starts with a double quote runs to the next one (blanks kept).
// False when a quote is left open.
bool SplitWords(const std::string& text, std::vector<std::string>& words, std::vector<bool>& quoted) {
    size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == '"') {
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos) return false;
            // A quote opens a quoted word only at the word's start; inside a bare word it is an
            // ordinary character. The closing quote ends the word even without a blank after it,
            // so "a"b gives two words.
            words.push_back(text.substr(i + 1, end - i - 1));
            quoted.push_back(true);
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        words.push_back(text.substr(i, end - i));
        quoted.push_back(false);
        i = end;
    }
    return true;
}

}  // namespace

SoundCommand ParseSoundCommand(const std::string& text) {
    SoundCommand invalid;
    std::vector<std::string> words;
    std::vector<bool> quoted;
    // The size test stands before quoted[0], which would not exist for an empty text.
    if (!SplitWords(text, words, quoted) || words.size() < 2 || quoted[0]) return invalid;

    const std::string verb = AsciiLower(words[0]);
    SoundCommand command;
    if (verb == "open") {
        // open FILE alias NAME
        if (words.size() != 4 || AsciiLower(words[2]) != "alias" || quoted[2] || quoted[3] || words[1].empty())
            return invalid;
        command.verb = SoundVerb::Open;
        // The file keeps its letter case, unlike the alias, because it is a native path.
        command.file = words[1];
        command.alias = AsciiLower(words[3]);
        return command;
    }
    if (quoted[1]) return invalid;
    command.alias = AsciiLower(words[1]);

    std::vector<std::string> rest;
    for (size_t i = 2; i < words.size(); ++i) {
        if (quoted[i]) return invalid;
        rest.push_back(AsciiLower(words[i]));
    }
    // Trailing "notify" is accepted on every playback verb; nothing is ever called back.
    auto takeNotify = [&rest] {
        // Removes one "notify" at most; a second one stays in rest and makes the command invalid.
        if (!rest.empty() && rest.back() == "notify") rest.pop_back();
    };

    if (verb == "close") {
        if (!rest.empty()) return invalid;
        // "all" is reserved here: an alias of that name cannot be closed by itself.
        command.verb = command.alias == "all" ? SoundVerb::CloseAll : SoundVerb::Close;
        return command;
    }
    if (verb == "status") {
        if (rest.size() != 1 || rest[0] != "mode") return invalid;
        command.verb = SoundVerb::StatusMode;
        return command;
    }
    // Comes after close and status, which therefore reject "notify". For "play x from 0 notify",
    // rest shrinks from three words to "from" and "0", which sets fromStart.
    takeNotify();
    if (verb == "play") {
        if (rest.size() == 2 && rest[0] == "from" && rest[1] == "0") {
            command.fromStart = true;
        } else if (!rest.empty()) {
            return invalid;
        }
        command.verb = SoundVerb::Play;
        return command;
    }
    if (!rest.empty()) return invalid;
    if (verb == "pause")
        command.verb = SoundVerb::Pause;
    else if (verb == "resume")
        command.verb = SoundVerb::Resume;
    else if (verb == "stop")
        command.verb = SoundVerb::Stop;
    else
        return invalid;
    return command;
}

}  // namespace lf::core
