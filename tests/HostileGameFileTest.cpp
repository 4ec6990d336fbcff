// Game files that are no files, claim more than they hold, or hold more than any game: each fails
// at once with one box, and the author's check reports the same failure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <new>

#include "GameFixtures.h"
#include "game/GameCheck.h"
#include "game/GameFileBytes.h"
#include "game/LoadGame.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/memory/MemoryFiles.h"
#include "support/EngineFixture.h"
#include "support/NativePlatform.h"

namespace fs = std::filesystem;
using lf::game::CheckFinding;
using lf::testing::Header;
using lf::testing::RecordingDialogs;
using lf::testing::TempDir;
using lf::testing::WriteFile;

namespace {

// The map below a walker in row 1024 (file line 1026), with a start and a goal where they belong.
std::string WalkerBelowRow1023() {
    std::string text = Header(1026, 4);
    for (int r = 0; r < 1024; ++r) text += r == 1 ? "02010602\r\n" : "02000002\r\n";
    return text + "02050002\r\n02020202\r\n";
}

struct Case {
    const char* name;
    // Makes the game file at the path given, in a folder that holds the tileset.
    std::function<void(const fs::path&)> make;
    int number;
    int line;
    const char* mentions;  // part of the box text (UTF-8)
};

const Case Cases[] = {
    {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, lf::game::FailGameFileNotOpened, 0,
     "開けません"},
    {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     lf::game::FailGameFileNotOpened, 0, "開けません"},
    {"directory", [](const fs::path& p) { fs::create_directory(p); }, lf::game::FailGameFileNotOpened, 0, "開けません"},
    {"link to a directory",
     [](const fs::path& p) {
         fs::create_directory(p.parent_path() / "folder");
         fs::create_symlink(p.parent_path() / "folder", p);
     },
     lf::game::FailGameFileNotOpened, 0, "開けません"},
    // Half a million empty rows of the widest map would be a gigabyte of cells; the claim fails
    // on its missing lines before any is stored.
    {"two billion rows over half a million lines",
     [](const fs::path& p) {
         std::string text = Header(2000000000, 1023);
         for (int i = 0; i < 500000; ++i) text += "\r\n";
         WriteFile(p, text);
     },
     lf::game::FailGridEnd, 500002, "2000000000行ですが、500000行しかありません"},
    {"one enormous line", [](const fs::path& p) { WriteFile(p, std::string(lf::game::MaxGameLineBytes + 1, '0')); },
     lf::game::FailLineTooLong, 1, "行が長すぎます"},
    {"a long line after the header",
     [](const fs::path& p) { WriteFile(p, Header(1, 4) + std::string(lf::game::MaxGameLineBytes + 1, '0') + "\r\n"); },
     lf::game::FailLineTooLong, 2, "（2行目）"},
    {"walker below row 1023", [](const fs::path& p) { WriteFile(p, WalkerBelowRow1023()); }, lf::game::FailWalkerTooLow,
     1026, "ウォーカーが1024行目より下にあります（1026行目、2列目のマス）"},
};

TEST(HostileGameFile, FailsOnceWithItsBoxAndCheckReportsTheSame) {
    lf::platform::HeadlessBackend backend(lf::platform::BackendOptions{});
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        lf::testing::WriteTileset(dir / "tiles.bmp");
        const fs::path game = dir / "game.lfa";
        c.make(game);

        RecordingDialogs dialogs;
        lf::state::Engine e;
        e.io = backend.GetServices();
        e.io.dialogs = &dialogs;
        auto outcome = lf::game::LoadGameOutcome(e, game.string());
        EXPECT_EQ(outcome.result, lf::game::LoadOutcome::Failed);
        EXPECT_EQ(outcome.number, c.number);
        EXPECT_EQ(outcome.line, c.line);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        const std::string box = dialogs.boxes[0].text;
        EXPECT_TRUE(box.starts_with(std::to_string(c.number) + " ： ")) << box;
        EXPECT_NE(box.find(c.mentions), std::string::npos) << box;
        EXPECT_FALSE(e.GameLoaded);

        lf::platform::NativeImageLoader images;
        lf::platform::NativeFiles files;
        // The walker's map also names sound files that are not there: only the errors count here.
        std::vector<CheckFinding> findings;
        for (auto& f : lf::game::CheckGame(game.string(), &images, files))
            if (f.severity == CheckFinding::Error) findings.push_back(f);
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].kind, "load-failure");
        EXPECT_EQ(findings[0].number, c.number);
        EXPECT_EQ(findings[0].line, c.line);
        EXPECT_EQ(findings[0].message, box);
    }
}

