// Bounded reads: the file service's read up to a size and of a byte range, and each kind of file
// other than the game file, which over its bound reads as one that cannot be read. Large files are
// sparse, so the cases cost no disk and, when the bounds hold, no memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "SoundFixtures.h"
#include "core/FileBounds.h"
#include "core/LineReader.h"
#include "core/SoundLength.h"
#include "platform/image/ImageHeader.h"
#include "platform/memory/MemoryFiles.h"
#include "save/SaveCodec.h"
#include "save/SaveWriter.h"
#include "shell/KeyScript.h"
#include "shell/ProgramSettings.h"
#include "shell/Recording.h"
#include "shell/Settings.h"
#include "support/EngineFixture.h"
#include "support/NativePlatform.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::Be;

// `bytes`, then zeros up to `size` (a hole, where the file system has them).
void PutSparse(const fs::path& path, const std::string& bytes, uint64_t size) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before it is resized.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // The larger size wins, so the bytes are never cut off; a `size` of 0 writes just the bytes.
    fs::resize_file(path, std::max<uint64_t>(size, bytes.size()));
}

struct ReadCase {
    const char* name;
    std::string bytes;
    uint64_t size;  // the file's size, zero-filled past `bytes`
    // ReadFileUpTo(maxBytes) and ReadFileRange(offset, length)
    uint64_t maxBytes;
    // No value when the file is larger than maxBytes: the read gives the whole file or nothing,
    // never a part.
    std::optional<std::string> upTo;
    uint64_t offset;
    size_t length;
    // Cut at the end of the file: 10 bytes asked for at offset 5 of 7 give "fg", and an offset
    // past the end gives an empty string, not a missing value.
    std::optional<std::string> range;
};

// GoogleTest finds this through the type's namespace and prints the name for a parameter, in place
// of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// 2 GiB is 2147483648, one more than a signed 32-bit number holds, so a size or offset kept in one
// would fail here.
const uint64_t TwoGiB = 2048 * core::MiB;

const ReadCase ReadCases[] = {
    {"Empty", "", 0, 0, "", 0, 4, ""},
    {"NoBoundAtAll", "abc", 3, UINT64_MAX, "abc", 0, 3, "abc"},
    {"AtTheBound", "abcdefg", 7, 7, "abcdefg", 2, 3, "cde"},
    {"OneByteOver", "abcdefg", 7, 6, std::nullopt, 5, 10, "fg"},
    {"RangePastTheEnd", "abc", 3, 100, "abc", 4, 2, ""},
    {"SparseTwoGiB", "head", TwoGiB, core::MiB, std::nullopt, TwoGiB - 2, 8, std::string(2, '\0')},
};

struct FileServiceBounds : ::testing::TestWithParam<ReadCase> {
    lf::testing::TempDir dir;
};

