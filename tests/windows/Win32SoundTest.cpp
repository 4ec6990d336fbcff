// The MCI sound service: the command texts it sends, and, on a machine without an output device
// (Wine without a sound driver), the same answers as the headless sound at every moment.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SoundFixtures.h"
#include "core/SoundCommand.h"
#include "core/SoundModel.h"
#include "platform/headless/VirtualClock.h"
#include "platform/win32/Win32Sound.h"
#include "support/NativePlatform.h"

namespace lf::platform {
namespace {

TEST(MciCommandText, EachCommandBecomesItsCanonicalMciText) {
    struct Case {
        const char* command;
        const char* path;
        const char* type;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"open \"C:/My Games/Jump.WAV\" alias SFX_Jump", "C:/My Games/Jump.WAV", "waveaudio",
         L"open \"C:\\My Games\\Jump.WAV\" type waveaudio alias sfx_jump"},
        {"open \"C:\\g\\bgm.mid\" alias BGM_Game", "C:\\g\\bgm.mid", "sequencer",
         L"open \"C:\\g\\bgm.mid\" type sequencer alias bgm_game"},
        {"open \"C:\\g\\bgm.ogg\" alias BGM_Game", "C:\\g\\bgm.ogg", "", L"open \"C:\\g\\bgm.ogg\" alias bgm_game"},
        {"play BGM_Game from 0", "", "", L"play bgm_game from 0"},
        {"play BGM_Game notify", "", "", L"play bgm_game"},
        {"pause BGM_Game notify", "", "", L"pause bgm_game"},
        {"resume BGM_Game", "", "", L"play bgm_game"},
        {"stop BGM_Game notify", "", "", L"stop bgm_game"},
        {"status BGM_Game mode", "", "", L"status bgm_game mode"},
        {"close SFX_Jump", "", "", L"close sfx_jump"},
        {"close all", "", "", L"close all"},
        {"play", "", "", L""},
        {"set BGM_Game time format milliseconds", "", "", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(MciCommandText(core::ParseSoundCommand(c.command), c.path, c.type), c.expected);
    }
}

TEST(MciDeviceType, TheFilesOwnBytesChooseTheDevice) {
    struct Case {
        std::string head;
        const char* type;
    };
    const Case cases[] = {
        {lf::testing::WavTone(10).substr(0, 12), "waveaudio"},
        {lf::testing::MidiNote(100).substr(0, 12), "sequencer"},
        {std::string("RIFF\x10\x00\x00\x00RMIDdata", 16), "sequencer"},
        {std::string("RIFF\x10\x00\x00\x00AVI LIST", 16), ""},
        {std::string("OggS\x00\x02\x00\x00", 8), ""},
        {"MTh", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MciDeviceTypeOf(c.head), c.type) << c.head;
}

// Win32Sound and SoundModel side by side, each on a clock of its own moved in step. The
// script meets every answer, so the comparison is not one of empty texts alone.
class Win32SoundWithoutOutput : public ::testing::Test {
protected:
    Win32SoundWithoutOutput() {
        lf::testing::WriteFile(dir_ / "Half.wav", lf::testing::WavTone(500));
        lf::testing::WriteFile(dir_ / "tune.mid", lf::testing::MidiNote(1500));
        lf::testing::WriteFile(dir_ / "broken.wav", std::string("RIFF\x04\x00\x00\x00WAVE", 12));
        lf::testing::WriteFile(dir_ / "noise.xyz", "not a sound at all");
    }
    void SetUp() override {
        if (SystemHasSoundOutput()) GTEST_SKIP() << "this machine has a sound device: MCI keeps its own time";
    }
    std::string Path(const std::string& name) { return (dir_ / name).string(); }

    void ExpectAnswersAsTheHeadlessSound(Win32Sound& sound) {
        const struct Step {
            int advanceMs;
            std::string command;
        } steps[] = {
            {0, "open \"" + Path("half.WAV") + "\" alias SFX_Jump"},  // found whatever its letter case
            {0, "open \"" + Path("tune.mid") + "\" alias BGM_Game"},
            {0, "open \"" + Path("broken.wav") + "\" alias SFX_Enemy"},
            {0, "open \"" + Path("missing.wav") + "\" alias SFX_Clear"},
            {0, "open \"" + Path("noise.xyz") + "\" alias SFX_Select"},
            {0, "status BGM_Game mode"},
            {0, "play BGM_Game from 0"},
            {0, "play SFX_Jump from 0"},
            {300, "status SFX_Jump mode"},
            {0, "play SFX_Jump from 0"},
            {499, "status SFX_Jump mode"},
            {1, "status SFX_Jump mode"},
            {0, "pause BGM_Game notify"},
            {5000, "status BGM_Game mode"},
            {0, "play BGM_Game notify"},
            {300, "status BGM_Game mode"},
            {0, "status SFX_Enemy mode"},
            {0, "status SFX_Clear mode"},
            {0, "status SFX_Select mode"},
            {0, "play SFX_Clear from 0"},
            {2000, "status BGM_Game mode"},
            {0, "play BGM_Game notify"},
            {0, "status BGM_Game mode"},
            {0, "stop BGM_Game notify"},
            {0, "play BGM_Game notify"},
            {0, "status bgm_game MODE"},
            {0, "open \"" + Path("Half.wav") + "\" alias BGM_Game"},
            {0, "close SFX_Jump"},
            {0, "status SFX_Jump mode"},
            {0, "open \"" + Path("tune.mid") + "\" alias SFX_Jump"},
            {0, "play SFX_Jump from 0"},
            {0, "status SFX_Jump mode"},
            {0, "status BGM_Game mode"},
            {0, "close all"},
            {0, "status BGM_Game mode"},
            {0, "open \"" + Path("Half.wav") + "\" alias BGM_Game"},
            {0, "play BGM_Game"},
            {0, "status BGM_Game mode"},
            {0, "nonsense words"},
        };
        std::set<std::string> answers;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.command);
            clock_.Advance(step.advanceMs);
            headlessClock_.Advance(step.advanceMs);
            const std::string expected = headless_.Send(step.command);
            EXPECT_EQ(sound.Send(step.command), expected);
            answers.insert(expected);
        }
        EXPECT_EQ(answers, (std::set<std::string>{"", "playing", "paused", "stopped"}));
    }

    lf::testing::TempDir dir_;
    NativeFiles files_;
    VirtualClock clock_, headlessClock_;
    core::SoundModel headless_{headlessClock_, files_};
};

TEST_F(Win32SoundWithoutOutput, TheWholeServiceKeepsTheHeadlessSoundsTime) {
    Win32Sound sound(clock_, files_);
    EXPECT_FALSE(sound.HasDevice());
    ExpectAnswersAsTheHeadlessSound(sound);
}

// Through MCI, each alias whose device has no output (or that MCI cannot open) is timed instead.
TEST_F(Win32SoundWithoutOutput, AliasesMciCannotSoundAreTimedOneByOne) {
    Win32Sound sound(clock_, files_, true);
    ASSERT_TRUE(sound.HasDevice());
    ExpectAnswersAsTheHeadlessSound(sound);
}

}  // namespace
}  // namespace lf::platform
