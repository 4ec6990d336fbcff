/*
 * Turns a picture into a PNG file in a folder, under a name built from a given moment.
 * SaveScreenshot drives the rest: it makes the folder, picks a free name, enlarges and encodes the
 * picture, then writes it. Nothing is remembered between calls; which names are taken is asked of
 * the file system each time.
 */
#include "core/Screenshot.h"

#include <cstdio>
#include <ctime>

#include "core/NativePath.h"

namespace lf::core {

std::string ScreenshotName(std::chrono::system_clock::time_point when, std::string_view extension) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    // The remainder keeps the sign of the count: 1 ms before the epoch gives -1, which becomes 999
    // here.
    if (millis < 0) millis += 1000;
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[64];
    std::snprintf(text, sizeof text, "leapforge-%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return std::string(text) + std::string(extension);
}

std::string FreeScreenshotName(platform::FileSystem& files, const std::string& dir,
                               std::chrono::system_clock::time_point when, std::string_view extension) {
    auto pathOf = [&dir](const std::string& name) { return Utf8FromPath(PathFromUtf8(dir) / PathFromUtf8(name)); };
    std::string name = ScreenshotName(when, extension);
    // Each try is built from the bare stem, so the third candidate ends in "-3" and not in "-2-3".
    const std::string stem = name.substr(0, name.size() - extension.size());
    // Two shots within one millisecond must not overwrite each other.
    for (int n = 2; files.KindOf(pathOf(name)) != platform::FileKind::Missing; ++n)
        name = stem + "-" + std::to_string(n) + std::string(extension);
    return name;
}

Surface ScalePicture(const Surface& picture, int factor) {
    if (factor <= 1) return picture;
    Surface out(picture.Width() * factor, picture.Height() * factor);
    // Integer division picks the source pixel: with factor 3, columns 0 to 2 read column 0 and
    // columns 3 to 5 read column 1.
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.At(x, y) = picture.At(x / factor, y / factor);
    return out;
}

SavedScreenshot SaveScreenshot(const Surface& picture, int factor, const std::string& dir,
                               platform::ImageLoader& images, platform::FileSystem& files,
                               std::chrono::system_clock::time_point when) {
    using Outcome = SavedScreenshot::Outcome;
    files.CreateDirectories(dir);
    // The folder's kind decides, not the call above, so a plain file standing at dir also ends as
    // NoFolder.
    if (files.KindOf(dir) != platform::FileKind::Directory) return {Outcome::NoFolder, {}};
    auto pathOf = [&dir](const std::string& name) { return Utf8FromPath(PathFromUtf8(dir) / PathFromUtf8(name)); };
    std::string name = FreeScreenshotName(files, dir, when, ".png");
    // Replaced as a whole: a viewer watching the folder never opens half a picture, and a failed
    // write leaves nothing behind.
    std::optional<std::string> png = images.EncodePng(ScalePicture(picture, factor));
    // When encoding fails, the file system is not touched and the result is NotWritten.
    const bool written = png && files.ReplaceFile(pathOf(name), *png);
    return {written ? Outcome::Saved : Outcome::NotWritten, std::move(name)};
}

}  // namespace lf::core