// A file larger than the tallest legal map fails before a byte of it is read.
TEST(HostileGameFile, FileBeyondTheTallestMapFailsUnread) {
    TempDir dir;
    const fs::path game = dir / "huge.lfa";
    WriteFile(game, Header(1, 4));
    std::error_code sparse;
    fs::resize_file(game, lf::game::MaxGameFileBytes + 1, sparse);
    if (sparse) GTEST_SKIP() << "no sparse file of that size here: " << sparse.message();
    lf::platform::NativeFiles files;
    auto findings = lf::game::CheckGame(game.string(), nullptr, files);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].number, lf::game::FailGameFileTooLarge);
    EXPECT_NE(findings[0].message.find(std::to_string(lf::game::MaxGameFileBytes) + "バイトまで"), std::string::npos)
        << findings[0].message;
}

// Memory that runs out while the file is read is the load's own failure, told once.
class ExhaustedFiles : public lf::platform::MemoryFiles {
    class Input : public lf::platform::InputFile {
    public:
        uint64_t Size() const override { return 10; }
        std::optional<size_t> Read(char*, size_t) override { throw std::bad_alloc(); }
        bool SeekTo(uint64_t) override { throw std::bad_alloc(); }
    };

public:
    std::unique_ptr<lf::platform::InputFile> OpenInput(const std::string&) override {
        return std::make_unique<Input>();
    }
};

TEST(HostileGameFile, RunningOutOfMemoryIsOneFailure) {
    ExhaustedFiles files;
    files.Put("/games/game.lfa", "");
    RecordingDialogs dialogs;
    lf::state::Engine e;
    e.io.files = &files;
    e.io.dialogs = &dialogs;
    auto outcome = lf::game::LoadGameOutcome(e, "/games/game.lfa");
    EXPECT_EQ(outcome.number, lf::game::FailOutOfMemory);
    ASSERT_EQ(dialogs.boxes.size(), 1u);

    auto findings = lf::game::CheckGame("/games/game.lfa", nullptr, files);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].number, lf::game::FailOutOfMemory);
    EXPECT_EQ(findings[0].message, dialogs.boxes[0].text);
}

// A file that another program rewrites between the load's scan of it and its reading.
class RewrittenFiles : public lf::platform::MemoryFiles {
public:
    std::unique_ptr<lf::platform::InputFile> OpenInput(const std::string& path) override {
        auto in = MemoryFiles::OpenInput(path);
        if (++opens == 1) files[path] = rewritten;
        return in;
    }
    std::string rewritten;
    int opens = 0;
};

// What the scan found is held to when the file is read: a file that changed on the way fails as
// unreadable; the same file rewritten unchanged goes on to its missing tileset.
TEST(HostileGameFile, FileChangedBetweenItsScanAndItsReadingFails) {
    const std::string game = lf::testing::Game({"0201", "0600"});
    struct Case {
        std::string rewritten;
        int number;
    } cases[] = {
        {game + "0000\r\n", lf::game::FailGameFileNotRead},
        {game.substr(0, game.size() - 3), lf::game::FailGameFileNotRead},
        {Header(2, 2) + std::string(lf::game::MaxGameLineBytes + 1 - Header(2, 2).size(), '0'),
         lf::game::FailGameFileNotRead},
        {game, lf::game::FailTilesetMissing},
    };
    for (const Case& c : cases) {
        RewrittenFiles files;
        files.Put("/games/game.lfa", game);
        files.rewritten = c.rewritten;
        RecordingDialogs dialogs;
        lf::state::Engine e;
        e.io.files = &files;
        e.io.dialogs = &dialogs;
        auto outcome = lf::game::LoadGameOutcome(e, "/games/game.lfa");
        EXPECT_EQ(outcome.number, c.number) << c.rewritten.size();
        EXPECT_EQ(files.opens, 2);
        EXPECT_EQ(dialogs.boxes.size(), 1u);
    }
}

}  // namespace
