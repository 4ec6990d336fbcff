// Temporary files that a write cut short by a crash leaves in the system directory.
#pragma once
#include <string>

#include "platform/Files.h"

namespace lf::shell {

// True for the name of such a temporary in the system directory, exactly as the writers make them:
// ".config.dat.tmp", ".leapforge.ini.tmp", "config.dat.new.DIGITS" (older versions), ".*.sav.tmp"
// and "*.sav.tmp" (older versions). A save such as "config.dat.new.1.sav" is none.
bool IsSystemLeftover(const std::string& name);
// True for a screenshot's or a GIF recording's temporary, named after the picture
// ("leapforge-YYYYMMDD-HHMMSS-mmm" and maybe "-N"): ".NAME.png.tmp", ".NAME.gif.tmp" (a finished
// recording being put in place) and ".NAME.gif.part" (a recording that was going on).
bool IsScreenshotLeftover(const std::string& name);
// Removes the plain files of those names from the system directory and its screenshot folder.
// Only safe while no other copy runs with the same system directory: its writes would be cut.
void RemoveWriteLeftovers(platform::FileSystem& files, const std::string& systemDir);

}  // namespace lf::shell
