// The window chrome over a small window of its own: the keys it acts on, the title it shows and
// for how long, the files F12 and F9 leave, and the volume it sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chrome/WindowChrome.h"
#include "core/Surface.h"
#include "core/VirtualKeys.h"
#include "platform/headless/VirtualClock.h"
#include "platform/image/GifDecoder.h"
#include "platform/memory/MemoryFiles.h"

namespace lf {
namespace {

namespace vk = core::vk;
constexpr int F9 = vk::F1 + 8, F11 = vk::F1 + 10, F12 = vk::F1 + 11;

// A window that keeps what it is told: the titles it showed, its full screen, its picture.
class FakeWindow : public platform::Window, public platform::WindowHost {
public:
    // A requested close takes effect here and not at the request. The window is marked closed
    // before the delivery is told, so whoever listens already sees it closed.
    void PumpEvents() override {
        if (closeRequested_) open_ = false;
        TellEventsDelivered();
    }
    void SetCloseHandler(std::function<bool()>) override {}
    void Present(const core::Surface& picture) override { presented = picture; }
    // The prefix marks titles that came by this way. Expected titles have none, so a title sent
    // here instead of through ShowTitle fails the comparison.
    void SetTitle(const std::string& ansiTitle) override { titles.push_back("raw:" + ansiTitle); }
    bool IsActive() override { return true; }
    void Show() override {}
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    void RequestClose() override { closeRequested_ = true; }

    void SetFullscreen(bool on) override { fullscreen = on; }
    bool IsFullscreen() const override { return fullscreen; }
    int PictureScale() const override { return scale; }
    void CopyPresented(core::Surface& into) override { into = presented; }
    void ShowTitle(const std::string& utf8) override { titles.push_back(utf8); }
    void FileSaved(const std::string& path, const std::string& name) override { saved.push_back(path + "|" + name); }

    // The flags come in another order than in WindowKeyPress, which takes repeat before shift and
    // alt.
    void Press(int key, bool shift = false, bool alt = false, bool repeat = false) {
        TellKeyPressed(platform::WindowKeyPress{key, repeat, shift, alt});
    }
    void PadShoulder(int step) { TellVolumeButton(step); }
    // Needs at least one title, which the list's starting entry provides.
    const std::string& Title() const { return titles.back(); }

    // There is a picture from the start, so F12 has something to save without a Present before it.
    // Its width of 224 is what the saved "PNG" text shows.
    core::Surface presented{224, 224, 0x000080};
    std::vector<std::string> titles{"Leapforge"};
    std::vector<std::string> saved;
    bool fullscreen = false;
    int scale = 3;

private:
    bool open_ = true;
    bool closeRequested_ = false;
};

// The picture's width as the "PNG", so a test sees the scale it was saved at.
class WidthImages : public platform::ImageLoader {
public:
    bool Load(const std::string&, core::Surface&) override { return false; }
    std::optional<std::string> EncodePng(const core::Surface& picture) override {
        return "png " + std::to_string(picture.Width());
    }
};

// Holds a chrome joined to a fake window, files in memory and a clock moved by hand. What the
// chrome does can be read from window, files, kept and soundVolume.
class WindowChromeTest : public ::testing::Test {
protected:
    void SetUp() override { MakeChrome(); }
    // Builds a new chrome over the same window, files and clock. Titles, saved files and kept
    // levels from before stay, so a test that calls this again goes on from them.
    void MakeChrome(std::array<int, 8> gameKeys = {32, 88, 37, 39, 40, 38, 81, 82}, int volume = 10) {
        // The old chrome goes first, so two never share the window.
        chrome.reset();
        platform::BackendOptions options;
        options.screenshotDir = "/system/screenshots";
        options.volume = volume;
        // Holds its own copy of the keys, because the function is called after MakeChrome has
        // returned.
        options.keySettings = [gameKeys] { return gameKeys; };
        options.volumeChanged = [this](int level) { kept.push_back(level); };
        chrome::ChromeServices services;
        services.clock = &clock;
        services.files = &files;
        services.images = &images;
        services.captureFiles = &files;
        // With the encoding on the calling thread, a test can read the recording without waiting
        // for another thread.
        services.captureEncoding = chrome::GifEncoding::OnCallerThread;
        services.setVolume = [this](int level) { soundVolume = level; };
        chrome.emplace(window, window, std::move(services), options);
    }
    // The files in the screenshot folder, by name, with their bytes (a path joined by the native
    // path type has the system's separator before the name).
    std::map<std::string, std::string> Shots() {
        std::map<std::string, std::string> shots;
        for (const auto& [path, bytes] : files.files) {
            const std::string folder = "/system/screenshots";
            // Asks for at least one character after the separator, so the folder itself is not
            // counted. "/system/screenshots/a.png" gives "a.png".
            if (path.rfind(folder, 0) == 0 && path.size() > folder.size() + 1)
                shots[path.substr(folder.size() + 1)] = bytes;
        }
        return shots;
    }

