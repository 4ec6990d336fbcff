// `leapforge check [--json] [--codepage NAME] GAME.lfa`: an author's report on a game file.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace lf::shell {

// `args` are the words after "check". The report goes to `out` (UTF-8), usage problems to `err`.
// Returns 0 without errors, 1 with errors, 2 for bad usage.
int RunCheckCommand(const std::vector<std::string>& args, platform::ImageLoader* images,
                    platform::FileSystem& fileSystem, std::ostream& out, std::ostream& err);

}  // namespace lf::shell
