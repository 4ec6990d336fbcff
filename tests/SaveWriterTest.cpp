// Saves stored by the background writer, as the window runs them: the frame only hands the record
// over; the newest record wins, reading, deleting and quitting wait for it, and a failed store is
// told and fails the next save.
#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "core/CodePage.h"
#include "save/SaveCodec.h"
#include "save/SaveFile.h"
#include "save/SaveWriter.h"
#include "shell/FrameLoop.h"
#include "state/Failure.h"
#include "support/EngineFixture.h"
#include "support/NativePlatform.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::EngineFixture;

// The writer's files: each ReplaceFile waits until the gate is open and keeps what it stored; a
// full disk can be played.
class GatedFiles : public platform::NativeFiles {
public:
    bool ReplaceFile(const std::string& path, const std::string& bytes) override {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        if (diskFull_) return false;
        lock.unlock();
        const bool stored = platform::NativeFiles::ReplaceFile(path, bytes);
        lock.lock();
        if (stored) stored_.push_back(bytes);
        return stored;
    }
    std::string LastError() const override {
        std::lock_guard lock(mutex_);
        return diskFull_ ? "No space left on device" : platform::NativeFiles::LastError();
    }

    void SetOpen(bool open) {
        std::lock_guard lock(mutex_);
        open_ = open;
        changed_.notify_all();
    }
    void SetDiskFull(bool full) {
        std::lock_guard lock(mutex_);
        diskFull_ = full;
    }
    // Returns once `count` stores have reached the gate.
    void AwaitArrivals(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return arrived_ >= count; });
    }
    std::vector<std::string> Stored() const {
        std::lock_guard lock(mutex_);
        return stored_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    bool diskFull_ = false;
    int arrived_ = 0;
    std::vector<std::string> stored_;
};

// A round whose saves go through a background writer over gated files.
struct BackgroundSaves : EngineFixture {
    GatedFiles writerFiles;
    std::optional<save::SaveWriter> writer{std::in_place, writerFiles};

