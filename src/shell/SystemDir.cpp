/*
 * Picks the system directory by trying places in a fixed order and returning the first that fits.
 * Only the folder beside the program is tested on disk; the option's value is returned as given,
 * before any test.
 */
#include "shell/SystemDir.h"

namespace lf::shell {

namespace {

// A value of "/" becomes empty, so the joined result is "/leapforge/system" with a single leading
// slash.
std::string WithoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string ChooseSystemDir(const SystemDirPlaces& places, platform::FileSystem& files) {
    if (!places.optionDir.empty()) return places.optionDir;
    const std::string portable = places.programDir + "/system";
    if (files.CanWriteInto(portable)) return portable;
    std::string dataHome;
    // A relative value falls through to the home directory.
    if (places.xdgDataHome && !places.xdgDataHome->empty() && places.xdgDataHome->front() == '/')
        dataHome = WithoutTrailingSlashes(*places.xdgDataHome);
    else if (places.home && !places.home->empty())
        dataHome = WithoutTrailingSlashes(*places.home) + "/.local/share";
    else
        return portable;  // no home to go to: the program's own folder is all there is
    return dataHome + "/leapforge/system";
}

}  // namespace lf::shell
