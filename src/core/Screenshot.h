// Screenshots the player takes (F12 in the window): the picture as a PNG named by date and time.
#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "core/Surface.h"
#include "platform/Services.h"

namespace lf::core {

// The folder inside the system directory that F12 saves into.
inline constexpr const char* ScreenshotFolder = "screenshots";

// "leapforge-YYYYMMDD-HHMMSS-mmm.png" (or the other extension) for a moment, in local time.
std::string ScreenshotName(std::chrono::system_clock::time_point when, std::string_view extension = ".png");
// ScreenshotName, or with "-2", "-3"... before the extension while the name is taken in dir.
std::string FreeScreenshotName(platform::FileSystem& files, const std::string& dir,
                               std::chrono::system_clock::time_point when, std::string_view extension);
// Each pixel as a factor × factor block (factor 1 or less: an unchanged copy).
Surface ScalePicture(const Surface& picture, int factor);
// What a screenshot left: a file, or why there is none.
struct SavedScreenshot {
    enum class Outcome { Saved, NoFolder, NotWritten };
    Outcome outcome = Outcome::NoFolder;
    std::string name;  // the file's name without the directory; when not written, the name it was to have
};
// Saves the picture, scaled by `factor`, under dir (created when missing) with the name of
// `when`; a name already taken gets "-2", "-3"... before ".png".
SavedScreenshot SaveScreenshot(const Surface& picture, int factor, const std::string& dir,
                               platform::ImageLoader& images, platform::FileSystem& files,
                               std::chrono::system_clock::time_point when);

}  // namespace lf::core
