// Screenshot files: the name by local date and time, whole-pixel scaling, names never reused,
// and nothing left behind when the picture cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "GameFixtures.h"
#include "core/Screenshot.h"
#include "platform/memory/MemoryFiles.h"
#include "support/EngineFixture.h"
#include "support/NativePlatform.h"
#include "support/TempDir.h"

namespace lf::core {
namespace {

namespace fs = std::filesystem;

// Builds a time point from local calendar fields, with the month counted from 1. The expected
// names hold local time too, so the tests give the same result in any time zone.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second,
                                                int millis) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so 2026 and 12 are stored as 126 and 11.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value makes mktime work out whether daylight saving is in force on that date. The
    // zero left by the initialiser would claim standard time and could move a summer date by an
    // hour.
    local.tm_isdst = -1;
    // mktime yields whole seconds, so the milliseconds have to be added afterwards.
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(millis);
}

TEST(Screenshot, NamedByLocalDateAndTimeToTheMillisecond) {
    EXPECT_EQ(ScreenshotName(LocalTime(2026, 12, 18, 12, 5, 1, 123)), "leapforge-20261218-120501-123.png");
    // One-digit fields pin the zero padding: 3:04:05 becomes 030405 and 7 ms becomes 007.
    EXPECT_EQ(ScreenshotName(LocalTime(2027, 1, 2, 3, 4, 5, 7)), "leapforge-20270102-030405-007.png");
}

TEST(Screenshot, ScalesByWholePixels) {
    Surface picture(2, 1);
    // Two different colours side by side show which source pixel each scaled pixel came from. At
    // factor 3, source x 0 must fill columns 0 to 2 and source x 1 columns 3 to 5, with no
    // blending at the border.
    picture.At(0, 0) = 0x0000FF;
    picture.At(1, 0) = 0x00FF00;
    Surface scaled = ScalePicture(picture, 3);
    ASSERT_EQ(scaled.Width(), 6);
    ASSERT_EQ(scaled.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(scaled.At(x, y), x < 3 ? 0x0000FFu : 0x00FF00u) << x << "," << y;
    EXPECT_TRUE(ScalePicture(picture, 1) == picture);
}

struct ScreenshotFiles : ::testing::Test {
    lf::testing::TempDir temp;
    // Members are initialised in declaration order, so temp must stay above dir.
    fs::path dir = temp.path();
    platform::NativeImageLoader images;
    platform::NativeFiles files;
};

TEST_F(ScreenshotFiles, CreatesTheFolderAndNeverOverwritesAShot) {
    Surface picture(224, 224, 0x336699);
    auto when = LocalTime(2026, 12, 18, 12, 5, 1, 123);
    const std::string folder = (dir / "system" / "screenshots").string();
    // All three shots share one time, so their base names collide. The first keeps the plain name
    // and the suffix then counts from 2. The factor has no part in the name: the third shot is at
    // factor 1 like the first and still gets -3.
    for (const auto& [factor, name] : {std::pair{1, "leapforge-20261218-120501-123.png"},
                                       {2, "leapforge-20261218-120501-123-2.png"},
                                       {1, "leapforge-20261218-120501-123-3.png"}}) {
        const SavedScreenshot shot = SaveScreenshot(picture, factor, folder, images, files, when);
        EXPECT_EQ(shot.outcome, SavedScreenshot::Outcome::Saved);
        EXPECT_EQ(shot.name, name);
    }
    // Only finished pictures are in the folder.
    std::vector<std::string> names;
    // A directory iterator gives entries in no set order, hence the sort. The plain name ends up
    // last because '-' sorts before '.'.
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"leapforge-20261218-120501-123-2.png", "leapforge-20261218-120501-123-3.png",
                                        "leapforge-20261218-120501-123.png"}));

    Surface loaded;
    // Reading the first file back after all three saves shows that the later shots left its
    // content alone. The second must be the doubled picture, 224 * 2 = 448 wide.
    ASSERT_TRUE(images.Load(folder + "/leapforge-20261218-120501-123.png", loaded));
    EXPECT_TRUE(loaded == picture);
    ASSERT_TRUE(images.Load(folder + "/leapforge-20261218-120501-123-2.png", loaded));
    EXPECT_EQ(loaded.Width(), 448);
}

TEST_F(ScreenshotFiles, AFolderThatCannotBeMadeGivesNoName) {
    // A regular file stands where a parent folder is needed, so creating the folder fails whatever
    // the user's permissions are.
    lf::testing::WriteFile((dir / "file").string(), "not a folder");
    const SavedScreenshot shot = SaveScreenshot(Surface(4, 4), 1, (dir / "file" / "shots").string(), images, files,
                                                std::chrono::system_clock::now());
    EXPECT_EQ(shot.outcome, SavedScreenshot::Outcome::NoFolder);
    // No name is reported when the folder fails, unlike a failed write, which still reports the
    // name it tried.
    EXPECT_EQ(shot.name, "");
}

TEST_F(ScreenshotFiles, TheEncodedPictureLoadsBackPixelForPixel) {
    Surface picture(37, 5, 0x102030);
    // One odd pixel away from the middle column shows up a mirrored row or swapped coordinates,
    // which a plain fill would hide.
    picture.At(3, 2) = 0xFFFFFF;
    std::optional<std::string> encoded = images.EncodePng(picture);
    ASSERT_TRUE(encoded);
    const std::string path = (dir / "saved.png").string();
    lf::testing::WriteFile(path, *encoded);
    Surface loaded;
    ASSERT_TRUE(images.Load(path, loaded));
    EXPECT_TRUE(loaded == picture);
}

TEST(Screenshot, AWriteThatFailsLeavesNoShot) {
    platform::NativeImageLoader images;
    platform::MemoryFiles files;
    // The signature (8 bytes), header chunk (25) and end chunk (12) alone take 45 bytes, before
    // any pixel data.
    files.freeBytes = 40;  // less than the smallest PNG
    const auto when = LocalTime(2026, 12, 18, 12, 5, 1, 123);
    const SavedScreenshot shot = SaveScreenshot(Surface(4, 4), 1, "/shots", images, files, when);
    EXPECT_EQ(shot.outcome, SavedScreenshot::Outcome::NotWritten);
    EXPECT_EQ(shot.name, "leapforge-20261218-120501-123.png");
    // A single attempt: a failed write is not taken for a used name and tried again with a suffix.
    EXPECT_EQ(files.replaceCalls, 1);
    EXPECT_TRUE(files.files.empty());
}

}  // namespace
}  // namespace lf::core
