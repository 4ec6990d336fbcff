#include "core/Screenshot.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace lf::core {

std::string ScreenshotName(std::chrono::system_clock::time_point when) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    if (millis < 0) millis += 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "leapforge-%04d%02d%02d-%02d%02d%02d-%03d.png", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return text;
}

Surface ScalePicture(const Surface& picture, int factor) {
    if (factor <= 1) return picture;
    Surface out(picture.Width() * factor, picture.Height() * factor);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.At(x, y) = picture.At(x / factor, y / factor);
    return out;
}

std::string SaveScreenshot(const Surface& picture, int factor, const std::string& dir, platform::ImageLoader& images,
                           std::chrono::system_clock::time_point when) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return {};
    std::string name = ScreenshotName(when);
    const std::string stem = name.substr(0, name.size() - 4);
    // Two shots within one millisecond must not overwrite each other.
    for (int n = 2; fs::exists(fs::path(dir) / name, ec); ++n) name = stem + "-" + std::to_string(n) + ".png";
    // Written under a hidden name and renamed once complete: a viewer watching the folder never
    // opens half a picture, and a failed write leaves nothing behind.
    const fs::path path = fs::path(dir) / name;
    const fs::path part = fs::path(dir) / ("." + name + ".part");
    if (!images.SavePng(ScalePicture(picture, factor), part.string())) {
        fs::remove(part, ec);
        return {};
    }
    fs::rename(part, path, ec);
    if (ec) {
        fs::remove(part, ec);
        return {};
    }
    return name;
}

}  // namespace lf::core
