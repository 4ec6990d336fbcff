/*
 * Deletes by name alone, so the matching is strict: the Take helpers each cut a recognised piece
 * off the front of a string_view, and a name counts only if what remains is exactly an expected
 * ending. File contents and ages play no part.
 */
#include "shell/WriteLeftovers.h"

#include <string_view>

#include "core/Screenshot.h"

namespace lf::shell {

namespace {

template <typename Match>
void RemoveMatching(platform::FileSystem& files, const std::string& dir, Match matches) {
    // A folder that cannot be listed is skipped without an error, so a missing screenshot folder
    // does no harm.
    const auto entries = files.ListDirectory(dir);
    if (!entries) return;
    for (const platform::DirectoryEntry& entry : *entries)
        if (entry.kind == platform::FileKind::File && matches(entry.name)) files.RemoveFile(dir + "/" + entry.name);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Takes `count` digits (at least one, as many as there are, when count is 0) from the front of text.
bool TakeDigits(std::string_view& text, size_t count) {
    // With count 8, nine digits yield eight and leave the ninth to fail the caller's next prefix.
    // On failure text stays as it was.
    size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits]) && (count == 0 || digits < count)) ++digits;
    if (digits == 0 || (count != 0 && digits != count)) return false;
    text.remove_prefix(digits);
    return true;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// "leapforge-YYYYMMDD-HHMMSS-mmm", with "-N" when the moment's name was taken: what
// core::FreeScreenshotName gives before the extension.
bool TakeScreenshotStem(std::string_view& text) {
    // A failure here can leave text partly consumed, so the caller must give up on it.
    if (!TakePrefix(text, "leapforge-") || !TakeDigits(text, 8) || !TakePrefix(text, "-") || !TakeDigits(text, 6) ||
        !TakePrefix(text, "-") || !TakeDigits(text, 3))
        return false;
    // Works on a copy so that "-" without digits consumes nothing; "-2.png.tmp" leaves ".png.tmp".
    if (std::string_view rest = text; TakePrefix(rest, "-") && TakeDigits(rest, 0)) text = rest;
    return true;
}

}  // namespace

bool IsSystemLeftover(const std::string& name) {
    // Older versions wrote config.dat through "config.dat.new.PID".
    std::string_view pidName = name;
    // The digits must reach the end of the name: "config.dat.new.41.bak" leaves ".bak" and is
    // kept.
    if (TakePrefix(pidName, "config.dat.new.") && TakeDigits(pidName, 0) && pidName.empty()) return true;
    return name == ".config.dat.tmp" || name == ".leapforge.ini.tmp" || name.ends_with(".sav.tmp");
}

bool IsScreenshotLeftover(const std::string& name) {
    std::string_view rest = name;
    if (!TakePrefix(rest, ".") || !TakeScreenshotStem(rest)) return false;
    return rest == ".png.tmp" || rest == ".gif.tmp" || rest == ".gif.part";
}

void RemoveWriteLeftovers(platform::FileSystem& files, const std::string& systemDir) {
    RemoveMatching(files, systemDir, IsSystemLeftover);
    RemoveMatching(files, systemDir + "/" + core::ScreenshotFolder, IsScreenshotLeftover);
}

}  // namespace lf::shell