TEST_P(FileServiceBounds, PosixAndMemoryFilesReadNoMoreThanAsked) {
    const ReadCase& c = GetParam();
    const fs::path path = dir.path() / "file";
    PutSparse(path, c.bytes, c.size);
    platform::NativeFiles native;
    EXPECT_EQ(native.ReadFileUpTo(path.string(), c.maxBytes), c.upTo);
    EXPECT_EQ(native.ReadFileRange(path.string(), c.offset, c.length), c.range);
    if (c.size > core::MiB) return;  // memory files hold every byte
    platform::MemoryFiles memory;
    // The subtraction is unsigned, so a case's size must be at least the length of its bytes.
    memory.Put("/file", c.bytes + std::string(c.size - c.bytes.size(), '\0'));
    EXPECT_EQ(memory.ReadFileUpTo("/file", c.maxBytes), c.upTo);
    EXPECT_EQ(memory.ReadFileRange("/file", c.offset, c.length), c.range);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileServiceBounds, ::testing::ValuesIn(ReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(FileServiceBounds, MissingFilesAndFoldersReadAsNothing) {
    lf::testing::TempDir dir;
    platform::NativeFiles files;
    // A folder is there but has no bytes to read. Both paths must give no value, unlike an empty
    // file, which gives an empty string.
    for (const fs::path& path : {dir.path() / "missing", dir.path()}) {
        EXPECT_FALSE(files.ReadFileUpTo(path.string(), 100));
        EXPECT_FALSE(files.ReadFileRange(path.string(), 0, 100));
    }
}

// Each kind over its bound is read as a file that cannot be read; at its bound it is still read.
struct KindCase {
    const char* name;
    uint64_t bound;
    std::string start;  // a valid file's bytes, zero-filled up to the size
    // Where the file goes, and whether it was read.
    std::string (*path)(lf::testing::EngineFixture&);
    // A plain function pointer: the lambdas below capture nothing and get the fixture as an
    // argument, since the table is built before a fixture exists.
    bool (*read)(lf::testing::EngineFixture&, const std::string& path);
    bool readAtBound = true;  // false where a file at the bound is too large for a unit test to read
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

const KindCase KindCases[] = {
    {"Settings", core::MaxSettingsBytes, "#FALSE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n",
     [](lf::testing::EngineFixture& f) { return shell::SettingsPath(f.e); },
     [](lf::testing::EngineFixture& f, const std::string&) {
         // Success alone is not enough: SoundOn must also have come out false, as the text sets
         // it.
         return shell::ReadSettings(f.e) && !f.e.Settings.SoundOn;
     }},
    {"ProgramSettings", core::MaxProgramSettingsBytes, "[sound]\nvolume=4\n",
     [](lf::testing::EngineFixture& f) { return (f.dir / "system" / "leapforge.ini").string(); },
     [](lf::testing::EngineFixture& f, const std::string&) {
         platform::NativeFiles files;
         // This reader returns settings even when it could not read the file, so only the volume
         // of 4 from the text tells that it was read.
         return shell::ReadProgramSettings(files, (f.dir / "system").string()).volume == 4;
     }},
    {"Recording", core::MaxRecordingBytes, "# leapforge recording\n# seed 1\n",
     [](lf::testing::EngineFixture& f) { return (f.dir / "run.rec").string(); },
     [](lf::testing::EngineFixture&, const std::string& path) {
         platform::NativeFiles files;
         shell::Options invocation;
         invocation.replayFile = path;
         try {
             shell::OptionsForReplay(invocation, files);
         } catch (const std::exception& error) {  // a damaged recording was read
             // The zeros after the header can make the recording damaged, so an error is
             // acceptable here; only the message about a file that cannot be read counts as not
             // read.
             return std::string(error.what()).find("cannot read the recording") == std::string::npos;
         }
         return true;
     },
     false},
    {"Tileset", core::MaxTilesetBytes, "\x89PNG\r\n\x1a\n" + Be(13, 4) + "IHDR" + Be(64, 4) + Be(32, 4),
     [](lf::testing::EngineFixture& f) { return (f.dir / "tiles.png").string(); },
     [](lf::testing::EngineFixture&, const std::string& path) {
         platform::NativeFiles files;
         // The start ends after the PNG width 64 and height 32, with no pixel data: measuring
         // needs no more.
         return platform::ReadMeasuredImage(files, path).has_value();
     },
     false},
};

struct KindBounds : ::testing::TestWithParam<KindCase>, lf::testing::EngineFixture {};

TEST_P(KindBounds, AFileOverItsBoundCannotBeRead) {
    const KindCase& c = GetParam();
    const std::string path = c.path(*this);
    // The stream does not create folders, so in a missing folder the file would not open and
    // resizing it would throw.
    fs::create_directories(fs::path(path).parent_path());
    if (c.readAtBound) {
        PutSparse(path, c.start, c.bound);
        EXPECT_TRUE(c.read(*this, path)) << "at the bound";
    }
    // Shows that the zero-filled content is accepted at a small size, so the refusal below can
    // only come from the size. For kinds not read at their bound this is the only successful read.
    PutSparse(path, c.start, 1000);
    EXPECT_TRUE(c.read(*this, path)) << "well within the bound";
    PutSparse(path, c.start, c.bound + 1);
    // The same engine has read the file before, so SoundOn may still be false; for the settings
    // the refusal has to come from ReadSettings' own result.
    EXPECT_FALSE(c.read(*this, path)) << "one byte over";
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindBounds, ::testing::ValuesIn(KindCases),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Memory files that count the bytes read through them.
class CountingFiles : public platform::MemoryFiles {
public:
    // Summed over the inputs opened from this object, which must outlive them, since each keeps a
    // reference to this field.
    uint64_t read = 0;
    std::unique_ptr<platform::InputFile> OpenInput(const std::string& path) override {
        class Counted : public platform::InputFile {
        public:
            Counted(std::unique_ptr<platform::InputFile> inner, uint64_t& read)
                : inner_(std::move(inner)), read_(read) {}
            uint64_t Size() const override { return inner_->Size(); }
            std::optional<size_t> Read(char* data, size_t size) override {
                std::optional<size_t> n = inner_->Read(data, size);
                // Counts the bytes delivered, not those asked for; a failed read adds nothing, and
                // seeking costs nothing.
                if (n) read_ += *n;
                return n;
            }
            bool SeekTo(uint64_t offset) override { return inner_->SeekTo(offset); }

        private:
            std::unique_ptr<platform::InputFile> inner_;
            uint64_t& read_;
        };
        // The class name in front calls the base version; without it the function would call
        // itself without end. A null result is passed on as null.
        std::unique_ptr<platform::InputFile> inner = MemoryFiles::OpenInput(path);
        return inner ? std::make_unique<Counted>(std::move(inner), read) : nullptr;
    }
};

TEST(TilesetBounds, AHeaderClaimingTooLargeAPictureIsRefusedBeforeTheWholeRead) {
    const std::string header = "\x89PNG\r\n\x1a\n" + Be(13, 4) + "IHDR";
    // Makes the file much longer than the header, so reading it whole would break the limit of
    // ImageHeaderBytes + 1.
    const std::string filler(4 * core::ImageHeaderBytes, '\0');
    struct Case {
        const char* name;
        std::string bytes;
        bool measured;
        uint64_t mostRead;
    } cases[] = {
        {"too wide", header + Be(platform::MaxImageSide + 1, 4) + Be(32, 4) + filler, false,
         core::ImageHeaderBytes + 1},
        {"no picture", "not a picture" + filler, false, core::ImageHeaderBytes + 1},
        {"within bounds", header + Be(64, 4) + Be(32, 4) + filler, true, UINT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingFiles files;
        files.Put("/tiles.png", c.bytes);
        std::optional<platform::MeasuredImage> image = platform::ReadMeasuredImage(files, "/tiles.png");
        EXPECT_EQ(image.has_value(), c.measured);
        if (image) {
            EXPECT_EQ(image->bytes, c.bytes);
        }
        EXPECT_LE(files.read, c.mostRead);
    }
}

// A sound's length is read from the file's header (and an Ogg file's last page) alone, and comes
// out as from the whole file.
TEST(SoundLengthBounds, OnlyTheHeaderAndTheLastPageAreRead) {
    using lf::testing::OggPage;
    using lf::testing::VorbisId;
    using lf::testing::WavHeader;
    // In the MIDI case three of these bytes lengthen a delta time without changing it: 0x80 says
    // that another byte follows and adds 0.
    const std::string far(8 * core::MiB, '\x80');
    // The lengths by hand: 8388608 bytes at 8000 a second are 1048576 ms, and 88200 samples at
    // 44100 a second are 2000 ms. In the second WAV the data chunk counts 8000 bytes, so the rest
    // of the file adds nothing. Junk after the last Ogg page makes the search go back through all
    // of it, hence the large limit; MIDI has none, as it is read whole.
    struct Case {
        const char* name;
        std::string bytes;
        int64_t ms;
        uint64_t mostRead;
    } cases[] = {
        {"wav", WavHeader(static_cast<uint32_t>(far.size())) + far, 1048576, core::SoundHeaderBytes},
        {"wav whose format follows a long chunk", WavHeader(8000, 2 * core::MiB) + far, 1000,
         core::SoundHeaderBytes + 2 * 24},
        {"ogg with its last page at the end", OggPage(0, VorbisId(44100)) + far + OggPage(88200, "x"), 2000,
         core::SoundHeaderBytes + 64 * core::KiB + 3 + 14},
        {"ogg with junk after its last page", OggPage(0, VorbisId(44100)) + OggPage(44100, "x") + far, 1000,
         far.size() + core::SoundHeaderBytes + 4 * core::KiB},
        {"midi, read whole",
         lf::testing::Smf(0, 480, {lf::testing::Track(far.substr(0, 3) + lf::testing::EndOfTrack(0))}) + far, 0,
         UINT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingFiles files;
        files.Put("/sound", c.bytes);
        const core::SoundLength length = core::SoundFileLength(files, "/sound");
        // The second way gets the whole file in memory. Both must agree, and the fixed ms keeps
        // them from being wrong together.
        const core::SoundLength whole = core::SoundLengthOf(c.bytes);
        EXPECT_TRUE(length.playable);
        EXPECT_EQ(length.ms, c.ms);
        EXPECT_EQ(length.playable, whole.playable);
        EXPECT_EQ(length.ms, whole.ms);
        EXPECT_LE(files.read, c.mostRead);
    }
}

TEST(SoundLengthBounds, SparseFilesOfGigabytesAreMeasuredWithoutReadingThem) {
    using lf::testing::OggPage;
    using lf::testing::VorbisId;
    lf::testing::TempDir dir;
    platform::NativeFiles files;
    const fs::path path = dir.path() / "sound";
    // A data chunk claiming more than there is counts what there is: 2 GiB at 192 000 bytes a second.
    const std::string header = lf::testing::WavHeader(0xFFFFFFFF, 0, 192000);
    PutSparse(path, header, TwoGiB);
    // Adding 96000, half the divisor, rounds to the nearest millisecond, about 11184810. The
    // product passes 32 bits, so it relies on the 64-bit TwoGiB.
    EXPECT_EQ(core::SoundFileLength(files, path.string()).ms, ((TwoGiB - header.size()) * 1000 + 96000) / 192000);
    // A MIDI file over its bound is no sound.
    PutSparse(path, lf::testing::MidiNote(500), core::MaxMidiBytes + 1);
    EXPECT_FALSE(core::SoundFileLength(files, path.string()).playable);
    // The same note with zeros up to 2 MiB still lasts 500 ms, so it was the size that refused the
    // file above.
    PutSparse(path, lf::testing::MidiNote(500), 2 * core::MiB);
    EXPECT_EQ(core::SoundFileLength(files, path.string()).ms, 500);
}

TEST(LineReader, GivesTheLinesGetlineGivesAndStopsAtTheBound) {
    struct Case {
        const char* name;
        std::string bytes;
        // Counts a line's bytes without its newline: "abc" and a newline fit a bound of 3.
        size_t bound;
        std::vector<std::string> lines;
        core::LineReader::Step last;
        int lastLine;
    } cases[] = {
        {"empty", "", 10, {}, core::LineReader::Step::End, 0},
        {"no final newline", "a\r\n\nbc", 10, {"a\r", "", "bc"}, core::LineReader::Step::End, 3},
        {"final newline", "a\nb\n", 10, {"a", "b"}, core::LineReader::Step::End, 2},
        {"a line at the bound", "abc\n", 3, {"abc"}, core::LineReader::Step::End, 1},
        {"a line past the bound", "abc\nabcd\nx\n", 3, {"abc"}, core::LineReader::Step::TooLong, 2},
        {"a last line past the bound", "abcd", 3, {}, core::LineReader::Step::TooLong, 1},
        {"lines across many pieces",
         std::string(200000, 'x') + "\n" + std::string(70000, 'y'),
         200000,
         {std::string(200000, 'x'), std::string(70000, 'y')},
         core::LineReader::Step::End,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::detail::WholeInputFile input(c.bytes);
        core::LineReader reader(input, c.bound);
        std::vector<std::string> lines;
        std::string line;
        core::LineReader::Step step;
        while ((step = reader.Next(line)) == core::LineReader::Step::Line) lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(step, c.last);
        EXPECT_EQ(reader.LineNumber(), c.lastLine);
        // getline has no bound, so the comparison needs one that no line can pass. The cases with
        // a bound below the file's size, such as 4 bytes with a bound of 3, rest on the listed
        // lines.
        if (c.last == core::LineReader::Step::End && c.bound >= c.bytes.size()) {
            std::istringstream in(c.bytes);
            std::vector<std::string> byGetline;
            while (std::getline(in, line)) byGetline.push_back(line);
            EXPECT_EQ(lines, byGetline);
        }
    }
}

// Key scripts and recordings are streamed: read as their text parses, and refused for a line
// over the bound or a file over theirs.
TEST(KeyScriptFiles, AreReadAsTheirTextAndRefusedOverTheirBounds) {
    lf::testing::TempDir dir;
    platform::NativeFiles files;
    const std::string path = (dir.path() / "keys.txt").string();
    const std::string recording = "# leapforge recording\r\n# seed 7\n3 Space down\n# turns 10\n5 Space up";
    PutSparse(path, recording, 0);
    std::istringstream text(recording);
    const shell::Recording parsed = shell::ParseRecording(text);
    const shell::Recording streamed = shell::ReadRecordingFile(files, path);
    EXPECT_EQ(streamed.seed, 7u);
    EXPECT_EQ(streamed.turns, 10);
    ASSERT_EQ(streamed.events.size(), parsed.events.size());
    // A key script skips the # lines, so the same text gives it the two events alone.
    ASSERT_EQ(shell::ReadKeyScriptFile(files, path).size(), 2u);
    EXPECT_EQ(streamed.events[1].frame, 5);

    auto message = [&](auto read) {
        try {
            read();
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        return std::string("read");
    };
    PutSparse(path, "3 Space down\n" + std::string(core::MaxLineBytes + 1, ' ') + "\n", 0);
    EXPECT_EQ(message([&] { shell::ReadKeyScriptFile(files, path); }), "key script line 2: longer than 1048576 bytes");
    EXPECT_EQ(message([&] { shell::ReadRecordingFile(files, path); }), "recording line 2: longer than 1048576 bytes");
    // Here the file itself is over its bound, and the message names the path, not a line.
    PutSparse(path, "3 Space down\n", core::MaxKeyScriptBytes + 1);
    EXPECT_EQ(message([&] { shell::ReadKeyScriptFile(files, path); }), "cannot read the key script " + path);
    EXPECT_EQ(message([&] { shell::ReadRecordingFile(files, path); }), "cannot read the recording " + path);
    // A damaged event is told after the header, as when the whole text is parsed.
    PutSparse(path, "3 Space sideways\n# leapforge recording\n", 0);
    EXPECT_EQ(message([&] { shell::ReadRecordingFile(files, path); }),
              "not a leapforge recording (no header with a seed)");
}

TEST(SaveBounds, AShortRecordKeepsAnOlderFilesTailOnlyAsFarAsARecordReaches) {
    lf::testing::TempDir dir;
    platform::NativeFiles files;
    const std::string path = (dir.path() / "game.sav").string();
    const std::string record = "new record";
    struct Case {
        const char* name;
        uint64_t oldSize;
        // The larger of the record and the old file, the latter cut at MaxRecordBytes. An old size
        // of 4 still writes the 8 bytes of "old tail", and the record's 10 replace them; at 1000
        // the record is followed by 990 old bytes.
        uint64_t newSize;
    } cases[] = {
        {"shorter old file", 4, record.size()},
        {"old file within a record's reach", 1000, 1000},
        {"sparse old file of 1 GiB", 1024 * core::MiB, save::MaxRecordBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutSparse(path, "old tail", c.oldSize);
        ASSERT_FALSE(save::StoreSave(files, dir.path().string(), path, record));
        EXPECT_EQ(fs::file_size(path), c.newSize);
        EXPECT_EQ(files.ReadFileRange(path, 0, record.size()), record);
    }
}

}  // namespace
}  // namespace lf
