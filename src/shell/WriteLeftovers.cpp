/*
 * Deletes temporaries by name: one helper lists a folder and removes the plain files that a name
 * test accepts. RemoveWriteLeftovers runs it on the system directory and on the screenshot folder,
 * each with its own test. Start-up calls it once the instance lock has been asked for.
 */
#include "shell/WriteLeftovers.h"

#include <string_view>

#include "core/Screenshot.h"

namespace lf::shell {

namespace {

template <typename Match>
void RemoveMatching(platform::FileSystem& files, const std::string& dir, Match matches) {
    const auto entries = files.ListDirectory(dir);
    // A folder that cannot be listed is passed over.
    if (!entries) return;
    for (const platform::DirectoryEntry& entry : *entries)
        if (entry.kind == platform::FileKind::File && matches(entry.name)) files.RemoveFile(dir + "/" + entry.name);
}

}  // namespace

bool IsSystemLeftover(const std::string& name) {
    // The last test covers both "a.sav.tmp" and ".a.sav.tmp".
    return name == ".config.dat.tmp" || name == ".leapforge.ini.tmp" || name.starts_with("config.dat.new.") ||
           name.ends_with(".sav.tmp");
}

// ".a.png.tmp" matches; ".png.tmp" alone does not, being no longer than its suffix.
bool IsScreenshotLeftover(const std::string& name) {
    // The dot that opens the name is not the one of the suffix.
    for (const std::string_view suffix : {".png.tmp", ".gif.tmp", ".gif.part"})
        if (name.size() > suffix.size() && name.starts_with('.') && name.ends_with(suffix)) return true;
    return false;
}

void RemoveWriteLeftovers(platform::FileSystem& files, const std::string& systemDir) {
    RemoveMatching(files, systemDir, IsSystemLeftover);
    RemoveMatching(files, systemDir + "/" + core::ScreenshotFolder, IsScreenshotLeftover);
}

}  // namespace lf::shell
