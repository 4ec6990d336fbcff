/*
 * Checks the code page first, then the folder of each output file, and throws at the first one
 * that cannot work. The outputs are gathered into one list of option and file, so a single loop
 * tests them and the message can name the option. Nothing is created or opened here.
 */
#include "shell/UsageChecks.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "core/CodePage.h"

namespace lf::shell {

namespace {

// The folder a file is written into: the working directory for a bare name.
std::string FolderOf(const std::string& file) {
    // "shots/a.png" gives "shots". For "/a.png" the slash is at 0 and the part before it is empty,
    // so the root is named outright.
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

void CheckUsage(const Options& options, platform::FileSystem& files) {
    if (!core::KnownCodePage(options.codePage))
        throw std::invalid_argument("--codepage: unknown code page '" + options.codePage + "'");
    std::vector<std::pair<const char*, std::string>> outputs = {{"--trace", options.traceFile},
                                                                {"--sound-log", options.soundLog},
                                                                {"--record", options.recordFile},
                                                                {"--render-map", options.renderMap}};
    for (const auto& [frame, file] : options.screenshots) outputs.emplace_back("--screenshot", file);
    for (const auto& [number, file] : options.dialogShots) outputs.emplace_back("--dialog-shot", file);
    for (const auto& [option, file] : outputs) {
        // An empty name means there is no such output to check.
        if (file.empty()) continue;
        const std::string folder = FolderOf(file);
        // A plain file standing where the folder should be is refused too.
        if (files.KindOf(folder) != platform::FileKind::Directory)
            throw std::invalid_argument(std::string(option) + ": no folder " + folder + " to write " + file + " into");
    }
}

}  // namespace lf::shell
