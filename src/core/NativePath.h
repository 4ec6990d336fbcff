// The core's native paths are UTF-8 text; std::filesystem takes narrow text in the ANSI code page
// on Windows. Every path that goes through std::filesystem passes these two.
#pragma once
#include <filesystem>
#include <string>

namespace lf::core {

// POSIX: the bytes as they are, UTF-8 or not. Windows: UTF-8 to the system's UTF-16; a byte that
// is no UTF-8 becomes U+FFFD, as the wide file calls have it.
std::filesystem::path PathFromUtf8(const std::string& utf8);
// POSIX: the bytes as they are. Windows: UTF-16 to UTF-8, the separators as the path holds them.
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace lf::core
