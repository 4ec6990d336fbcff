// The command texts of the sound service, parsed once for every backend that interprets them.
// Keywords and aliases are matched without regard to letter case; a text that does not fit one
// of the forms below is Invalid, and an Invalid command does nothing.
//   open "FILE" alias NAME      open FILE alias NAME (a file name without blanks)
// FILE is a native path (UTF-8), never code-page text: a game's folder is joined unchanged with the
// names its file writes. The backends find FILE whatever the letter case of its parts, and a part
// missing as written is also tried as folders separated by '\' (core::ResolveNativePath).
//   close NAME                  close all
//   play NAME [from 0] [notify]
//   pause NAME [notify]         resume NAME [notify]         stop NAME [notify]
//   status NAME mode
#pragma once
#include <string>

namespace lf::core {

enum class SoundVerb { Invalid, Open, Close, CloseAll, Play, Pause, Resume, Stop, StatusMode };

struct SoundCommand {
    SoundVerb verb = SoundVerb::Invalid;
    std::string alias;       // folded to lower case, so two spellings name one alias
    std::string file;        // open: the native path as given, without its quotes
    bool fromStart = false;  // play ... from 0
};

SoundCommand ParseSoundCommand(const std::string& text);

// The replies of "status NAME mode".
inline constexpr const char* StatusStopped = "stopped";
inline constexpr const char* StatusPlaying = "playing";
inline constexpr const char* StatusPaused = "paused";

}  // namespace lf::core
