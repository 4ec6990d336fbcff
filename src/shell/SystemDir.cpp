/*
 * Picks one folder path by trying candidates in a fixed order and stopping at the first that fits.
 * The disk is asked just one thing, whether the folder beside the program can be written into; the
 * rest is string work on the values passed in.
 */
#include "shell/SystemDir.h"

#include <cctype>

namespace lf::shell {

namespace {

bool IsSeparator(char c, PathStyle style) { return c == '/' || (style == PathStyle::Windows && c == '\\'); }

// A root of "/" becomes empty, so appending "/leapforge/system" still gives a single leading
// slash.
std::string WithoutTrailingSeparators(std::string path, PathStyle style) {
    while (!path.empty() && IsSeparator(path.back(), style)) path.pop_back();
    return path;
}

// A relative data folder would move with the working folder: it is not taken.
bool IsAbsolute(const std::string& path, PathStyle style) {
    if (style == PathStyle::Posix) return !path.empty() && path.front() == '/';
    // "C:\data" passes, while "C:data" fails because it depends on the drive's current folder. The
    // cast matters: std::isalpha is undefined for negative char values.
    const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                       IsSeparator(path[2], style);
    const bool share = path.size() >= 2 && IsSeparator(path[0], style) && IsSeparator(path[1], style);
    return drive || share;
}

}  // namespace

std::string ChooseSystemDir(const SystemDirPlaces& places, platform::FileSystem& files) {
    if (!places.optionDir.empty()) return places.optionDir;
    const std::string portable = places.programDir + "/system";
    if (files.CanWriteInto(portable)) return portable;
    const PathStyle style = places.style;
    std::string dataHome;
    if (places.xdgDataHome && IsAbsolute(*places.xdgDataHome, style))
        dataHome = WithoutTrailingSeparators(*places.xdgDataHome, style);
    else if (places.home && !places.home->empty())
        dataHome = WithoutTrailingSeparators(*places.home, style) +
                   (style == PathStyle::Windows ? "/AppData/Local" : "/.local/share");
    else
        return portable;  // no home to go to: the program's own folder is all there is
    return dataHome + "/leapforge/system";
}

}  // namespace lf::shell
