/*
 * Lists a dropped folder and joins its lowest matching name to it; without a match the dropped
 * path comes back unchanged.
 */
#include "game/DroppedGame.h"

#include <optional>
#include <vector>

#include "core/FileChooser.h"
#include "core/NativePath.h"

namespace lf::game {

std::string GameFileOfDrop(platform::FileSystem& files, const std::string& dropped) {
    if (files.KindOf(dropped) != platform::FileKind::Directory) return dropped;
    std::optional<std::string> first;
    // A folder whose listing fails counts as empty.
    for (const platform::DirectoryEntry& entry :
         files.ListDirectory(dropped).value_or(std::vector<platform::DirectoryEntry>{})) {
        if (entry.kind != platform::FileKind::File || !core::ChooserShows(entry.name, false, "*.lfa")) continue;
        // Keeps the smallest name whatever order the listing has; capitals sort first, so "B.lfa"
        // wins over "a.lfa".
        if (!first || entry.name < *first) first = entry.name;
    }
    if (!first) return dropped;
    // Joined with the system's separator, once, whether or not the folder ends in one.
    return core::Utf8FromPath(core::PathFromUtf8(dropped) / core::PathFromUtf8(*first));
}

}  // namespace lf::game
