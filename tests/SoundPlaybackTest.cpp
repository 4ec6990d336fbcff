// The table of sound cases (SoundCases.h) on the sound model alone, on the playback without a
// player, and on the playback over a recording player, as the page's player is driven; and what
// the playback passes on of the files and of the lengths its player finds.
#include <gtest/gtest.h>

#include "SoundCases.h"
#include "core/AsciiCase.h"
#include "core/SoundLength.h"
#include "core/SoundPlayback.h"
#include "support/NativePlatform.h"

namespace lf::core {
namespace {

using lf::testing::RecordingPlayer;
using lf::testing::SoundCase;

class SoundCasesTest : public ::testing::TestWithParam<SoundCase> {
protected:
    SoundCasesTest() { lf::testing::WriteSoundCaseFiles(dir_.path()); }

    lf::testing::TempDir dir_;
    platform::NativeFiles files_;
    platform::VirtualClock clock_;
};

TEST_P(SoundCasesTest, OnTheModel) {
    SoundModel model(clock_, files_);
    lf::testing::RunSoundCase(GetParam(), model, clock_, dir_.path(), files_);
}

TEST_P(SoundCasesTest, OnThePlaybackWithoutAPlayer) {
    SoundPlayback playback(clock_, files_, nullptr);
    lf::testing::RunSoundCase(GetParam(), playback, clock_, dir_.path(), files_);
}

TEST_P(SoundCasesTest, OnARecordingPlayer) {
    RecordingPlayer player;
    SoundPlayback playback(clock_, files_, &player);
    lf::testing::RunSoundCase(GetParam(), playback, clock_, dir_.path(), files_);
    EXPECT_EQ(player.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Sound, SoundCasesTest, ::testing::ValuesIn(lf::testing::SoundCases()),
                         lf::testing::SoundCaseName);

class SoundPlaybackTest : public ::testing::Test {
protected:
    SoundPlaybackTest() {
        lf::testing::WriteSoundCaseFiles(dir_.path());
        lf::testing::WriteFile(dir_ / "tone.aiff", lf::testing::AiffTone(300));
    }
    std::string Open(const std::string& file, const std::string& alias) {
        return playback_.Send("open \"" + (dir_ / file).string() + "\" alias " + alias);
    }
    std::string Status(const std::string& alias) { return playback_.Send("status " + alias + " mode"); }

    lf::testing::TempDir dir_;
    platform::NativeFiles files_;
    platform::VirtualClock clock_;
    RecordingPlayer player_;
    SoundPlayback playback_{clock_, files_, &player_};
};

TEST_F(SoundPlaybackTest, LoadGetsTheFoundFileItsBytesAndWhetherItIsMidi) {
    Open("HALF.wav", "SFX_Jump");
    Open("tune.mid", "BGM_Game");
    ASSERT_EQ(player_.files.size(), 2u);
    const SoundFile& wave = player_.files.at("sfx_jump");
    // The file as it is named (Windows also takes the name as written).
    EXPECT_TRUE(files_.ReadFile(wave.path));
    EXPECT_EQ(AsciiLower(std::filesystem::path(wave.path).filename().string()), "half.wav");
    EXPECT_EQ(wave.bytes, lf::testing::WavTone(500));
    EXPECT_FALSE(wave.midi);
    EXPECT_EQ(player_.files.at("bgm_game").bytes, lf::testing::MidiNote(1500));
    EXPECT_TRUE(player_.files.at("bgm_game").midi);
}

TEST_F(SoundPlaybackTest, AGuessedLengthGivesWayToThePlayersAndAReadOneDoesNot) {
    player_.lengthMs = 300;
    Open("tone.aiff", "BGM_Game");  // the model guesses FallbackSoundMs for AIFF
    player_.lengthMs = 3000;
    Open("Half.wav", "SFX_Jump");  // read from the file: 500 ms
    playback_.Send("play BGM_Game from 0");
    playback_.Send("play SFX_Jump from 0");
    clock_.Advance(299);
    EXPECT_EQ(Status("BGM_Game"), "playing");
    clock_.Advance(1);
    EXPECT_EQ(Status("BGM_Game"), "stopped");
    clock_.Advance(199);
    EXPECT_EQ(Status("SFX_Jump"), "playing");
    clock_.Advance(1);
    EXPECT_EQ(Status("SFX_Jump"), "stopped");
}

TEST_F(SoundPlaybackTest, WithoutAPlayersLengthAGuessedOneStays) {
    Open("tone.aiff", "BGM_Game");
    playback_.Send("play BGM_Game from 0");
    clock_.Advance(FallbackSoundMs - 1);
    EXPECT_EQ(Status("BGM_Game"), "playing");
    clock_.Advance(1);
    EXPECT_EQ(Status("BGM_Game"), "stopped");
}

TEST_F(SoundPlaybackTest, AFileThePlayerCannotSoundIsTimedAndReachesItNoMore) {
    player_.refuse = true;
    Open("Half.wav", "A");
    playback_.Send("play A from 0");
    playback_.Send("pause A");
    EXPECT_EQ(Status("A"), "paused");
    playback_.Send("play A notify");
    clock_.Advance(500);
    EXPECT_EQ(Status("A"), "stopped");
    playback_.Send("close A");
    EXPECT_EQ(Status("A"), "");
    EXPECT_EQ(player_.calls, (std::vector<std::string>{"load a"}));
}

// A player that loads lazily (the window's deferred MIDI music) finishes the load before the model
// starts timing, so a slow load does not eat into the sound's length; only starts prepare.
TEST(SoundPlaybackPrepare, ALoadFinishedBeforeTheStartCostsTheSoundNoneOfItsLength) {
    lf::testing::TempDir dir;
    lf::testing::WriteSoundCaseFiles(dir.path());
    platform::NativeFiles files;
    platform::VirtualClock clock;
    struct SlowToPrepare : RecordingPlayer {
        platform::VirtualClock* clock = nullptr;
        void Prepare(const std::string& alias) override {
            RecordingPlayer::Prepare(alias);
            clock->Advance(400);
        }
    } player;
    player.clock = &clock;
    SoundPlayback playback(clock, files, &player);
    playback.Send("open \"" + (dir / "Half.wav").string() + "\" alias A");  // 500 ms
    playback.Send("status A mode");
    playback.Send("pause A");
    EXPECT_TRUE(player.prepared.empty()) << "only a play or a resume prepares";
    playback.Send("play A from 0");
    EXPECT_EQ(player.prepared["a"], 1);
    clock.Advance(499);
    EXPECT_EQ(playback.Send("status A mode"), "playing");
    clock.Advance(1);
    EXPECT_EQ(playback.Send("status A mode"), "stopped");
}

TEST(MidiData, KnownByItsHeaderBareOrInRiff) {
    EXPECT_TRUE(IsMidiData(lf::testing::MidiNote(100)));
    EXPECT_TRUE(IsMidiData(std::string("RIFF\x10\x00\x00\x00RMIDdata", 16)));
    EXPECT_FALSE(IsMidiData(lf::testing::WavTone(10)));
    EXPECT_FALSE(IsMidiData("MTh"));
    EXPECT_FALSE(IsMidiData(std::string("RIFF\x10\x00\x00\x00RMI", 11)));
}

}  // namespace
}  // namespace lf::core
