// Temporary files that a write cut short by a crash leaves in the system directory.
#pragma once
#include <string>

#include "platform/Files.h"

namespace lf::shell {

// True for the name of such a temporary in the system directory: ".config.dat.tmp",
// ".leapforge.ini.tmp", "config.dat.new.*" (older versions), ".*.sav.tmp" and "*.sav.tmp" (older
// versions).
bool IsSystemLeftover(const std::string& name);
// True for a screenshot's or a GIF recording's temporary: ".*.png.tmp", ".*.gif.tmp" (a finished
// recording being put in place) and ".*.gif.part" (a recording that was going on).
bool IsScreenshotLeftover(const std::string& name);
// Removes the plain files of those names from the system directory and its screenshot folder.
// Only safe while no other copy runs with the same system directory: its writes would be cut.
void RemoveWriteLeftovers(platform::FileSystem& files, const std::string& systemDir);

}  // namespace lf::shell
