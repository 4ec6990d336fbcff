/*
 * Converts between UTF-8 text and filesystem paths, with real conversion on Windows and the bytes
 * passed through elsewhere.
 */
#include "core/NativePath.h"

#ifdef _WIN32
#include "core/CodePage.h"
#endif

namespace lf::core {

#ifdef _WIN32

std::filesystem::path PathFromUtf8(const std::string& utf8) {
    std::u8string text;
    text.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const size_t length = Utf8SequenceLength(utf8, at);
        // Length 0 means no valid sequence starts here; skipping a single byte keeps the valid
        // text after it, so "a", a stray 0xFF and "b" become "a", U+FFFD, "b".
        if (length == 0) {
            text += u8"\uFFFD";  // libstdc++ throws on ill-formed UTF-8
            ++at;
            continue;
        }
        text.append(utf8.begin() + static_cast<std::ptrdiff_t>(at),
                    utf8.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    return std::filesystem::path(text);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#else

std::filesystem::path PathFromUtf8(const std::string& utf8) { return std::filesystem::path(utf8); }

std::string Utf8FromPath(const std::filesystem::path& path) { return path.string(); }

#endif

}  // namespace lf::core