    platform::VirtualClock clock;
    platform::MemoryFiles files;
    WidthImages images;
    FakeWindow window;
    std::vector<int> kept;
    // No real level, so the first check of 10 proves that the chrome has set it.
    int soundVolume = -1;
    // Declared last and so destroyed first, while the window, clock and files it was given still
    // exist. It is optional so that MakeChrome can replace it.
    std::optional<chrome::WindowChrome> chrome;
};

TEST_F(WindowChromeTest, VolumeKeysStepTheSoundAndShowTheLevelUnlessTheGameHasTheKey) {
    EXPECT_EQ(soundVolume, 10) << "the start level goes to the sound at once";
    window.Press(vk::Minus);
    window.Press(vk::Minus, false, false, true);  // a held key repeats the step
    EXPECT_EQ(soundVolume, 8);
    EXPECT_EQ(window.Title(), "Volume 8/10");
    window.Press(vk::Equals);
    // The level goes 10, 9, 8 by the two minus presses and 9 by equals. The first of these five
    // steps reaches 10 and the other four stay there, which makes the eight entries in kept.
    for (int i = 0; i < 5; ++i) window.PadShoulder(+1);
    EXPECT_EQ(window.Title(), "Volume 10/10");
    EXPECT_EQ(kept, (std::vector<int>{9, 8, 9, 10, 10, 10, 10, 10}));  // each press is kept, at the top too
    window.Press(vk::Space);
    EXPECT_EQ(soundVolume, 10);
    window.Press(vk::NumPadMinus);  // the keypad's keys step too
    EXPECT_EQ(soundVolume, 9);
    window.Press(vk::NumPadPlus);
    EXPECT_EQ(soundVolume, 10);

    // `-` as the jump key: it is the game's only; `=` still steps.
    MakeChrome({vk::Minus, 88, 37, 39, 40, 38, 81, 82}, 4);
    EXPECT_EQ(soundVolume, 4);
    window.Press(vk::Minus);
    EXPECT_EQ(soundVolume, 4);
    window.Press(vk::Equals);
    EXPECT_EQ(soundVolume, 5);
}

TEST_F(WindowChromeTest, ANoticeHoldsTheTitleForTwoSecondsThenTheLatestTitleComesBack) {
    chrome->SetTitle("Meadow");
    EXPECT_EQ(window.Title(), "Meadow");
    window.Press(vk::Equals);
    EXPECT_EQ(window.Title(), "Volume 10/10");
    chrome->SetTitle("Caverns");  // kept for later
    EXPECT_EQ(window.Title(), "Volume 10/10");
    // Tests both sides of the limit: at 1999 ms the notice still stands, and at 2000 ms it is
    // gone. The clock alone tells the chrome nothing, so PumpEvents follows each advance.
    clock.Advance(1999);
    chrome->PumpEvents();
    EXPECT_EQ(window.Title(), "Volume 10/10");
    clock.Advance(1);
    chrome->PumpEvents();
    EXPECT_EQ(window.Title(), "Caverns");
}

// "leapforge-YYYYMMDD-HHMMSS-mmm.png", or with "-2" before ".png" for the second in one millisecond.
bool IsShotName(std::string name) {
    const std::string prefix = "leapforge-", suffix = ".png";
    // "-2.png" is six characters long, so the cut starts six from the end and removes two:
    // "-123-2.png" becomes "-123.png". The length check comes first, as size() - 6 would wrap
    // round on a shorter name.
    if (name.size() > prefix.size() + suffix.size() + 2 && name.compare(name.size() - 6, 6, "-2.png") == 0)
        name.erase(name.size() - 6, 2);
    // A full name has 10 + 19 + 4 = 33 characters. The length is compared first, so the later
    // comparisons can count on their positions being inside the name.
    if (name.size() != prefix.size() + 19 + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string stamp = name.substr(prefix.size(), 19);  // YYYYMMDD-HHMMSS-mmm
    for (size_t i = 0; i < stamp.size(); ++i) {
        // Eight digits of date fill 0 to 7 and six of time fill 9 to 14, which leaves the dashes
        // at 8 and 15 and the milliseconds at 16 to 18.
        const bool dash = i == 8 || i == 15;
        // Asks only for digits, so a month of 99 would pass. The cast is needed because isdigit is
        // undefined for negative char values.
        if (dash ? stamp[i] != '-' : !std::isdigit(static_cast<unsigned char>(stamp[i]))) return false;
    }
    return true;
}

// Tests the helper itself, because a helper that accepted too much would make the tests below pass
// for wrong names.
TEST(ShotNames, OnlyTheMomentsFormIsAShotsName) {
    for (const char* good : {"leapforge-20261218-120501-123.png", "leapforge-20261218-120501-123-2.png"})
        EXPECT_TRUE(IsShotName(good)) << good;
    for (const char* bad : {"leapforge-20261218-120501-12.png", "leapforge-2026121x-120501-123.png",
                            "leapforge-20261218-120501-123.gif", "Leapforge", "leapforge-20261218_120501-123.png"})
        EXPECT_FALSE(IsShotName(bad)) << bad;
}

TEST_F(WindowChromeTest, F12SavesThePictureNamedByTheMomentAndShiftSavesItAtTheWindowsScale) {
    window.Press(F12);
    window.Press(F12, false, false, true);  // a repeat takes no second picture
    window.Press(F12, true);
    const std::map<std::string, std::string> shots = Shots();
    // The map is keyed by name, so two entries also show that the second picture did not overwrite
    // the first.
    ASSERT_EQ(shots.size(), 2u);
    std::vector<std::string> contents;
    for (const auto& [name, bytes] : shots) {
        EXPECT_TRUE(IsShotName(name)) << name;
        contents.push_back(bytes);
    }
    // The map's order follows the names and not the scales, so the contents are sorted before they
    // are compared.
    std::sort(contents.begin(), contents.end());
    // The plain picture is 224 wide; with Shift the window's scale of 3 makes it 672.
    EXPECT_EQ(contents, (std::vector<std::string>{"png 224", "png 672"}));
    EXPECT_TRUE(IsShotName(window.Title())) << window.Title();
    EXPECT_EQ(window.saved.size(), 2u);
}

// Nothing saved is told in the title for two seconds, F12 in the words F9 uses.
TEST_F(WindowChromeTest, F12AndF9TellInTheTitleWhenNothingIsSaved) {
    struct Case {
        const char* name;
        int key;
        bool folderMade;  // the screenshot folder is there before the disk turns read-only
        std::string title;
        bool shotNameFollows;  // the title is `title` and a screenshot's name
    };
    const Case cases[] = {
        {"F12 into a read-only folder", F12, true, "Not saved: ", true},
        {"F12 where no folder can be made", F12, false, "Cannot save in /system/screenshots", false},
        {"F9 where no folder can be made", F9, false, "Cannot record in /system/screenshots", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file store, so each begins writable and empty. The folder has to be
        // made before the store turns read-only, or the first case would fail for the reason of
        // the second.
        files.readOnly = false;
        files.files.clear();
        files.directories = {"/"};
        if (c.folderMade) files.CreateDirectories("/system/screenshots");
        files.readOnly = true;
        // A new chrome carries no notice or recording over from the case before.
        MakeChrome();
        chrome->SetTitle("Caverns");
        window.Press(c.key);
        const std::string shown = window.Title();
        if (c.shotNameFollows) {
            EXPECT_EQ(shown.substr(0, c.title.size()), c.title);
            // substr throws when it starts past the end, so min keeps a title that is too short an
            // ordinary failed check.
            EXPECT_TRUE(IsShotName(shown.substr(std::min(shown.size(), c.title.size())))) << shown;
        } else {
            EXPECT_EQ(shown, c.title);
        }
        EXPECT_TRUE(Shots().empty());
        EXPECT_TRUE(window.saved.empty());
        // The whole two seconds pass at once; that the notice lasts until then is tested above for
        // the volume.
        clock.Advance(2000);
        chrome->PumpEvents();
        EXPECT_EQ(window.Title(), "Caverns");
    }
}

TEST_F(WindowChromeTest, F11AndAltEnterToggleFullScreenOncePerPress) {
    struct Case {
        const char* what;
        int key;
        bool alt, repeat, toggles;
    };
    const Case cases[] = {
        {"F11", F11, false, false, true},
        {"Alt+Enter", vk::Enter, true, false, true},
        {"Enter", vk::Enter, false, false, false},
        {"F11 repeating", F11, false, true, false},
    };
    for (const Case& c : cases) {
        // The state carries over from row to row: F11 turns full screen on and Alt+Enter turns it
        // off again. Each row is therefore compared with the state just before it.
        const bool before = window.fullscreen;
        window.Press(c.key, false, c.alt, c.repeat);
        EXPECT_EQ(window.fullscreen != before, c.toggles) << c.what;
    }
}

TEST_F(WindowChromeTest, F9RecordsThePresentedPicturesUntilF9AgainAndThenSaysSaved) {
    chrome->SetTitle("Meadow");
    window.Press(F9);
    // Stops here if recording did not start, as the next line cuts the file's name out of this
    // title.
    ASSERT_EQ(window.Title().rfind("Recording leapforge-", 0), 0u) << window.Title();
    const std::string name = window.Title().substr(std::string("Recording ").size());
    chrome->SetTitle("Caverns");  // the recording keeps the title
    EXPECT_EQ(window.Title(), "Recording " + name);
    // Two plain colours, so the decoded frames can be told apart and compared exactly with what
    // was presented.
    const core::Surface red(224, 224, 0x0000FF), green(224, 224, 0x00FF00);
    chrome->Present(red);
    chrome->Present(green);
    // A turn without a picture adds time but no frame: three turns must give two frames, with the
    // extra time in their delays.
    chrome->TurnWithoutPresent();
    EXPECT_TRUE(window.presented == green) << "the pictures still reach the window";
    window.Press(F9);
    chrome->PumpEvents();
    EXPECT_EQ(window.Title(), "Saved " + name);
    // Exactly one entry, so the window is told once, with the full path and the bare name.
    EXPECT_EQ(window.saved, (std::vector<std::string>{"/system/screenshots/" + name + "|" + name}));
    // A file that cannot be read becomes an empty text, and the count below stops the test before
    // frames[0] is used.
    const std::vector<platform::GifFrame> frames =
        platform::DecodeGifFrames(files.ReadFile("/system/screenshots/" + name).value_or(""));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].picture == red);
    EXPECT_TRUE(frames[1].picture == green);
    // Checks the sum only, in hundredths of a second, and leaves open how it is split between the
    // two frames.
    EXPECT_EQ(frames[0].delayCs + frames[1].delayCs, 7);  // three turns: 2 + 5
    clock.Advance(2000);
    chrome->PumpEvents();
    EXPECT_EQ(window.Title(), "Caverns");
}

// No second F9 comes here, so closing alone has to end the recording.
TEST_F(WindowChromeTest, ClosingWhileRecordingFinishesTheFile) {
    window.Press(F9);
    chrome->Present(core::Surface(224, 224, 0x123456));
    chrome->RequestClose();
    // The fake window closes only in PumpEvents, so the request has no effect on IsOpen before
    // this.
    chrome->PumpEvents();
    EXPECT_FALSE(chrome->IsOpen());
    const std::map<std::string, std::string> shots = Shots();
    // Must hold before begin() is used, as an empty map has no first entry. That one frame can be
    // decoded shows the file was written with its picture.
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(platform::DecodeGifFrames(shots.begin()->second).size(), 1u);
}

TEST_F(WindowChromeTest, WithoutAScreenshotFolderF12AndF9DoNothing) {
    // Replaces the chrome from SetUp, which has a folder. MakeChrome cannot be used, as it sets
    // one each time.
    chrome.reset();
    platform::BackendOptions options;  // no screenshotDir
    // The key settings and both volume callbacks are left unset too, so the chrome has to start
    // and handle these keys without them.
    chrome::ChromeServices services;
    services.clock = &clock;
    services.files = &files;
    services.images = &images;
    services.captureFiles = &files;
    chrome.emplace(window, window, std::move(services), options);
    window.Press(F12);
    window.Press(F9);
    chrome->Present(core::Surface(224, 224));
    // Still the window's first title, so neither key put up a notice.
    EXPECT_EQ(window.Title(), "Leapforge");
    // Nor was the folder the other tests use made as a fallback.
    EXPECT_EQ(files.KindOf("/system/screenshots"), platform::FileKind::Missing);
}

}  // namespace
}  // namespace lf
