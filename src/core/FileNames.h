// File names of game files, settings and saves are code-page bytes; the file system speaks UTF-8.
// Games were written for file systems that ignore letter case and separate folders with '\'.
#pragma once
#include <string>

#include "platform/Files.h"

namespace lf::core {

// ANSI path to a native path, with every backslash turned into '/'. No lookup.
std::string NativePath(const std::string& ansiPath);
// Finds an existing file (looked up through `files`) whatever the letter case of each part of the path; the native path
// as stored on disk, or the plain native path when nothing matches.
std::string ResolveNativePath(platform::FileSystem& files, const std::string& ansiPath);
// The name the directory lists for the plain file at the native path `nativePath` (exact name
// first, then one that differs only in letter case); empty when there is none. ANSI bytes.
std::string StoredFileName(platform::FileSystem& files, const std::string& nativePath);

}  // namespace lf::core
