/*
 * Finds the file on disk that a path or a game's file name means, tolerating wrong letter case and
 * backslashes as separators. ResolveNativePath rebuilds a path part by part from its root, or from
 * the current folder for a relative one, with FindPart and FindEntry matching each part against
 * the file system. Code-page names enter through JoinGameFile and leave through StoredFileName and
 * PathForDisplay; between them paths are UTF-8.
 */
#include "core/FileNames.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/AsciiCase.h"
#include "core/CodePage.h"
#include "core/NativePath.h"

namespace lf::core {

namespace fs = std::filesystem;
using platform::FileKind;

namespace {

// The entry of `folder` named `part` exactly or but for letter case.
std::optional<fs::path> FindEntry(platform::FileSystem& files, const fs::path& folder, const std::string& part) {
    fs::path exact = folder / PathFromUtf8(part);
    // The names "." and ".." pass without a lookup. An exact hit saves the listing and wins over
    // entries that differ only in case.
    if (part == "." || part == ".." || files.KindOf(Utf8FromPath(exact)) != FileKind::Missing) return exact;
    const std::string wanted = AsciiLower(part);
    const auto entries = files.ListDirectory(folder.empty() ? "." : Utf8FromPath(folder));
    if (!entries) return std::nullopt;
    auto match = std::find_if(entries->begin(), entries->end(),
                              [&](const platform::DirectoryEntry& entry) { return AsciiLower(entry.name) == wanted; });
    if (match == entries->end()) return std::nullopt;
    return folder / PathFromUtf8(match->name);
}

// `part` as a chain of entries below `folder`: first whole, then split at its backslashes.
std::optional<fs::path> FindPart(platform::FileSystem& files, const fs::path& folder, const std::string& part) {
    // The whole name goes first because a backslash is an ordinary character in names on some file
    // systems, so an entry may really be called that.
    if (auto whole = FindEntry(files, folder, part)) return whole;
    if (part.find('\\') == std::string::npos) return std::nullopt;
    // A leading '\\' is the root, as on the systems the games were written for.
    fs::path resolved = folder.empty() && part.front() == '\\' ? fs::path("/") : folder;
    size_t begin = 0;
    while (begin <= part.size()) {
        size_t end = std::min(part.find('\\', begin), part.size());
        const std::string piece = part.substr(begin, end - begin);
        // Empty pieces come from a leading, doubled or trailing backslash and are skipped, so a
        // doubled separator acts as a single one.
        if (!piece.empty()) {
            auto found = FindEntry(files, resolved, piece);
            if (!found) return std::nullopt;
            resolved = *found;
        }
        begin = end + 1;
    }
    return resolved;
}

// The name of an existing file as its folder lists it: a file system that ignores letter case
// finds the file under any case of its name.
std::string ListedName(platform::FileSystem& files, const fs::path& file) {
    const std::string name = Utf8FromPath(file.filename());
    const fs::path folder = file.parent_path();
    const auto entries = files.ListDirectory(folder.empty() ? "." : Utf8FromPath(folder));
    if (!entries) return name;
    const std::string wanted = AsciiLower(name);
    std::optional<std::string> other;
    // The exact name wins wherever it stands in the listing; otherwise the first entry equal but
    // for case is taken.
    for (const platform::DirectoryEntry& entry : *entries) {
        if (entry.name == name) return name;
        if (!other && AsciiLower(entry.name) == wanted) other = entry.name;
    }
    return other.value_or(name);
}

}  // namespace

std::string JoinGameFile(const std::string& nativeFolder, const std::string& ansiName) {
    return nativeFolder + AnsiToUtf8(ansiName);
}

std::string ResolveNativePath(platform::FileSystem& files, const std::string& nativePath) {
    // An unchanged result can mean found as written or not found at all, so a caller that needs
    // the file must check it again, as StoredFileName does.
    if (nativePath.empty() || files.KindOf(nativePath) != FileKind::Missing) return nativePath;
    const fs::path path = PathFromUtf8(nativePath);
    fs::path resolved = path.root_path();
    for (const auto& part : path.relative_path()) {
        if (part.empty()) continue;  // the trailing separator of a folder
        auto found = FindPart(files, resolved, Utf8FromPath(part));
        if (!found) return nativePath;
        resolved = *found;
    }
    return Utf8FromPath(resolved);
}

std::string ResolveGameFile(platform::FileSystem& files, const std::string& nativeFolder, const std::string& ansiName) {
    return ResolveNativePath(files, JoinGameFile(nativeFolder, ansiName));
}

std::string StoredFileName(platform::FileSystem& files, const std::string& nativePath) {
    if (files.KindOf(nativePath) == FileKind::File) return Utf8ToAnsi(ListedName(files, PathFromUtf8(nativePath)));
    std::string resolved = ResolveNativePath(files, nativePath);
    if (resolved != nativePath && files.KindOf(resolved) == FileKind::File)
        return Utf8ToAnsi(Utf8FromPath(PathFromUtf8(resolved).filename()));
    return {};
}

// Characters the code page lacks become '?', so the result is for showing and not for opening
// files.
std::string PathForDisplay(const std::string& nativePath) { return Utf8ToAnsi(nativePath); }

// COM1.txt gives the base com1 and matches; com0 and com10 do not. Expects a bare file name, as
// folders in front would become part of the base.
bool IsWindowsDeviceName(const std::string& name) {
    std::string base = AsciiLower(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    static const char* const reserved[] = {"con", "prn", "aux", "nul"};
    if (std::find(std::begin(reserved), std::end(reserved), base) != std::end(reserved)) return true;
    return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '1' && base[3] <= '9';
}

}  // namespace lf::core
