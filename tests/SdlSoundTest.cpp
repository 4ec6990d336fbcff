// The SDL_mixer sound service on SDL's disk audio driver: what it mixes lands in a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "NonRegularFiles.h"
#include "SoundFixtures.h"
#include "platform/headless/VirtualClock.h"
#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixFiles.h"
#include "platform/sdl/SdlSound.h"

namespace lf::platform {
namespace {

class SdlSoundTest : public ::testing::Test {
protected:
    SdlSoundTest() {
        lf::testing::WriteFile(dir_ / "tone.wav", lf::testing::WavTone(300));
        lf::testing::WriteFile(dir_ / "other.wav", lf::testing::WavTone(300));
        lf::testing::WriteFile(dir_ / "note.mid", lf::testing::MidiNote(300));
        lf::testing::WriteFile(dir_ / "second.mid", lf::testing::MidiNote(300));
        lf::testing::WriteFile(dir_ / "junk.wav", "not a sound at all");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
    }
    ~SdlSoundTest() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    static std::string Open(SdlSound& sound, const std::string& path, const std::string& alias) {
        return sound.Send("open \"" + path + "\" alias " + alias);
    }
    // Waits (with a generous limit) until the alias has played to its end.
    static std::string WaitForEnd(SdlSound& sound, const std::string& alias) {
        std::string status;
        for (int i = 0; i < 500; ++i) {
            status = sound.Send("status " + alias + " mode");
            if (status != "playing") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status;
    }
    // Loudest sample the device was given (16-bit stereo).
    int Loudest() const {
        std::ifstream in(dir_ / "out.raw", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int loudest = 0;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            int16_t sample = static_cast<int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  static_cast<unsigned char>(bytes[i + 1]) << 8);
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        }
        return loudest;
    }

