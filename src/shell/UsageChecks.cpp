#include "shell/UsageChecks.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/AsciiCase.h"
#include "core/CodePage.h"
#include "core/NativePath.h"

namespace lf::shell {

namespace {

// A file the run names on its command line, and what names it there.
struct NamedFile {
    std::string role;  // "--trace", "the game", ...
    std::string path;
};

// The folder a file is written into: the working directory for a bare name.
std::string FolderOf(const std::string& file) {
    // "shots/a.png" gives "shots". For "/a.png" the slash is at 0 and the part before it is empty,
    // so the root is named outright.
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// The path as the working directory makes it absolute, its "." and ".." taken out.
std::filesystem::path Normal(const std::string& workingDir, const std::string& path) {
    std::filesystem::path native = core::PathFromUtf8(path);
    if (native.is_relative() && !workingDir.empty()) native = core::PathFromUtf8(workingDir) / native;
    return native.lexically_normal();
}

// The same file as the file system has it: two existing paths naming one file (through a link or
// another spelling), or two missing paths that would make the same one.
bool SameFile(platform::FileSystem& files, const std::string& workingDir, const std::string& a, const std::string& b) {
    const std::optional<platform::FileStamp> stampA = files.StampOf(a), stampB = files.StampOf(b);
    if (stampA && stampB) return stampA->device == stampB->device && stampA->inode == stampB->inode;
    if (stampA || stampB) return false;
    return Normal(workingDir, a) == Normal(workingDir, b);
}

bool IsGameFile(platform::FileSystem& files, const std::string& path) {
    return core::AsciiLower(path).ends_with(".lfa") && files.KindOf(path) == platform::FileKind::File;
}

std::vector<NamedFile> Outputs(const Options& options) {
    std::vector<NamedFile> outputs = {{"--trace", options.traceFile},
                                      {"--sound-log", options.soundLog},
                                      {"--record", options.recordFile},
                                      {"--render-map", options.renderMap}};
    for (const auto& [frame, file] : options.screenshots) outputs.push_back({"--screenshot", file});
    for (const auto& [number, file] : options.dialogShots) outputs.push_back({"--dialog-shot", file});
    std::erase_if(outputs, [](const NamedFile& output) { return output.path.empty(); });
    return outputs;
}

std::vector<NamedFile> Inputs(const Options& options) {
    std::vector<NamedFile> inputs = {{"the game", options.commandLine},
                                     {"the --input key script", options.inputFile},
                                     {"the --replay recording", options.replayFile}};
    if (options.hasAnswer) inputs.push_back({"the --answer-dialog file", options.answerDialog});
    std::erase_if(inputs, [](const NamedFile& input) { return input.path.empty(); });
    return inputs;
}

// An output that would destroy what the run reads, another output or a game, or that is no plain
// file (a device or a FIFO would be replaced or written into).
void CheckOutputTarget(const NamedFile& output, const std::vector<NamedFile>& outputs, const Options& options,
                       platform::FileSystem& files) {
    const platform::FileKind kind = files.KindOf(output.path);
    if (kind != platform::FileKind::Missing && kind != platform::FileKind::File)
        throw std::invalid_argument(output.role + ": " + output.path + " is not a regular file");
    for (const NamedFile& input : Inputs(options))
        if (SameFile(files, options.workingDir, output.path, input.path))
            throw std::invalid_argument(output.role + ": " + output.path + " is " + input.role +
                                        "; it would be overwritten");
    if (IsGameFile(files, output.path))
        throw std::invalid_argument(output.role + ": " + output.path + " is a game file; it would be overwritten");
    for (const NamedFile& other : outputs) {
        if (&other == &output) break;  // each pair once, told at its second output
        if (SameFile(files, options.workingDir, output.path, other.path))
            throw std::invalid_argument(output.role + ": " + output.path + " is written by " + other.role + " already");
    }
}

}  // namespace

void CheckUsage(const Options& options, platform::FileSystem& files) {
    if (!core::KnownCodePage(options.codePage))
        throw std::invalid_argument("--codepage: unknown code page '" + options.codePage + "'");
    const std::vector<NamedFile> outputs = Outputs(options);
    for (const NamedFile& output : outputs) {
        const std::string folder = FolderOf(output.path);
        if (files.KindOf(folder) != platform::FileKind::Directory)
            throw std::invalid_argument(output.role + ": no folder " + folder + " to write " + output.path + " into");
    }
    for (const NamedFile& output : outputs) CheckOutputTarget(output, outputs, options, files);
}

}  // namespace lf::shell
