#include "core/FileNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/AsciiCase.h"
#include "core/CodePage.h"

namespace lf::core {

namespace fs = std::filesystem;
using platform::FileKind;

std::string NativePath(const std::string& ansiPath) {
    std::string utf8 = AnsiToUtf8(ansiPath);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return utf8;
}

std::string ResolveNativePath(platform::FileSystem& files, const std::string& ansiPath) {
    std::string native = NativePath(ansiPath);
    if (native.empty() || files.KindOf(native) != FileKind::Missing) return native;
    fs::path path(native);
    fs::path resolved = path.root_path();
    for (const auto& part : path.relative_path()) {
        fs::path exact = resolved / part;
        if (part == "." || part == ".." || files.KindOf(exact.string()) != FileKind::Missing) {
            resolved = exact;
            continue;
        }
        const std::string wanted = AsciiLower(part.string());
        const auto entries = files.ListDirectory(resolved.empty() ? "." : resolved.string());
        if (!entries) return native;
        auto match = std::find_if(entries->begin(), entries->end(), [&](const platform::DirectoryEntry& entry) {
            return AsciiLower(entry.name) == wanted;
        });
        if (match == entries->end()) return native;
        resolved = resolved / match->name;
    }
    return resolved.string();
}

std::string StoredFileName(platform::FileSystem& files, const std::string& nativePath) {
    fs::path path(nativePath);
    if (files.KindOf(nativePath) == FileKind::File) return Utf8ToAnsi(path.filename().string());
    std::string resolved = ResolveNativePath(files, Utf8ToAnsi(nativePath));
    if (resolved != nativePath && files.KindOf(resolved) == FileKind::File)
        return Utf8ToAnsi(fs::path(resolved).filename().string());
    return {};
}

}  // namespace lf::core
