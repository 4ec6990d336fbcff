// The SDL_mixer sound player on SDL's disk audio driver: what it mixes lands in a file. The table
// of sound cases (SoundCases.h) runs through it; the replies stay the model's.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "NonRegularFiles.h"
#include "SoundCases.h"
#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixFiles.h"
#include "platform/sdl/SdlSound.h"

namespace lf::platform {
namespace {

// SDL's disk audio driver, writing into the test's own directory.
class DiskAudio {
protected:
    DiskAudio() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
    }
    ~DiskAudio() {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }

    lf::testing::TempDir dir_;
    PosixFiles files_;
};

class SdlSoundCases : public DiskAudio, public ::testing::TestWithParam<lf::testing::SoundCase> {};

TEST_P(SdlSoundCases, OnSdlMixer) {
    lf::testing::WriteSoundCaseFiles(dir_.path());
    SdlSound sdl;
    ASSERT_TRUE(sdl.HasDevice());
    lf::testing::RecordingPlayer player(&sdl);
    VirtualClock clock;
    core::SoundPlayback sound(clock, files_, &player);
    lf::testing::RunSoundCase(GetParam(), sound, clock, dir_.path(), files_);
    EXPECT_EQ(player.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Sound, SdlSoundCases, ::testing::ValuesIn(lf::testing::SoundCases()),
                         lf::testing::SoundCaseName);

class SdlSoundTest : public DiskAudio, public ::testing::Test {
protected:
    SdlSoundTest() {
        lf::testing::WriteFile(dir_ / "tone.wav", lf::testing::WavTone(300));
        lf::testing::WriteFile(dir_ / "tone.aiff", lf::testing::AiffTone(300));
        lf::testing::WriteFile(dir_ / "note.mid", lf::testing::MidiNote(300));
        lf::testing::WriteFile(dir_ / "second.mid", lf::testing::MidiNote(300));
    }
    static std::string Open(SoundService& sound, const std::string& path, const std::string& alias) {
        return sound.Send("open \"" + path + "\" alias " + alias);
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
};

TEST_F(SdlSoundTest, AWaveAndAMidiFileBothReachTheDevice) {
    for (const char* file : {"tone.wav", "note.mid"}) {
        SCOPED_TRACE(file);
        {
            SdlSound sdl;
            ASSERT_TRUE(sdl.HasDevice());
            PosixClock clock;
            core::SoundPlayback sound(clock, files_, &sdl);
            Open(sound, dir_ / file, "A");
            sound.Send("play A from 0");
            EXPECT_EQ(sound.Send("status A mode"), "playing");
            for (int i = 0; i < 100 && sound.Send("status A mode") == "playing"; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(sound.Send("status A mode"), "stopped");
        }  // closing the device finishes the file
        EXPECT_GT(Loudest(), 1000);
    }
}

TEST_F(SdlSoundTest, NothingPlayedLeavesTheDeviceSilent) {
    {
        SdlSound sdl;
        VirtualClock clock;
        core::SoundPlayback sound(clock, files_, &sdl);
        Open(sound, dir_ / "tone.wav", "A");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(Loudest(), 0);
}

TEST_F(SdlSoundTest, ALengthTheModelGuessesIsTheDecodedOne) {
    SdlSound sdl;
    VirtualClock clock;
    core::SoundPlayback sound(clock, files_, &sdl);
    Open(sound, dir_ / "tone.aiff", "BGM_Game");  // the model alone would give it a second
    sound.Send("play BGM_Game from 0");
    clock.Advance(290);
    EXPECT_EQ(sound.Send("status BGM_Game mode"), "playing");
    clock.Advance(20);
    EXPECT_EQ(sound.Send("status BGM_Game mode"), "stopped");
}

TEST_F(SdlSoundTest, ASecondMusicAliasTakesTheStreamAndTheFirstLeavesItAlone) {
    SdlSound sdl;
    VirtualClock clock;
    core::SoundPlayback sound(clock, files_, &sdl);
    Open(sound, dir_ / "note.mid", "BGM_Game");
    Open(sound, dir_ / "second.mid", "SFX_Clear");
    sound.Send("play BGM_Game from 0");
    sound.Send("play SFX_Clear from 0");
    sound.Send("pause BGM_Game");  // its music is cut off already: SFX_Clear's plays on
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    sound.Send("stop BGM_Game");
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    sound.Send("pause SFX_Clear");
    EXPECT_EQ(Mix_PausedMusic(), 1);
    sound.Send("close SFX_Clear");
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

// MIDI music opened before the window's first picture loads once that picture is up, on a thread
// of its own, or when a command first names it: either way it reaches the device as a music loaded
// at its open, and one closed unplayed is freed.
TEST_F(SdlSoundTest, MusicOpenedBeforeTheFirstPictureReachesTheDeviceOnceLoaded) {
    for (const bool pictureShown : {false, true}) {
        SCOPED_TRACE(pictureShown ? "loaded after the first picture" : "loaded when first named");
        {
            SdlSound sdl;
            ASSERT_TRUE(sdl.HasDevice());
            PosixClock clock;
            core::SoundPlayback sound(clock, files_, &sdl);
            Open(sound, dir_ / "note.mid", "BGM_Game");
            Open(sound, dir_ / "second.mid", "SFX_Clear");  // closed before anything takes it
            if (pictureShown) sdl.LoadDeferredMusic();
            Open(sound, dir_ / "second.mid", "SFX_Enemy");  // after the loads started, if they did
            sound.Send("close SFX_Clear");
            sound.Send("play BGM_Game from 0");
            EXPECT_EQ(Mix_PlayingMusic(), 1);
            for (int i = 0; i < 100 && sound.Send("status BGM_Game mode") == "playing"; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sound.Send("play SFX_Enemy from 0");
            EXPECT_EQ(Mix_PlayingMusic(), 1) << "music opened after the first picture plays too";
            sound.Send("close all");
            EXPECT_EQ(Mix_PlayingMusic(), 0);
        }  // closing the device finishes the file
        EXPECT_GT(Loudest(), 1000) << "the music reached the device";
    }
}

TEST_F(SdlSoundTest, FilesThatAreNoRegularFileBindNothingWithoutWaiting) {
    SdlSound sdl;
    PosixClock clock;
    core::SoundPlayback sound(clock, files_, &sdl);
    for (const lf::testing::NonRegularFile& odd : lf::testing::MakeNonRegularFiles(dir_)) {
        SCOPED_TRACE(odd.kind);
        Open(sound, odd.path, "BGM_Game");
        sound.Send("play BGM_Game from 0");
        EXPECT_EQ(sound.Send("status BGM_Game mode"), "");
    }
}

TEST_F(SdlSoundTest, WithoutADeviceNothingLoads) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlSound sdl;
    EXPECT_FALSE(sdl.HasDevice());
    EXPECT_FALSE(sdl.Load("a", core::SoundFile{dir_ / "tone.wav", lf::testing::WavTone(300), false}).loaded);
}

}  // namespace
}  // namespace lf::platform
