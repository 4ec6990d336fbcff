#include "core/FileNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/CodePage.h"

namespace lf::core {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string NativePath(const std::string& ansiPath) {
    std::string utf8 = AnsiToUtf8(ansiPath);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return utf8;
}

std::string ResolveNativePath(const std::string& ansiPath) {
    std::string native = NativePath(ansiPath);
    std::error_code ec;
    if (native.empty() || fs::exists(native, ec)) return native;
    fs::path path(native);
    fs::path resolved = path.root_path();
    for (const auto& part : path.relative_path()) {
        fs::path exact = resolved / part;
        if (part == "." || part == ".." || fs::exists(exact, ec)) {
            resolved = exact;
            continue;
        }
        std::string wanted = Lower(part.string());
        bool found = false;
        fs::path base = resolved.empty() ? fs::path(".") : resolved;
        for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
            if (Lower(it->path().filename().string()) == wanted) {
                resolved = resolved / it->path().filename();
                found = true;
                break;
            }
        }
        if (!found) return native;
    }
    return resolved.string();
}

std::string StoredFileName(const std::string& nativePath) {
    std::error_code ec;
    fs::path path(nativePath);
    if (fs::is_regular_file(path, ec)) return Utf8ToAnsi(path.filename().string());
    std::string resolved = ResolveNativePath(Utf8ToAnsi(nativePath));
    if (resolved != nativePath && fs::is_regular_file(resolved, ec))
        return Utf8ToAnsi(fs::path(resolved).filename().string());
    return {};
}

}  // namespace lf::core
