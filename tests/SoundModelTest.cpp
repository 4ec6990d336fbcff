/*
 * Tests which files an open command binds to an alias and how long a bound sound counts as
 * playing. Nothing is heard: the model measures time on a virtual clock against a length read from
 * the file, told by a player or guessed, so advancing the clock is what ends a sound. The first
 * tests send command texts about small files in a temporary directory. The later ones hand byte
 * strings straight to SoundLengthOf and check whether they are playable, how long they last and
 * whether that length is a guess.
 */
#include <gtest/gtest.h>

#include "NonRegularFiles.h"
#include "SoundFixtures.h"
#include "core/SoundLength.h"
#include "core/SoundModel.h"
#include "platform/headless/VirtualClock.h"
#include "support/NativePlatform.h"

namespace lf::core {
namespace {

using lf::testing::Be;
using lf::testing::EndOfTrack;
using lf::testing::Le;
using lf::testing::NoteOn;
using lf::testing::OggPage;
using lf::testing::Smf;
using lf::testing::Tempo;
using lf::testing::Track;
using lf::testing::Vlq;

// GoogleTest builds a new fixture for each test, so files, time and bound aliases do not carry
// over from one to the next.
class SoundModelTest : public ::testing::Test {
protected:
    SoundModelTest() {
        lf::testing::WriteFile(dir_ / "Half.wav", lf::testing::WavTone(500));
        lf::testing::WriteFile(dir_ / "long.wav", lf::testing::WavTone(2000));
        lf::testing::WriteFile(dir_ / "tune.mid", lf::testing::MidiNote(1500));
        // A RIFF header with no chunk after it. The length 12 is spelled out because the bytes
        // include zeros, at which a plain C string would end.
        lf::testing::WriteFile(dir_ / "broken.wav", std::string("RIFF\x04\x00\x00\x00WAVE", 12));
    }
    // The path is quoted because a blank in the directory's name would otherwise end the file
    // name.
    std::string Open(const std::string& file, const std::string& alias) {
        return sound_.Send("open \"" + (dir_ / file).string() + "\" alias " + alias);
    }
    std::string Status(const std::string& alias) { return sound_.Send("status " + alias + " mode"); }