    lf::testing::TempDir dir_;
    PosixClock clock_;
    PosixFiles files_;
};

TEST_F(SdlSoundTest, AWaveAndAMidiFileBothReachTheDevice) {
    for (const char* file : {"tone.wav", "note.mid"}) {
        SCOPED_TRACE(file);
        {
            SdlSound sound(clock_, files_);
            ASSERT_TRUE(sound.HasDevice());
            Open(sound, dir_ / file, "A");
            EXPECT_EQ(sound.Send("status A mode"), "stopped");
            sound.Send("play A from 0");
            EXPECT_EQ(sound.Send("status A mode"), "playing");
            EXPECT_EQ(WaitForEnd(sound, "A"), "stopped");
        }  // closing the device finishes the file
        EXPECT_GT(Loudest(), 1000);
    }
}

TEST_F(SdlSoundTest, NothingPlayedLeavesTheDeviceSilent) {
    {
        SdlSound sound(clock_, files_);
        Open(sound, dir_ / "tone.wav", "A");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(Loudest(), 0);
}

TEST_F(SdlSoundTest, AliasesPauseResumeAndStopOnTheirOwn) {
    SdlSound sound(clock_, files_);
    Open(sound, dir_ / "tone.wav", "SFX_Jump");
    Open(sound, dir_ / "other.wav", "SFX_Enemy");
    Open(sound, dir_ / "note.mid", "BGM_Game");
    sound.Send("play SFX_Jump from 0");
    sound.Send("play SFX_Enemy from 0");
    sound.Send("play BGM_Game from 0");
    for (const char* alias : {"SFX_Jump", "SFX_Enemy", "BGM_Game"})
        EXPECT_EQ(sound.Send(std::string("status ") + alias + " mode"), "playing") << alias;

    sound.Send("pause BGM_Game notify");
    sound.Send("pause SFX_Jump notify");
    EXPECT_EQ(sound.Send("status BGM_Game mode"), "paused");
    EXPECT_EQ(sound.Send("status SFX_Jump mode"), "paused");
    EXPECT_EQ(sound.Send("status SFX_Enemy mode"), "playing");
    sound.Send("play BGM_Game notify");
    sound.Send("play SFX_Jump notify");
    EXPECT_EQ(sound.Send("status BGM_Game mode"), "playing");
    EXPECT_EQ(sound.Send("status SFX_Jump mode"), "playing");

    sound.Send("stop SFX_Enemy notify");
    EXPECT_EQ(sound.Send("status SFX_Enemy mode"), "stopped");
    EXPECT_EQ(sound.Send("status SFX_Jump mode"), "playing");
    sound.Send("close BGM_Game");
    EXPECT_EQ(sound.Send("status BGM_Game mode"), "");
}

TEST_F(SdlSoundTest, ASecondMusicFileTakesTheMusicStream) {
    SdlSound sound(clock_, files_);
    Open(sound, dir_ / "note.mid", "BGM_Game");
    Open(sound, dir_ / "second.mid", "SFX_Clear");
    sound.Send("play BGM_Game from 0");
    sound.Send("play SFX_Clear from 0");
    EXPECT_EQ(sound.Send("status BGM_Game mode"), "stopped");
    EXPECT_EQ(sound.Send("status SFX_Clear mode"), "playing");
}

// MIDI music opened before the window's first picture loads once that picture is up, on a thread
// of its own, or when a command first names it: either way the answers are those of a music loaded
// at its open.
TEST_F(SdlSoundTest, MusicOpenedBeforeTheFirstPictureAnswersAsIfLoadedAtOnce) {
    for (const bool pictureShown : {false, true}) {
        SCOPED_TRACE(pictureShown ? "loaded after the first picture" : "loaded when first named");
        {
            SdlSound sound(clock_, files_);
            ASSERT_TRUE(sound.HasDevice());
            Open(sound, dir_ / "note.mid", "BGM_Game");
            if (pictureShown) sound.LoadDeferredMusic();
            EXPECT_EQ(sound.Send("status BGM_Game mode"), "stopped");
            sound.Send("play BGM_Game from 0");
            EXPECT_EQ(sound.Send("status BGM_Game mode"), "playing");
            EXPECT_EQ(WaitForEnd(sound, "BGM_Game"), "stopped");
        }  // closing the device finishes the file
        EXPECT_GT(Loudest(), 1000) << "the music reached the device";

        SdlSound sound(clock_, files_);
        Open(sound, dir_ / "note.mid", "BGM_Game");
        Open(sound, dir_ / "second.mid", "BGM_Game");  // the open alias keeps its first file
        Open(sound, dir_ / "second.mid", "SFX_Clear");
        Open(sound, dir_ / "note.mid", "SFX_Enemy");
        if (pictureShown) sound.LoadDeferredMusic();
        Open(sound, dir_ / "tone.wav", "SFX_Jump");
        Open(sound, dir_ / "second.mid", "SFX_Goal");  // opened after the loads started
        sound.Send("play BGM_Game from 0");
        EXPECT_EQ(sound.Send("status BGM_Game mode"), "playing");
        sound.Send("play SFX_Jump from 0");
        EXPECT_EQ(sound.Send("status SFX_Jump mode"), "playing");
        EXPECT_EQ(sound.Send("status SFX_Goal mode"), "stopped");
        sound.Send("close SFX_Clear");
        EXPECT_EQ(sound.Send("status SFX_Clear mode"), "");
        sound.Send("close all");
        for (const char* alias : {"BGM_Game", "SFX_Enemy", "SFX_Jump", "SFX_Goal"})
            EXPECT_EQ(sound.Send(std::string("status ") + alias + " mode"), "") << alias;
    }
}

TEST_F(SdlSoundTest, FilesThatAreNoRegularFileBindNothingWithoutWaiting) {
    SdlSound sound(clock_, files_);
    for (const lf::testing::NonRegularFile& odd : lf::testing::MakeNonRegularFiles(dir_)) {
        SCOPED_TRACE(odd.kind);
        Open(sound, odd.path, "BGM_Game");
        sound.Send("play BGM_Game from 0");
        EXPECT_EQ(sound.Send("status BGM_Game mode"), "");
    }
}

TEST_F(SdlSoundTest, BadFilesBindNothingAndAnOpenAliasKeepsItsFile) {
    SdlSound sound(clock_, files_);
    Open(sound, dir_ / "missing.wav", "A");
    Open(sound, dir_ / "junk.wav", "B");
    for (const char* alias : {"A", "B"}) {
        sound.Send(std::string("play ") + alias + " from 0");
        EXPECT_EQ(sound.Send(std::string("status ") + alias + " mode"), "") << alias;
    }
    Open(sound, dir_ / "tone.wav", "C");
    Open(sound, dir_ / "junk.wav", "C");
    sound.Send("play C from 0");
    EXPECT_EQ(sound.Send("status C mode"), "playing");
}

TEST_F(SdlSoundTest, WithoutADeviceItKeepsTimeSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    VirtualClock clock;
    SdlSound sound(clock, files_);
    EXPECT_FALSE(sound.HasDevice());
    Open(sound, dir_ / "tone.wav", "A");
    sound.Send("play A from 0");
    clock.Advance(299);
    EXPECT_EQ(sound.Send("status A mode"), "playing");
    clock.Advance(1);
    EXPECT_EQ(sound.Send("status A mode"), "stopped");
}

}  // namespace
}  // namespace lf::platform