    BackgroundSaves() : EngineFixture({"......", "S.....", "#.H.<.", "######"}) {
        e.BackgroundSaves = &*writer;
        Place(64, 32);
    }
    ~BackgroundSaves() {
        writerFiles.SetOpen(true);
        writer.reset();
    }
    std::string Path() const { return save::SavePath(e); }
    std::optional<std::string> Bytes() const {
        if (!fs::exists(Path())) return std::nullopt;
        std::ifstream in(Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A save of the player at x, stored at once, before the writer takes over.
    void SaveNow(int x) {
        e.BackgroundSaves = nullptr;
        Place(x, 32);
        save::WriteSave(e);
        e.BackgroundSaves = &*writer;
    }
    double StoredX() const { return save::DecodeRecord(Bytes().value_or(""))->at(1).Number; }
};

TEST(SaveWriter, TheNewestRecordWinsAndNoneIsStoredAfterANewerOne) {
    struct Case {
        int handedOverWhileBlocked;
        size_t stores;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{40, 2}}) {
        SCOPED_TRACE(c.handedOverWhileBlocked);
        BackgroundSaves s;
        EngineFixture within({"......", "S.....", "#.H.<.", "######"});  // the same saves, within the frame
        s.writerFiles.SetOpen(false);
        s.random.values = within.random.values = {0.1, 0.5, 0.9, 0.3};
        for (int i = 0; i <= c.handedOverWhileBlocked; ++i) {
            for (EngineFixture* engine : {static_cast<EngineFixture*>(&s), &within}) {
                engine->Place(32 + i, 32);
                save::WriteSave(engine->e);
            }
            EXPECT_EQ(s.e.LastSave[1].Number, 32 + i);   // the record is the frame's at once
            if (i == 0) s.writerFiles.AwaitArrivals(1);  // the first one is being stored
        }
        EXPECT_EQ(s.Bytes(), std::nullopt);
        s.writerFiles.SetOpen(true);
        save::FinishBackgroundSaves(s.e);

        const std::vector<std::string> stored = s.writerFiles.Stored();
        ASSERT_EQ(stored.size(), c.stores);
        EXPECT_EQ(save::DecodeRecord(stored.front())->at(1).Number, 32);
        // The same random draws and the very bytes the frame would have written itself.
        EXPECT_EQ(s.Bytes(), save::EncodeRecord(within.e.LastSave));
        EXPECT_EQ(s.StoredX(), 32 + c.handedOverWhileBlocked);
        EXPECT_TRUE(s.dialogs.boxes.empty());
    }
}

TEST(SaveWriter, APendingSaveExistsForItsGameAtOnce) {
    BackgroundSaves s;
    s.writerFiles.SetOpen(false);
    EXPECT_FALSE(save::SaveExists(s.e));
    save::WriteSave(s.e);
    EXPECT_EQ(s.Bytes(), std::nullopt);
    EXPECT_TRUE(save::SaveExists(s.e));
    save::SetGameTitle(s.e.Game, "Another Game");
    EXPECT_FALSE(save::SaveExists(s.e));
    save::SetGameTitle(s.e.Game, "Test Game");
    s.writerFiles.SetOpen(true);
    save::FinishBackgroundSaves(s.e);
    EXPECT_TRUE(save::SaveExists(s.e));
    EXPECT_NE(s.Bytes(), std::nullopt);
}

TEST(SaveWriter, LoadingDeletingAndQuittingWaitForThePendingRecord) {
    struct Case {
        const char* name;
        std::function<void(BackgroundSaves&)> act;
        std::function<void(BackgroundSaves&)> check;
    };
    const Case cases[] = {
        {"load",
         [](BackgroundSaves& s) {
             s.e.LastSave = {};
             ASSERT_TRUE(save::ReadSave(s.e));
         },
         [](BackgroundSaves& s) {
             EXPECT_EQ(s.e.LastSave[1].Number, 96);
             EXPECT_TRUE(s.dialogs.boxes.empty());
         }},
        {"clear", [](BackgroundSaves& s) { save::DeleteSave(s.e); },
         [](BackgroundSaves& s) {
             save::FinishBackgroundSaves(s.e);
             EXPECT_EQ(s.Bytes(), std::nullopt);
             EXPECT_FALSE(save::SaveExists(s.e));
         }},
        {"quit sequence",
         [](BackgroundSaves& s) {
             s.e.Loop.Mode = state::GameMode::Quit;
             shell::QuitSequence(s.e);
         },
         [](BackgroundSaves& s) { EXPECT_EQ(s.StoredX(), 96); }},
        {"writer ended", [](BackgroundSaves& s) { s.writer.reset(); },
         [](BackgroundSaves& s) { EXPECT_EQ(s.StoredX(), 96); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundSaves s;
        s.SaveNow(32);
        s.writerFiles.SetOpen(false);
        s.Place(64, 32);
        save::WriteSave(s.e);  // being stored
        s.writerFiles.AwaitArrivals(1);
        s.Place(96, 32);
        save::WriteSave(s.e);  // waiting behind it
        ASSERT_EQ(s.StoredX(), 32);
        // The gate opens while the call under test runs (or before it starts): either way the
        // call must not return before the newest record is on the disk.
        std::thread opener([&] { s.writerFiles.SetOpen(true); });
        c.act(s);
        opener.join();
        EXPECT_EQ(s.writerFiles.Stored().size(), 2u);
        c.check(s);
    }
}

TEST(SaveWriter, AFailedStoreIsToldAndFailsTheNextSave) {
    struct Case {
        const char* name;
        std::function<void(BackgroundSaves&)> breakIt, mendIt;
        std::string message, reason;
    };
    const Case cases[] = {
        {"full disk", [](BackgroundSaves& s) { s.writerFiles.SetDiskFull(true); },
         [](BackgroundSaves& s) { s.writerFiles.SetDiskFull(false); }, "cannot write the save file",
         "No space left on device"},
        {"system folder is a file",
         [](BackgroundSaves& s) {
             fs::remove_all(s.e.Paths.SystemDir);
             std::ofstream(s.e.Paths.SystemDir) << "in the way";
         },
         [](BackgroundSaves& s) { fs::remove(s.e.Paths.SystemDir); }, "cannot create the save directory",
         std::generic_category().message(ENOTDIR)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundSaves s;
        s.SaveNow(32);
        c.breakIt(s);
        s.Place(64, 32);
        ASSERT_NO_THROW(save::WriteSave(s.e));  // handed over; the frame goes on
        s.writer->Wait();
        EXPECT_TRUE(s.dialogs.boxes.empty());  // the frame thread tells, not the writer

        save::TellFailedBackgroundSave(s.e);  // as the turn after the frame does
        ASSERT_EQ(s.dialogs.boxes.size(), 1u);
        EXPECT_EQ(s.dialogs.boxes[0].caption, "警告");
        EXPECT_EQ(s.dialogs.boxes[0].text, "セーブデータを書き込めませんでした。\n" + s.Path() + "\n" + c.reason);

        // The next save fails its frame, as a store within the frame would, and tells nothing more.
        s.Place(96, 32);
        try {
            save::WriteSave(s.e);
            ADD_FAILURE() << "the save after the failed store went through";
        } catch (const state::Failure& failure) {
            EXPECT_EQ(std::string(failure.what()), c.message);
        }
        EXPECT_EQ(s.e.LastSave[1].Number, 64);
        EXPECT_EQ(s.dialogs.boxes.size(), 1u);

        // Taken once: with the disk mended, the save after it is stored.
        c.mendIt(s);
        ASSERT_NO_THROW(save::WriteSave(s.e));
        save::FinishBackgroundSaves(s.e);
        EXPECT_EQ(s.StoredX(), 96);
        EXPECT_EQ(s.dialogs.boxes.size(), 1u);
    }
}

// A save name longer than the system's names (255 bytes, or UTF-16 units on Windows) is never
// looked for on the disk, and its save fails in its own frame with the system's reason, the writer
// or not: handed over, it would count as a save until the writer failed. A name whose temporary
// file (5 more) still fits is saved.
TEST(SaveWriter, ASaveNameTheSystemCannotTakeIsNeitherSavedNorLookedFor) {
    std::string kana;  // 84 characters: 256 bytes of UTF-8 with ".sav", 88 UTF-16 units
    for (int i = 0; i < 84; ++i) kana += core::Utf8ToAnsi("ゲ");
    struct Case {
        const char* name;
        std::string title;
        bool background, saved;
    };
    const Case cases[] = {
        {"a 250-byte name, by the writer", std::string(246, 'W'), true, true},
        {"a 250-byte name, within the frame", std::string(246, 'W'), false, true},
        {"a 256-byte name, by the writer", std::string(252, 'W'), true, false},
        {"a 256-byte name, within the frame", std::string(252, 'W'), false, false},
        // Windows would take it, but Wine keeps it as a Linux name of 256 bytes.
        {"a 256-byte name of 88 UTF-16 units, by the writer", kana, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#ifdef _WIN32
        if (c.title == kana) continue;
#endif
        BackgroundSaves s;
        if (!c.background) s.e.BackgroundSaves = nullptr;
        save::SetGameTitle(s.e.Game, c.title);
        EXPECT_FALSE(save::SaveExists(s.e));
        bool failed = false;
        try {
            save::WriteSave(s.e);
        } catch (const state::Failure&) {
            failed = true;
        }
        EXPECT_EQ(failed, !c.saved);
        if (!c.saved) {
            EXPECT_FALSE(s.writer->Holds(s.Path())) << "handed over";
            ASSERT_EQ(s.dialogs.boxes.size(), 1u);
            const std::string told = "セーブデータを書き込めませんでした。\n" + s.Path() + "\n";
            EXPECT_EQ(s.dialogs.boxes[0].text.substr(0, told.size()), told);
#ifndef _WIN32  // Windows tells it in its own words
            EXPECT_EQ(s.dialogs.boxes[0].text.substr(told.size()), std::generic_category().message(ENAMETOOLONG));
#endif
        }
        EXPECT_EQ(save::SaveExists(s.e), c.saved);
        save::FinishBackgroundSaves(s.e);
        EXPECT_EQ(save::SaveExists(s.e), c.saved);
        EXPECT_EQ(s.writerFiles.Stored().size(), c.saved && c.background ? 1u : 0u);
        EXPECT_EQ(s.dialogs.boxes.size(), c.saved ? 0u : 1u);
    }
}

// A title with 〜 (U+301C), which Windows' own code page 932 has not: the CP932 of every build holds
// it, so the save is written, named and read back alike on Linux and Windows.
TEST(SaveWriter, ATitleWithAWaveDashSavesAndReadsBackEitherWay) {
    core::CodePageInUse scope("CP932");
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "by the writer" : "within the frame");
        BackgroundSaves s;
        if (!background) s.e.BackgroundSaves = nullptr;
        save::SetGameTitle(s.e.Game, core::Utf8ToAnsi("ステージ〜1"));
        EXPECT_EQ(s.e.Game.GameTitle,
                  "\x83\x58\x83\x65\x81\x5b\x83\x57\x81\x60"
                  "1");
        EXPECT_EQ(s.e.Game.SaveName, "ステージ～1.sav");
        save::WriteSave(s.e);
        save::FinishBackgroundSaves(s.e);
        EXPECT_TRUE(s.dialogs.boxes.empty());
        ASSERT_TRUE(save::SaveExists(s.e));
        // Each character one code lower: ジツ〆シ＼0.
        // Read through the files service: a narrow path is the ANSI code page's to MinGW's streams.
        const auto record = save::DecodeRecord(s.writerFiles.ReadFile(s.Path()).value_or(""));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->at(0).Text,
                  "\x83\x57\x83\x64\x81\x5a\x83\x56\x81\x5f"
                  "0");
        s.e.LastSave = {};
        EXPECT_TRUE(save::ReadSave(s.e));
        EXPECT_EQ(s.e.LastSave[0].Text, record->at(0).Text);
        EXPECT_EQ(s.e.LastSave[1].Number, 64);
        EXPECT_TRUE(s.dialogs.boxes.empty());
    }
}

TEST(SaveWriter, AShorterRecordKeepsTheTailOfALongerFileEitherWay) {
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "by the writer" : "within the frame");
        BackgroundSaves s;
        s.SaveNow(32);
        const std::string older = *s.Bytes() + "tail of an older version";
        std::ofstream(s.Path(), std::ios::binary | std::ios::trunc) << older;
        if (!background) s.e.BackgroundSaves = nullptr;
        s.Place(64, 32);
        save::WriteSave(s.e);
        save::FinishBackgroundSaves(s.e);
        const std::string record = save::EncodeRecord(s.e.LastSave);
        ASSERT_LT(record.size(), older.size());
        EXPECT_EQ(s.Bytes(), record + older.substr(record.size()));
        s.e.LastSave = {};
        ASSERT_TRUE(save::ReadSave(s.e));
        EXPECT_EQ(s.e.LastSave[1].Number, 64);
    }
}

}  // namespace
}  // namespace lf
