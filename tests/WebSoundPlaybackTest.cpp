/*
 * Checks the web sound service by sending the same command texts to it and to a headless
 * core::SoundModel and asking for equal replies. The fixture writes sound files into a temporary
 * folder, and Run feeds both sides while moving their two virtual clocks together. RecordingPlayer
 * stands behind the web side only and lists the calls it gets, which the tests compare with the
 * list they expect. A table of cases covers play, pause, resume and stop; separate tests cover
 * open, close and telling MIDI data from wave data.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SoundFixtures.h"
#include "core/SoundModel.h"
#include "platform/headless/VirtualClock.h"
#include "platform/posix/PosixFiles.h"
#include "platform/web/WebSoundPlayback.h"

namespace lf::platform {
namespace {

// Writes down what the browser would be asked to do, one word and the alias a call.
class RecordingPlayer : public SoundPlayer {
public:
    // Notes the size in place of the bytes, which is enough to tell which file was handed over.
    void Load(const std::string& alias, const std::string& bytes, bool midi) override {
        calls.push_back((midi ? "load-midi " : "load-wave ") + alias + " " + std::to_string(bytes.size()));
    }
    void Unload(const std::string& alias) override { calls.push_back("unload " + alias); }
    void Start(const std::string& alias) override { calls.push_back("start " + alias); }
    void Pause(const std::string& alias) override { calls.push_back("pause " + alias); }
    void Resume(const std::string& alias) override { calls.push_back("resume " + alias); }
    void Halt(const std::string& alias) override { calls.push_back("halt " + alias); }
    std::vector<std::string> calls;
};

// One step of a case: a command, or "+N" to let N milliseconds pass.
struct PlaybackCase {
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::string> calls;  // after the opens of the fixture
};

class WebSoundPlaybackTest : public ::testing::Test {
protected:
    // Two playable sounds of different lengths, one wave without length, and a text file that must
    // fail to open.
    WebSoundPlaybackTest() {
        lf::testing::WriteFile(dir_ / "Half.wav", lf::testing::WavTone(500));
        lf::testing::WriteFile(dir_ / "tune.mid", lf::testing::MidiNote(1500));
        lf::testing::WriteFile(dir_ / "empty.wav", lf::testing::WavTone(0));
        lf::testing::WriteFile(dir_ / "noise.txt", "not a sound");
    }
    std::string OpenCommand(const std::string& file, const std::string& alias) const {
        return "open \"" + (dir_ / file).string() + "\" alias " + alias;
    }
    // Runs the steps on the web service and on a plain headless one side by side: every reply,
    // status queries included, must be the headless one.
    void Run(const std::vector<std::string>& steps) {
        for (const std::string& step : steps) {
            if (step[0] == '+') {
                // Both clocks move by the same amount, as positions and ends of sounds depend on
                // them. No status is compared here, so a sound that ends during the wait is first
                // noticed at the next command.
                webClock_.Advance(std::stoi(step.substr(1)));
                headlessClock_.Advance(std::stoi(step.substr(1)));
                continue;
            }
            // "open FILE" without quotes binds FILE under its first letter.
            const bool shortOpen = step.rfind("open ", 0) == 0 && step.find('"') == std::string::npos;
            // "open Half.wav" becomes an open of the quoted full path with alias H: the file name
            // starts at index 5, and its first letter is the alias.
            const std::string command = shortOpen ? OpenCommand(step.substr(5), step.substr(5, 1)) : step;
            // A failed ASSERT leaves Run only, not the test that called it, so that test's later
            // checks still run.
            ASSERT_EQ(web_.Send(command), headless_.Send(command)) << command;
            // Asked after each command, so a state that drifts apart is caught even when the
            // command's own reply agreed.
            for (const char* alias : {"sfx_jump", "bgm_game", "a", "b", "c", "e", "H", "T"}) {
                const std::string status = std::string("status ") + alias + " mode";
                ASSERT_EQ(web_.Send(status), headless_.Send(status)) << "after " << command;
            }
        }
    }

    lf::testing::TempDir dir_;
    PosixFiles files_;
    VirtualClock webClock_, headlessClock_;
    RecordingPlayer player_;
    // Members are built in the order they are declared, and these two are given the clocks, files
    // and player above. Moved up, they would receive objects not built yet.
    WebSoundPlayback web_{webClock_, files_, player_};
    core::SoundModel headless_{headlessClock_, files_};
};

// Five opens lead to two loads: the text file, the missing file and the alias already in use must
// not reach the player.
TEST_F(WebSoundPlaybackTest, OpenLoadsWhatBindsAndNothingElse) {
    Run({OpenCommand("Half.wav", "SFX_Jump"), OpenCommand("tune.mid", "BGM_Game"), OpenCommand("noise.txt", "N"),
         OpenCommand("missing.wav", "M"), OpenCommand("tune.mid", "sfx_jump")});
    // The second open of an alias keeps its earlier file; letter case names one alias.
    EXPECT_EQ(player_.calls,
              (std::vector<std::string>{"load-wave sfx_jump " + std::to_string(lf::testing::WavTone(500).size()),
                                        "load-midi bgm_game " + std::to_string(lf::testing::MidiNote(1500).size())}));
}

// After three loads, the first "close a" unloads a and the second does nothing. "close all" then
// unloads b and c, in that order. Playing a closed alias adds no call, which makes six in all.
TEST_F(WebSoundPlaybackTest, CloseUnloadsOnceAndCloseAllUnloadsEveryAlias) {
    Run({OpenCommand("Half.wav", "A"), OpenCommand("tune.mid", "B"), OpenCommand("Half.wav", "C"), "close a", "close a",
         "play a from 0", "close all", "play b from 0"});
    // Must stop the test on failure, since begin() + 3 below needs at least three calls.
    ASSERT_EQ(player_.calls.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(player_.calls.begin() + 3, player_.calls.end()),
              (std::vector<std::string>{"unload a", "unload b", "unload c"}));
}

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the fixture's.
class WebSoundCommandsTest : public WebSoundPlaybackTest, public ::testing::WithParamInterface<PlaybackCase> {};

TEST_P(WebSoundCommandsTest, CommandsReachThePlayerAsTheRepliesSayTheyTookEffect) {
    const PlaybackCase& c = GetParam();
    Run({"open Half.wav", "open tune.mid", "open empty.wav"});
    ASSERT_EQ(player_.calls.size(), 3u);
    // Drops the three loads, so a row lists only what its own steps cause.
    player_.calls.clear();
    Run(c.steps);
    // In ContinuingOneThatRanToItsEndPlaysNothing, H lasts 500 ms and "+500" uses them up, so
    // "play H notify" must give a halt and no second start. In StopRewinds the play after the stop
    // is a start, not a resume, because stopping gave up the position.
    EXPECT_EQ(player_.calls, c.calls);
}

// Half.wav is alias "H" (500 ms), tune.mid "T" (1500 ms), empty.wav "e" (no length).
INSTANTIATE_TEST_SUITE_P(
    Commands, WebSoundCommandsTest,
    ::testing::Values(
        PlaybackCase{
            "PlayFromZeroStartsAndRestarts", {"play H from 0", "+100", "play h from 0"}, {"start h", "start h"}},
        PlaybackCase{"PlayWithoutFromStartsOnlyAStoppedOne", {"play H notify", "+100", "play H notify"}, {"start h"}},
        PlaybackCase{
            "PauseAndContinue",
            {"play T from 0", "+200", "pause T notify", "pause T notify", "+300", "play T notify", "resume T notify"},
            {"start t", "pause t", "resume t"}},
        PlaybackCase{
            "ResumeOfAPausedOne", {"play T from 0", "pause T", "resume T"}, {"start t", "pause t", "resume t"}},
        PlaybackCase{
            "PauseOfAStoppedOneDoesNothing", {"pause T", "resume T", "play T from 0", "+1500", "pause T"}, {"start t"}},
        PlaybackCase{"ContinuingOneThatRanToItsEndPlaysNothing",
                     {"play H from 0", "+500", "play H notify"},
                     {"start h", "halt h"}},
        PlaybackCase{"StopRewinds",
                     {"play H from 0", "+100", "stop H notify", "play H notify"},
                     {"start h", "halt h", "start h"}},
        PlaybackCase{"ASoundOfNoLengthNeverStarts", {"play e from 0"}, {"halt e"}},
        PlaybackCase{"StatusAndInvalidTextsAndUnboundAliasesReachNoPlayer",
                     {"status H mode", "play", "bogus H", "play X from 0", "stop X"},
                     {}}),
    [](const ::testing::TestParamInfo<PlaybackCase>& info) { return std::string(info.param.name); });

TEST(MidiData, KnownByItsHeaderBareOrInRiff) {
    EXPECT_TRUE(IsMidiData(lf::testing::MidiNote(100)));
    // The length is given because the text holds zero bytes: 4 for RIFF, 4 for the size, 4 for
    // RMID and 4 for data make 16.
    EXPECT_TRUE(IsMidiData(std::string("RIFF\x10\x00\x00\x00RMIDdata", 16)));
    EXPECT_FALSE(IsMidiData(lf::testing::WavTone(10)));
    // One byte short of the MThd tag, so data shorter than a tag must be refused and not read past
    // its end.
    EXPECT_FALSE(IsMidiData("MTh"));
    // 11 bytes end one short of the full RMID tag.
    EXPECT_FALSE(IsMidiData(std::string("RIFF\x10\x00\x00\x00RMI", 11)));
}

}  // namespace
}  // namespace lf::platform
