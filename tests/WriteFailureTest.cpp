// A save or settings write that fails keeps the old file and tells the player once per run: one
// box naming the path and the reason, one line on stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "GameFixtures.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/memory/MemoryFiles.h"
#include "play/PlayFrame.h"
#include "save/SaveFile.h"
#include "shell/FrameLoop.h"
#include "shell/Settings.h"
#include "state/Failure.h"
#include "support/EngineFixture.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::EngineFixture;
using lf::testing::ReadFile;

// Everything written to std::cerr while it lives.
class CapturedStderr {
public:
    CapturedStderr() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~CapturedStderr() { std::cerr.rdbuf(old_); }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;
    std::string Text() const { return text_.str(); }
    long Lines() const {
        const std::string text = text_.str();
        return std::count(text.begin(), text.end(), '\n');
    }

private:
    std::ostringstream text_;
    std::streambuf* old_;
};

std::string Reason(int error) { return std::generic_category().message(error); }

enum class Kind { Save, Settings };
enum class Fault { ReadOnly, DiskFull, SystemDirIsAFile };

// A round in play whose save key and settings can be written, onto memory or a real directory.
struct Writes : EngineFixture {
    platform::MemoryFiles memory;
    CapturedStderr err;

    Writes() : EngineFixture({"........", "S.......", "########"}) { Place(32, 32); }

    // Writes the file once so that it holds old bytes, then makes the next writes fail.
    void Break(Kind kind, Fault fault) {
        if (fault == Fault::SystemDirIsAFile) {
            fs::create_directories(dir);
            std::ofstream(e.Paths.SystemDir) << "in the way";
            return;
        }
        e.io.files = &memory;
        memory.CreateDirectories(dir.string());  // the system directory's parent, as on disk
        Attempt(kind);
        ASSERT_EQ(dialogs.boxes.size(), 0u);
        if (fault == Fault::ReadOnly) memory.readOnly = true;
        if (fault == Fault::DiskFull) memory.freeBytes = 0;
        // New content, so that keeping the old bytes is seen.
        Place(64, 32);
        e.Settings.SoundOn = !e.Settings.SoundOn;
    }
    // One save-key frame of play, or one settings write; whether it ran without a failure.
    bool Attempt(Kind kind) {
        if (kind == Kind::Settings) return shell::WriteSettings(e);
        Down(e.Settings.Keys[state::KeyRole::Save]);
        try {
            play::PlayFrame(e);
            ++e.Loop.FrameCount;
            return true;
        } catch (const state::Failure&) {
            ++e.Loop.FrameCount;
            return false;
        }
    }
    std::string PathOf(Kind kind) const { return kind == Kind::Save ? save::SavePath(e) : shell::SettingsPath(e); }
    std::string Stored(const std::string& path) {
        if (e.io.files == &memory) return memory.files.count(path) ? memory.files.at(path) : "(none)";
        return fs::is_regular_file(path) ? ReadFile(path) : "(none)";
    }
};

