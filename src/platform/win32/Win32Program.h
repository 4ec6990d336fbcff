// What the Windows build's start-up asks the system: its arguments and its own folder, in UTF-8.
#pragma once
#include <string>
#include <vector>

namespace lf::platform {

// The command line's arguments after the program's name (GetCommandLineW, CommandLineToArgvW).
std::vector<std::string> Utf8Arguments();
// The folder of leapforge.exe (GetModuleFileNameW).
std::string ProgramDirectory();
// The working folder (GetCurrentDirectoryW).
std::string WorkingDirectory();
// A GUI program has standard streams only when its starter hands them over (a pipe, a file);
// started from a console without them, it writes to that console, and after a double-click its
// writes go nowhere.
void ConnectStandardStreams();
// Standard output and error in binary mode: the program writes the same bytes as elsewhere, each
// line ending in LF, not the C library's CR LF of text mode.
void WriteStandardStreamsAsBytes();

}  // namespace lf::platform