    lf::testing::TempDir dir_;
    platform::VirtualClock clock_;
    platform::NativeFiles files_;
    // Must stay below clock_ and files_: members are built in the order of their declaration, and
    // the model is given both.
    SoundModel sound_{clock_, files_};
};

// The commands' rules are in the table of sound cases (SoundCases.h, run by SoundPlaybackTest);
// here what only the model has: which files bind, and the lengths it keeps.

TEST_F(SoundModelTest, MissingOrUnplayableFilesBindNothing) {
    Open("absent.wav", "A");
    Open("broken.wav", "B");
    // A failed open gives no error reply, so IsBound is what tells it from one that worked.
    for (const char* alias : {"A", "B", "Never"}) EXPECT_FALSE(sound_.IsBound(alias)) << alias;
    Open("Half.wav", "C");
    EXPECT_TRUE(sound_.IsBound("c"));
}

TEST_F(SoundModelTest, FilesThatAreNoSoundOrNoRegularFileBindNothing) {
    // The name says MIDI but the content does not, and the content decides.
    lf::testing::WriteFile(dir_ / "text.mid", "not a sound at all");
    lf::testing::WriteFile(dir_ / "tagged.mp3", "ID3\x03 frames follow");
    std::vector<std::string> unplayable = {(dir_ / "text.mid").string()};
    for (const lf::testing::NonRegularFile& odd : lf::testing::MakeNonRegularFiles(dir_))
        unplayable.push_back(odd.path.string());
    int n = 0;
    for (const std::string& path : unplayable) {
        SCOPED_TRACE(path);
        // A fresh alias for each path, since an alias already open keeps its earlier file and
        // would answer for the wrong one.
        const std::string alias = "A" + std::to_string(n++);
        sound_.Send("open \"" + path + "\" alias " + alias);
        EXPECT_FALSE(sound_.IsBound(alias));
    }
    Open("tagged.mp3", "BGM_Game");  // a format the window plays, of a length not read here
    sound_.Send("play BGM_Game from 0");
    clock_.Advance(FallbackSoundMs);
    // An unbound alias would give an empty reply, so "stopped" also shows that the file was bound
    // and that its guessed length has just run out.
    EXPECT_EQ(Status("BGM_Game"), "stopped");
}

TEST_F(SoundModelTest, APlayersLengthReplacesOnlyAGuessedOneAndOnlyASensibleOne) {
    lf::testing::WriteFile(dir_ / "tone.aiff", lf::testing::AiffTone(300));
    Open("tone.aiff", "Guessed");
    Open("tone.aiff", "Absurd");
    Open("long.wav", "Read");
    // The AIFF files have a guessed length, which 300 may replace and -5 may not. The 2000 ms of
    // long.wav were read from the file, so 100 is ignored, and a length for an unbound alias must
    // not bind it.
    sound_.TakePlayersLength("GUESSED", 300);  // aliases ignore letter case
    sound_.TakePlayersLength("Absurd", -5);
    sound_.TakePlayersLength("Read", 100);
    sound_.TakePlayersLength("Unbound", 100);
    EXPECT_FALSE(sound_.IsBound("Unbound"));
    for (const char* alias : {"Guessed", "Absurd", "Read"}) sound_.Send(std::string("play ") + alias + " from 0");
    clock_.Advance(300);
    EXPECT_EQ(Status("Guessed"), "stopped");
    EXPECT_EQ(Status("Absurd"), "playing");
    // With a fallback of one second the clock now stands at 1000 ms: the refused -5 left "Absurd"
    // its guess, and "Read" has another 1000 to go.
    clock_.Advance(FallbackSoundMs - 300);
    EXPECT_EQ(Status("Absurd"), "stopped");
    EXPECT_EQ(Status("Read"), "playing");
    clock_.Advance(1000);
    EXPECT_EQ(Status("Read"), "stopped");
}

TEST_F(SoundModelTest, FileNamesAreFoundWhateverTheirCaseAndSeparators) {
    // Every separator of the path is turned round as well, so the directories must be found too,
    // not just the file in another letter case.
    std::string path = dir_ / "HALF.WAV";
    for (char& c : path)
        if (c == '/') c = '\\';
    sound_.Send("open \"" + path + "\" alias A");
    EXPECT_TRUE(sound_.IsBound("A"));
}

// `ms` is compared where `playable` is true; for the other cases the 0 is a filler.
struct LengthCase {
    const char* name;
    std::string bytes;
    bool playable;
    int64_t ms;
};

TEST(SoundLength, ReadsTheLengthOfEachFormat) {
    const std::string vorbisId =
        std::string("\x01vorbis", 7) + Le(0, 4) + "\x01" + Le(44100, 4) + std::string(12, '\0');
    // The 312 is the count of samples to skip at the start. Opus positions count 48000 a second,
    // so the last page's 48312 gives (48312 - 312) / 48000, or 1000 ms.
    const std::string opusHead =
        "OpusHead" + std::string("\x01\x02", 2) + Le(312, 2) + Le(48000, 4) + std::string(3, '\0');
    // One quarter note: 480 ticks at a division of 480, which is 500 ms at the default tempo of
    // 500000 microseconds.
    const std::string notes = NoteOn(0, 60, 100) + NoteOn(480, 60, 0);
    // The first tone has 8268 samples at 11025 Hz, 749.93 ms, so lengths are rounded, not cut. The
    // shortened WAV keeps 8000 data bytes, 4000 samples, and counts those instead of the size its
    // header claims. The tempo change gives 960 ticks at 500000 and 960 at 250000: 1000 + 500 ms.
    // In format 1 the first track's tempo rules the second track; in format 2 the tracks add up.
    // Division 0xE728 means 25 frames of 40 ticks, one tick a millisecond. The cut event lacks its
    // last byte, so its 480 ticks do not count.
    const LengthCase cases[] = {
        {"wav", lf::testing::WavTone(750, 11025), true, 750},
        {"wav without format", "RIFF" + Le(12, 4) + "WAVEdata" + Le(4, 4) + "abcd", false, 0},
        {"wav cut short", lf::testing::WavTone(1000).substr(0, 44 + 8000), true, 500},
        {"midi at the default tempo", Smf(0, 480, {Track(notes + EndOfTrack(0))}), true, 500},
        {"midi with a tempo change",
         Smf(0, 480,
             {Track(Tempo(0, 500000) + NoteOn(0, 60, 100) + Tempo(960, 250000) + NoteOn(960, 60, 0) + EndOfTrack(0))}),
         true, 1500},
        {"midi tempo track and a longer note track",
         Smf(1, 480, {Track(Tempo(0, 1000000) + EndOfTrack(0)), Track(notes + EndOfTrack(480))}), true, 2000},
        {"midi patterns played in turn", Smf(2, 480, {Track(notes + EndOfTrack(0)), Track(notes + EndOfTrack(0))}),
         true, 1000},
        {"midi in time code", Smf(0, 0xE728, {Track(NoteOn(0, 60, 100) + NoteOn(1500, 60, 0) + EndOfTrack(0))}), true,
         1500},
        {"midi cut inside an event", Smf(0, 480, {Track(notes + EndOfTrack(0))}).substr(0, 14 + 8 + 4 + 3 + 1), true,
         0},
        {"midi without tracks", Smf(0, 480, {}), false, 0},
        {"midi of no division", Smf(0, 0, {Track(EndOfTrack(0))}), false, 0},
        {"rmid", "RIFF" + Le(0, 4) + "RMIDdata" + Le(0, 4) + Smf(0, 480, {Track(notes + EndOfTrack(0))}), true, 500},
        {"ogg vorbis", OggPage(0, vorbisId) + OggPage(88200, "x"), true, 2000},
        {"ogg opus", OggPage(0, opusHead) + OggPage(48000 + 312, "x"), true, 1000},
        {"unknown format", "ID3\x03 something else", true, FallbackSoundMs},
        {"empty", "", false, 0},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundLength length = SoundLengthOf(c.bytes);
        EXPECT_EQ(length.playable, c.playable);
        EXPECT_EQ(length.guessed, std::string(c.name) == "unknown format");
        if (c.playable) {
            EXPECT_EQ(length.ms, c.ms);
        }
    }
}

TEST(SoundLength, NonsenseInAHeaderIsNotPlayable) {
    auto vorbisAt = [](uint32_t rate) {
        return std::string("\x01vorbis", 7) + Le(0, 4) + "\x01" + Le(rate, 4) + std::string(12, '\0');
    };
    // One byte a second: a day of it is more than any game's sound.
    std::string slowFormat = Le(1, 2) + Le(1, 2) + Le(1, 4) + Le(1, 4) + Le(1, 2) + Le(8, 2);
    // The 90000 bytes are really there, because a WAV counts the data present and not the size
    // claimed. At one byte a second they last 25 hours.
    std::string slowWave =
        "RIFF" + Le(0, 4) + "WAVEfmt " + Le(16, 4) + slowFormat + "data" + Le(90000, 4) + std::string(90000, '\x80');
    // These headers lead to a division by zero, a negative position or a product too large for 64
    // bits: 2^62 samples at 1 Hz overflow once turned into milliseconds. A granule of -1 is
    // different: in Ogg it marks a page on which no packet ends, so the earlier page's 0 stands
    // and the file is playable. The MIDI case has 268435455 ticks of nearly 17 seconds, more than
    // 140 years.
    const LengthCase cases[] = {
        {"ogg vorbis at 0 Hz", OggPage(0, vorbisAt(0)) + OggPage(88200, "x"), false, 0},
        {"ogg with a negative granule", OggPage(0, vorbisAt(44100)) + OggPage(uint64_t{1} << 63, "x"), false, 0},
        {"ogg with the granule -2", OggPage(0, vorbisAt(44100)) + OggPage(~uint64_t{1}, "x"), false, 0},
        {"ogg of centuries", OggPage(0, vorbisAt(1)) + OggPage(uint64_t{1} << 62, "x"), false, 0},
        {"ogg ending on no packet", OggPage(0, vorbisAt(44100)) + OggPage(~uint64_t{0}, "x"), true, 0},
        {"wav of a day and more", slowWave, false, 0},
        {"midi of years", Smf(0, 1, {Track(Tempo(0, 0xFFFFFF) + NoteOn(0x0FFFFFFF, 60, 0) + EndOfTrack(0))}), false, 0},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundLength length = SoundLengthOf(c.bytes);
        EXPECT_EQ(length.playable, c.playable);
        // Holds for the rejected files too: a refused length must not come back negative.
        EXPECT_GE(length.ms, 0);
        if (c.playable) {
            EXPECT_EQ(length.ms, c.ms);
        }
    }
}

TEST(SoundLength, OnlyTheFormatsTheWindowPlaysGetTheFallbackLength) {
    // Puts a tag at an exact offset behind zero bytes, with a few bytes after it so that the file
    // does not end on the tag.
    auto at = [](size_t offset, const std::string& magic) { return std::string(offset, '\0') + magic + "...."; };
    // A tag counts at its own offset alone: "M.K." is found at 1080 and refused at 1079. In the
    // MPEG headers the second byte carries the layer: 0xFB says layer III, while 0xF9 has both
    // layer bits clear, the reserved value.
    const LengthCase cases[] = {
        {"flac", "fLaC" + std::string(30, '\0'), true, FallbackSoundMs},
        {"aiff", "FORM" + Le(4, 4) + "AIFF", true, FallbackSoundMs},
        {"creative voice", "Creative Voice File\x1a\x1a\x00", true, FallbackSoundMs},
        {"mp3 frame", "\xFF\xFB\x90\x00" + std::string(100, '\0'), true, FallbackSoundMs},
        {"xm module", "Extended Module: tune", true, FallbackSoundMs},
        {"it module", "IMPMtune", true, FallbackSoundMs},
        {"s3m module", at(44, "SCRM"), true, FallbackSoundMs},
        {"protracker module", at(1080, "M.K."), true, FallbackSoundMs},
        {"eight-channel module", at(1080, "8CHN"), true, FallbackSoundMs},
        {"text", "not a sound at all", false, 0},
        {"a picture", "\x89PNG\r\n\x1a\n" + std::string(40, '\0'), false, 0},
        {"a tag at the wrong place", at(1079, "M.K."), false, 0},
        {"mpeg sync of the reserved layer", "\xFF\xF9\x90\x00", false, 0},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundLength length = SoundLengthOf(c.bytes);
        EXPECT_EQ(length.playable, c.playable);
        EXPECT_EQ(length.guessed, c.playable);  // no length read: guessed
        if (c.playable) {
            EXPECT_EQ(length.ms, c.ms);
        }
    }
}

}  // namespace
}  // namespace lf::core
