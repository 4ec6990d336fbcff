// F9's animated GIFs: the delays that keep the game's 40 frames a second, the encoder's palettes
// read back with our own decoder, and the recorder's temporary file and final name.
#include <gtest/gtest.h>

#include <set>

#include "chrome/GifEncoder.h"
#include "chrome/GifLzw.h"
#include "chrome/GifRecorder.h"
#include "platform/image/GifDecoder.h"
#include "platform/memory/MemoryFiles.h"
#include "shell/WriteLeftovers.h"

namespace lf::chrome {

std::string EncodingName(GifEncoding encoding) {
    return encoding == GifEncoding::OnWorkerThread ? "OnWorkerThread" : "OnCallerThread";
}

// Found by gtest's printer, so the case's ctest name holds the name and not the value's bytes.
void PrintTo(GifEncoding encoding, std::ostream* out) { *out << EncodingName(encoding); }

}  // namespace lf::chrome

namespace lf {
namespace {

using platform::DecodeGifFrames;
using platform::GifFrame;

// A picture whose pixel at (x, y) is colourOf(x, y).
template <typename Colour>
core::Surface Picture(int width, int height, Colour colourOf) {
    core::Surface picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.At(x, y) = colourOf(x, y);
    return picture;
}

class StringOutput : public platform::OutputFile {
public:
    bool Write(const std::string& bytes) override {
        text += bytes;
        return true;
    }
    std::string text;
};

// Encodes the frames with the given delays and returns the finished file's bytes.
std::string Encode(const std::vector<core::Surface>& frames, const std::vector<int>& delays) {
    StringOutput out;
    chrome::GifEncoder encoder(out, frames.front().Width(), frames.front().Height());
    EXPECT_TRUE(encoder.Ok());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(encoder.AddFrame(frames[i], delays[i]));
    EXPECT_TRUE(encoder.Finish());
    EXPECT_TRUE(chrome::PatchGlobalPalette(out.text, encoder.GlobalPalette()));
    return out.text;
}

TEST(GifCapture, DelaysAlternateSoFortyTurnsTakeOneSecond) {
    struct Case {
        int64_t start, turns;
        int delayCs;
    };
    const Case cases[] = {{0, 1, 2}, {1, 1, 3}, {2, 1, 2}, {3, 1, 3}, {1, 2, 5}, {0, 40, 100}, {39, 1, 3}};
    for (const Case& c : cases) EXPECT_EQ(chrome::GifDelayCs(c.start, c.turns), c.delayCs) << c.start << "+" << c.turns;
    // Split anyhow, the pieces of a second add up to it.
    int sum = 0;
    for (int64_t turn = 0; turn < 40; turn += 3) sum += chrome::GifDelayCs(turn, std::min<int64_t>(3, 40 - turn));
    EXPECT_EQ(sum, 100);
}

TEST(GifCapture, FramesOfFewColoursReadBackExactlyWithTheirDelays) {
    const std::vector<core::Surface> frames = {
        Picture(224, 224, [](int x, int) { return x < 112 ? 0x0000FFu : 0x00FF00u; }),
        Picture(224, 224, [](int, int y) { return y < 50 ? 0xFF0000u : 0x123456u; }),
        Picture(224, 224, [](int x, int y) { return (x + y) % 2 ? 0x0000FFu : 0xFFFFFFu; }),
    };
    const std::string bytes = Encode(frames, {2, 3, 7});
    const std::vector<GifFrame> decoded = DecodeGifFrames(bytes);
    ASSERT_EQ(decoded.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(decoded[i].picture == frames[i]) << "frame " << i;
    EXPECT_EQ(decoded[0].delayCs, 2);
    EXPECT_EQ(decoded[1].delayCs, 3);
    EXPECT_EQ(decoded[2].delayCs, 7);
    // One global table serves them all: no frame brings its own.
    EXPECT_NE(static_cast<uint8_t>(bytes[10]) & 0x80, 0);
    EXPECT_EQ(bytes.find(std::string("\x2C\0\0\0\0\xE0\0\xE0\0\x87", 10)), std::string::npos);
}

TEST(GifCapture, AFrameTheFullGlobalTableCannotTakeBringsItsOwnColours) {
    // 200 colours fill most of the global table; the next frame's 100 others do not fit in it.
    const core::Surface first = Picture(20, 10, [](int x, int y) { return static_cast<uint32_t>(y * 20 + x) * 3; });
    const core::Surface second =
        Picture(20, 5, [](int x, int y) { return 0x800000u + static_cast<uint32_t>(y * 20 + x); });
    const core::Surface secondFull = Picture(20, 10, [&](int x, int y) { return y < 5 ? second.At(x, y) : 0x800000u; });
    const std::vector<GifFrame> decoded = DecodeGifFrames(Encode({first, secondFull}, {2, 3}));
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_TRUE(decoded[0].picture == first);
    EXPECT_TRUE(decoded[1].picture == secondFull);
}

TEST(GifCapture, AFrameOfMoreThan256ColoursIsReducedToThreeThreeTwoBits) {
    const core::Surface rich = Picture(32, 32, [](int x, int y) { return static_cast<uint32_t>(x * 8 | y * 8 << 8); });
    const std::vector<GifFrame> decoded = DecodeGifFrames(Encode({rich}, {2}));
    ASSERT_EQ(decoded.size(), 1u);
    std::set<uint32_t> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t got = decoded[0].picture.At(x, y), want = rich.At(x, y);
            colours.insert(got);
            // Each channel keeps its top bits: within one step of 3 (or 2) bits.
            EXPECT_LE(std::abs(static_cast<int>(got & 0xFF) - static_cast<int>(want & 0xFF)), 36);
            EXPECT_LE(std::abs(static_cast<int>((got >> 8) & 0xFF) - static_cast<int>((want >> 8) & 0xFF)), 36);
        }
    EXPECT_LE(colours.size(), 256u);
    EXPECT_GT(colours.size(), 16u);
}

// A few colours in a scrambled order: strings stay short, so the code table fills and is cleared
// again many times within one frame.
uint32_t Scrambled(int x, int y, uint32_t colours) {
    const uint32_t index = ((static_cast<uint32_t>(y * 7919 + x) * 2654435761u) >> 13) % colours;
    return index | (index * 7 & 0xFF) << 8 | (255 - index) << 16;
}

TEST(GifCapture, CompressionSurvivesFullTablesAndLongRuns) {
    struct Case {
        const char* what;
        core::Surface picture;
    };
    const Case cases[] = {
        {"256 colours scrambled", Picture(224, 224, [](int x, int y) { return Scrambled(x, y, 256); })},
        {"3 colours scrambled", Picture(224, 224, [](int x, int y) { return Scrambled(x, y, 3); })},
        {"one colour", core::Surface(224, 224, 0x404040)},
        {"stripes", Picture(224, 224, [](int x, int) { return x % 16 < 8 ? 0xFFu : 0xFF00u; })},
        {"one pixel", core::Surface(1, 1, 0x0000FF)},
    };
    for (const Case& c : cases) {
        const std::vector<GifFrame> decoded = DecodeGifFrames(Encode({c.picture}, {2}));
        ASSERT_EQ(decoded.size(), 1u) << c.what;
        EXPECT_TRUE(decoded[0].picture == c.picture) << c.what;
    }
}

// Reads LZW image data as a decoder does, to its end code: how many indices its codes stand for,
// or -1 when the end code is missing, misread or followed by more than the last byte's padding.
int64_t IndicesBeforeTheEndCode(const std::string& data) {
    const int minCodeSize = static_cast<uint8_t>(data[0]);
    std::string bytes;
    size_t at = 1;
    for (size_t size; at < data.size() && (size = static_cast<uint8_t>(data[at])) != 0; at += size + 1)
        bytes += data.substr(at + 1, size);
    if (at + 1 != data.size()) return -1;  // the empty block ends the data
    const uint32_t clear = 1u << minCodeSize, end = clear + 1;
    std::vector<int64_t> length(4096, 1);
    int bits = minCodeSize + 1;
    uint32_t next = clear + 2;
    int64_t previous = -1, indices = 0;
    size_t bit = 0;
    while (bit + bits <= bytes.size() * 8) {
        uint32_t code = 0;
        for (int i = 0; i < bits; ++i, ++bit) code |= ((static_cast<uint8_t>(bytes[bit / 8]) >> (bit % 8)) & 1u) << i;
        if (code == end) return bytes.size() * 8 - bit < 8 ? indices : -1;
        if (code == clear) {
            bits = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code > next) return -1;
        if (previous >= 0 && next < 4096) {
            length[next] = length[static_cast<size_t>(previous)] + 1;
            if (++next == (1u << bits) && bits < 12) ++bits;
        }
        indices += length[code];
        previous = code;
    }
    return -1;
}

TEST(GifCapture, EveryLengthEndsWithTheEndCodeWhereADecoderReadsIt) {
    // The last code may fall just where the decoder widens its codes, or just before or after a
    // clear: each length ends one code further, over several orders of the indices.
    for (int order = 0; order < 4; ++order) {
        for (int length = 1; length <= 9000; length += length < 1100 ? 1 : 53) {
            std::vector<uint8_t> indices(static_cast<size_t>(length));
            for (int i = 0; i < length; ++i)
                indices[static_cast<size_t>(i)] = static_cast<uint8_t>(Scrambled(i, order, 256));
            ASSERT_EQ(IndicesBeforeTheEndCode(chrome::GifImageData(indices, 8)), length) << order << ", " << length;
        }
    }
}

TEST(GifCapture, TheImageDataEndsWithAnEndCodeAndAnEmptyBlock) {
    // Indices of 2 bits: 3-bit codes clear (4), 1, 2 and end (5); the table stays below 8 entries.
    const std::string data = chrome::GifImageData({1, 2}, 2);
    // 4 | 1 << 3 | 2 << 6 | 5 << 9 = 0b101 010 001 100 -> bytes 0x8C, 0x0A.
    EXPECT_EQ(data, std::string("\x02\x02\x8C\x0A\x00", 5));
}

// The recorder's cases run with the encoder on its worker thread and on the caller's (the page).
class GifRecording : public ::testing::TestWithParam<chrome::GifEncoding> {};

INSTANTIATE_TEST_SUITE_P(Encodings, GifRecording,
                         ::testing::Values(chrome::GifEncoding::OnWorkerThread, chrome::GifEncoding::OnCallerThread),
                         [](const ::testing::TestParamInfo<chrome::GifEncoding>& info) {
                             return chrome::EncodingName(info.param);
                         });

TEST_P(GifRecording, GetsItsNameOnlyWhenFinished) {
    platform::MemoryFiles files;
    ASSERT_TRUE(files.CreateDirectories("/shots"));
    const std::string name = "leapforge-20261218-120501-123.gif";
    const std::string temporary = chrome::GifRecordingTemporary(name);
    EXPECT_TRUE(shell::IsScreenshotLeftover(temporary));
    const core::Surface a(224, 224, 0x111111), b(224, 224, 0x222222), c(224, 224, 0x333333);
    {
        chrome::GifRecorder recorder(files, "/shots", name, 224, 224, GetParam());
        recorder.AddTurnWithoutPicture();  // before the first picture: not recorded
        recorder.AddPicture(a);
        recorder.AddPicture(b);
        recorder.AddTurnWithoutPicture();            // b lasts two turns
        recorder.AddPicture(core::Surface(10, 10));  // another size counts as a turn without a picture
        recorder.AddPicture(c);
        EXPECT_EQ(files.KindOf("/shots/" + name), platform::FileKind::Missing);
        recorder.Stop();
        recorder.Wait();
        EXPECT_TRUE(recorder.Done());
        EXPECT_TRUE(recorder.Saved());
    }
    EXPECT_EQ(files.KindOf("/shots/" + temporary), platform::FileKind::Missing);
    std::optional<std::string> bytes = files.ReadFile("/shots/" + name);
    ASSERT_TRUE(bytes);
    const std::vector<GifFrame> decoded = DecodeGifFrames(*bytes);
    ASSERT_EQ(decoded.size(), 3u);
    EXPECT_TRUE(decoded[0].picture == a);
    EXPECT_TRUE(decoded[1].picture == b);
    EXPECT_TRUE(decoded[2].picture == c);
    // Turns 0, 1-3, 4: 2, then floor(10) - floor(2.5) = 8, then floor(12.5) - 10 = 2.
    EXPECT_EQ(decoded[0].delayCs, 2);
    EXPECT_EQ(decoded[1].delayCs, 8);
    EXPECT_EQ(decoded[2].delayCs, 2);
}

TEST_P(GifRecording, WithoutPicturesLeavesNoFile) {
    platform::MemoryFiles files;
    ASSERT_TRUE(files.CreateDirectories("/shots"));
    {
        chrome::GifRecorder recorder(files, "/shots", "empty.gif", 224, 224, GetParam());
        recorder.AddTurnWithoutPicture();
    }  // finished by its destructor, as when the program quits
    const auto entries = files.ListDirectory("/shots");
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entries->empty());
}

TEST_P(GifRecording, InAMissingFolderSavesNothing) {
    platform::MemoryFiles files;
    chrome::GifRecorder recorder(files, "/nowhere", "x.gif", 224, 224, GetParam());
    recorder.AddPicture(core::Surface(224, 224, 5));
    recorder.Stop();
    recorder.Wait();
    EXPECT_TRUE(recorder.Done());
    EXPECT_FALSE(recorder.Saved());
}

}  // namespace
}  // namespace lf
