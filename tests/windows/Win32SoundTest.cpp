// The MCI sound player: the command texts it sends, and the table of sound cases through it, whose
// replies stay the model's on a machine without an output device (Wine without a sound driver).
#include <gtest/gtest.h>

#include <string>

#include "SoundCases.h"
#include "core/SoundCommand.h"
#include "core/SoundPlayback.h"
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
    // Slashes become backslashes while the path keeps its letter case; the alias goes to lower
    // case. An empty type leaves out the type clause, "notify" is dropped, and "resume" is sent as
    // "play". A command without its alias or with an unsupported verb gives an empty text.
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
        // The path and the device type are passed in beside the parsed command, so the file named
        // in the command and the file handed to MCI can be spelled differently.
        EXPECT_EQ(MciCommandText(core::ParseSoundCommand(c.command), c.path, c.type), c.expected);
    }
}

TEST(MciDeviceType, TheFilesOwnBytesChooseTheDevice) {
    struct Case {
        std::string head;
        const char* type;
    };
    // Heads with NUL bytes carry an explicit length, as the literal would otherwise end at the
    // first NUL. RIFF alone does not decide: the form type after the size does, so RMID goes to
    // the sequencer. A head cut short, "MTh", or an empty one gives no type.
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

// The table of sound cases through MCI. Under Wine without a sound driver no device has an
// output: the player then loads nothing and every reply is the model's alone; driven without that
// check, MCI opens each alias all the same and gets every call.
class Win32SoundCases : public ::testing::TestWithParam<lf::testing::SoundCase> {
protected:
    Win32SoundCases() { lf::testing::WriteSoundCaseFiles(dir_.path()); }
    void Run(lf::testing::RecordingPlayer& player) {
        core::SoundPlayback sound(clock_, files_, &player);
        lf::testing::RunSoundCase(GetParam(), sound, clock_, dir_.path(), files_);
    }

    lf::testing::TempDir dir_;
    NativeFiles files_;
    VirtualClock clock_;
};

TEST_P(Win32SoundCases, OnMciDrivenWithoutOutput) {
    Win32Sound mci(false);
    lf::testing::RecordingPlayer player(&mci);
    Run(player);
    EXPECT_EQ(player.calls, GetParam().calls);
}

TEST_P(Win32SoundCases, OnMciWhereNothingHasOutput) {
    if (SystemHasSoundOutput()) GTEST_SKIP() << "this machine has a sound device";
    Win32Sound mci;
    lf::testing::RecordingPlayer player(&mci);
    Run(player);
    for (const std::string& call : player.calls) EXPECT_EQ(call.rfind("load ", 0), 0u) << call;
}

INSTANTIATE_TEST_SUITE_P(Sound, Win32SoundCases, ::testing::ValuesIn(lf::testing::SoundCases()),
                         lf::testing::SoundCaseName);

TEST(Win32Sound, AnOpenFileTellsItsLengthAndAMissingOneLoadsNothing) {
    lf::testing::TempDir dir;
    lf::testing::WriteFile(dir / "Half.wav", lf::testing::WavTone(500));
    Win32Sound mci(false);
    const std::string wave = lf::testing::WavTone(500);
    const core::SoundPlayer::LoadResult loaded =
        mci.Load("a", core::SoundFile{(dir / "Half.wav").string(), wave, false});
    EXPECT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.lengthMs, std::optional<int64_t>(500));
    EXPECT_FALSE(mci.Load("b", core::SoundFile{(dir / "missing.wav").string(), wave, false}).loaded);
}

}  // namespace
}  // namespace lf::platform
