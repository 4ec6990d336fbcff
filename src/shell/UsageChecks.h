// What the command line asks for that cannot work, found before anything runs: an output file in
// a folder that does not exist, or one that would overwrite an input of the run (the game, the key
// script, the recording, the dialog's answer), another output, a game file, or that is no regular
// file (a device, a FIFO, a folder); a code page the conversions do not know.
#pragma once
#include "platform/Files.h"
#include "shell/Options.h"

namespace lf::shell {

// Throws std::invalid_argument with a message for the user.
void CheckUsage(const Options& options, platform::FileSystem& files);

}  // namespace lf::shell
