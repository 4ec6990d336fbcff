// `leapforge check [--json] [--codepage NAME] GAME.lfa [GAME.lfa...]`: an author's report on game files.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace lf::shell {

// `args` are the words after "check". The report goes to `out` (UTF-8), usage problems to `err`.
// Several files are reported in turn (as JSON, one array). Returns 0 without errors, 1 with errors in
// any file, 2 for bad usage.
int RunCheckCommand(const std::vector<std::string>& args, platform::ImageLoader* images,
                    platform::FileSystem& fileSystem, std::ostream& out, std::ostream& err);

}  // namespace lf::shell
