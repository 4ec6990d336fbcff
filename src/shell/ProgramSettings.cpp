/*
 * Converts the program's settings between a small ini text and a ProgramSettings value, and moves
 * that text to and from the system directory. The parser starts from the defaults and overwrites a
 * field only when a line holds a valid value, so damaged text costs no more than the settings it
 * damages.
 */
#include "shell/ProgramSettings.h"

#include <optional>

#include "core/FileBounds.h"

namespace lf::shell {

namespace {

// The result is a view into the caller's text, valid only as long as that text is.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A decimal whole number of at most six digits within min..max.
std::optional<int> NumberIn(std::string_view text, int min, int max) {
    // Six digits keep value at 999999 or less, so the sum below cannot overflow. Leading zeros
    // count: "000010" is 10, "0000010" is refused.
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::string PathOf(const std::string& systemDir) { return systemDir + "/" + ProgramSettingsName; }

}  // namespace

ProgramSettings ParseProgramSettings(std::string_view text) {
    ProgramSettings settings;
    std::string_view section;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = Trimmed(text.substr(0, end));
        // A last line without a line feed uses up the rest, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // A heading without its "]" clears the section, so the lines under it are passed over.
            // A lone "[" fails the test too, which keeps size() - 2 from wrapping.
            section = line.back() == ']' ? Trimmed(line.substr(1, line.size() - 2)) : std::string_view();
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (section == "sound" && name == "volume") {
            // The last valid volume wins; a bad one later leaves it standing.
            if (std::optional<int> volume = NumberIn(value, 0, core::VolumeMax)) settings.volume = *volume;
        }
    }
    return settings;
}

std::string ProgramSettingsText(const ProgramSettings& settings) {
    return "; Leapforge's own settings (the game's switches and keys are in config.dat)\n"
           "[sound]\n"
           "volume=" +
           std::to_string(settings.volume) + "\n";
}

ProgramSettings ReadProgramSettings(platform::FileSystem& files, const std::string& systemDir) {
    std::optional<std::string> text = files.ReadFileUpTo(PathOf(systemDir), core::MaxProgramSettingsBytes);
    return text ? ParseProgramSettings(*text) : ProgramSettings{};
}

bool WriteProgramSettings(platform::FileSystem& files, const std::string& systemDir, const ProgramSettings& settings) {
    // The file is only tried once the directory is there.
    return files.CreateDirectories(systemDir) && files.ReplaceFile(PathOf(systemDir), ProgramSettingsText(settings));
}

}  // namespace lf::shell