TEST(WriteFailure, IsToldOnceWithThePathAndTheReasonAndKeepsTheOldFile) {
    struct Case {
        const char* name;
        Kind kind;
        Fault fault;
        int error;
    };
    const Case cases[] = {
        {"save, read-only disk", Kind::Save, Fault::ReadOnly, EROFS},
        {"save, full disk", Kind::Save, Fault::DiskFull, ENOSPC},
        {"save, system directory is a plain file", Kind::Save, Fault::SystemDirIsAFile, ENOTDIR},
        {"settings, read-only disk", Kind::Settings, Fault::ReadOnly, EROFS},
        {"settings, full disk", Kind::Settings, Fault::DiskFull, ENOSPC},
        {"settings, system directory is a plain file", Kind::Settings, Fault::SystemDirIsAFile, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writes w;
        w.Break(c.kind, c.fault);
        const std::string path = w.PathOf(c.kind);
        const std::string old = w.Stored(path);
        const std::string blocker = ReadFile(w.e.Paths.SystemDir);
        const int32_t noticeUntil = w.e.Round.SaveNoticeUntil;

        EXPECT_FALSE(w.Attempt(c.kind));
        EXPECT_EQ(w.Stored(path), old);
        if (c.fault == Fault::SystemDirIsAFile) {
            EXPECT_EQ(ReadFile(w.e.Paths.SystemDir), blocker);
        }
        const std::string sentence =
            c.kind == Kind::Save ? "セーブデータを書き込めませんでした。" : "設定を書き込めませんでした。";
        ASSERT_EQ(w.dialogs.boxes.size(), 1u);
        EXPECT_EQ(w.dialogs.boxes[0].caption, "警告");
        EXPECT_EQ(w.dialogs.boxes[0].text, sentence + "\n" + path + "\n" + Reason(c.error));
        EXPECT_EQ(w.err.Lines(), 1);
        EXPECT_NE(w.err.Text().find(path + ": " + Reason(c.error)), std::string::npos) << w.err.Text();

        // A held save key fails again in every frame: nothing more is told, and no notice is shown.
        EXPECT_FALSE(w.Attempt(c.kind));
        EXPECT_FALSE(w.Attempt(c.kind));
        EXPECT_EQ(w.Stored(path), old);
        EXPECT_EQ(w.dialogs.boxes.size(), 1u);
        EXPECT_EQ(w.err.Lines(), 1);
        EXPECT_EQ(w.e.Round.SaveNoticeUntil, noticeUntil);
    }
}

TEST(WriteFailure, EachKindIsToldOnItsOwnAndASuccessTellsNothing) {
    Writes w;
    w.e.io.files = &w.memory;
    EXPECT_TRUE(w.Attempt(Kind::Save));
    EXPECT_TRUE(w.Attempt(Kind::Settings));
    EXPECT_EQ(w.dialogs.boxes.size(), 0u);
    EXPECT_EQ(w.err.Lines(), 0);

    w.memory.readOnly = true;
    EXPECT_FALSE(w.Attempt(Kind::Save));
    EXPECT_FALSE(w.Attempt(Kind::Settings));
    ASSERT_EQ(w.dialogs.boxes.size(), 2u);
    EXPECT_EQ(w.dialogs.boxes[0].text.find("セーブデータ"), 0u);
    EXPECT_EQ(w.dialogs.boxes[1].text.find("設定"), 0u);
    EXPECT_EQ(w.err.Lines(), 2);
}

// Remembers whether the window was still open when each box came up.
class WindowAtBox : public lf::testing::RecordingDialogs {
public:
    explicit WindowAtBox(const platform::Window& window) : window_(window) {}
    void MessageBox(const std::string& caption, const std::string& text, platform::BoxIcon icon) override {
        openAtBox.push_back(window_.IsOpen());
        RecordingDialogs::MessageBox(caption, text, icon);
    }
    std::vector<bool> openAtBox;

private:
    const platform::Window& window_;
};

TEST(WriteFailure, AtShutDownTheBoxComesBeforeTheWindowClosesAndOnlyStderrAfter) {
    struct Case {
        const char* name;
        bool closedBeforeQuit;  // a close accepted during the exit wait: the window is gone already
        std::vector<bool> openAtBox;
    };
    const Case cases[] = {
        {"the quit sequence closes the window", false, {true}},
        {"the window is closed before the quit sequence", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writes w;
        platform::HeadlessWindow window;
        WindowAtBox boxes(window);
        w.e.io.window = &window;
        w.e.io.dialogs = &boxes;
        w.Break(Kind::Settings, Fault::DiskFull);
        w.e.Loop.Mode = state::GameMode::Quit;
        if (c.closedBeforeQuit) window.Close();
        shell::QuitSequence(w.e);
        EXPECT_FALSE(window.IsOpen());
        EXPECT_EQ(boxes.openAtBox, c.openAtBox);
        EXPECT_EQ(w.err.Lines(), 1);
        // The second write of a run whose close came twice tells nothing more.
        shell::WriteSettings(w.e);
        EXPECT_EQ(boxes.boxes.size(), c.openAtBox.size());
        EXPECT_EQ(w.err.Lines(), 1);
    }
}

}  // namespace
}  // namespace lf
