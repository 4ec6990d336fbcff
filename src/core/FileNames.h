// Paths from the desktop (command line, file chooser, the program's own folder) are native text
// (UTF-8) and stay so. Names written inside game files and config.dat are code-page bytes; they
// become native only when joined to a native folder, which is never converted itself.
// Games were written for file systems that ignore letter case and separate folders with '\'.
#pragma once
#include <string>

#include "platform/Files.h"

namespace lf::core {

// The native text of a code-page name joined to a native folder (which ends with its separator
// or is empty). No lookup: the name keeps its letter case and its backslashes.
std::string JoinGameFile(const std::string& nativeFolder, const std::string& ansiName);
// Finds an existing file (looked up through `files`) whatever the letter case of each part of the native path; a part
// that does not exist as written is also tried as folders separated by '\'. The path as stored on disk, or the path
// unchanged when nothing matches.
std::string ResolveNativePath(platform::FileSystem& files, const std::string& nativePath);
// The file a game names: ResolveNativePath of JoinGameFile.
std::string ResolveGameFile(platform::FileSystem& files, const std::string& nativeFolder, const std::string& ansiName);
// The name the directory lists for the plain file at the native path `nativePath` (exact name
// first, then one found by ResolveNativePath); empty when there is none. ANSI bytes.
std::string StoredFileName(platform::FileSystem& files, const std::string& nativePath);
// Whether Windows takes a file name for a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9 in any letter
// case, before the first dot, trailing spaces dropped): such a file cannot be made there.
bool IsWindowsDeviceName(const std::string& name);
// A native path as the code-page texts of the boxes show it.
std::string PathForDisplay(const std::string& nativePath);

}  // namespace lf::core
