#include "core/SoundLength.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/FileBounds.h"
#include "platform/Files.h"

namespace lf::core {

namespace {

uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint64_t Le64(const std::string& b, size_t at) { return Le32(b, at) | static_cast<uint64_t>(Le32(b, at + 4)) << 32; }
uint32_t Be32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}
unsigned Be16(const std::string& b, size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at])) << 8 | static_cast<unsigned char>(b[at + 1]);
}
bool Tag(const std::string& b, size_t at, const char* tag) { return b.size() >= at + 4 && b.compare(at, 4, tag) == 0; }
bool Starts(const std::string& b, size_t at, std::string_view text) {
    return b.size() >= at + text.size() && b.compare(at, text.size(), text) == 0;
}

// A length no sound file can honestly have is a broken header, not a sound to wait for.
SoundLength Checked(uint64_t ms) {
    if (ms > static_cast<uint64_t>(MaxSoundMs)) return {};
    return {true, static_cast<int64_t>(ms)};
}
SoundLength Checked(double ms) {
    if (!(ms >= 0) || ms > static_cast<double>(MaxSoundMs)) return {};
    return {true, static_cast<int64_t>(ms + 0.5)};
}

// Up to `size` bytes of a file of `fileSize` bytes from `at` on; fewer only where the file ends,
// nothing when it cannot be read.
using ReadPiece = std::function<std::optional<std::string>(uint64_t at, size_t size)>;

// Walks the chunks' headers only: a chunk's body is read just for the format.
SoundLength Wave(uint64_t fileSize, const ReadPiece& read) {
    uint32_t byteRate = 0;
    uint64_t at = 12;
    while (at + 8 <= fileSize) {
        const std::optional<std::string> chunk = read(at, 8 + 16);
        if (!chunk || chunk->size() < 8) return {};
        uint32_t size = Le32(*chunk, 4);
        if (Tag(*chunk, 0, "fmt ") && size >= 16 && chunk->size() >= 8 + 16) {
            byteRate = Le32(*chunk, 8 + 8);
        } else if (Tag(*chunk, 0, "data")) {
            if (byteRate == 0) return {};
            // A data size beyond the file (streams written without a final size) counts what is there.
            uint64_t present = std::min<uint64_t>(size, fileSize - (at + 8));
            return Checked((present * 1000 + byteRate / 2) / byteRate);
        }
        at += 8 + static_cast<uint64_t>(size) + (size & 1);
    }
    return {};
}

// One variable-length quantity; false when it runs off the end.
bool ReadVlq(const std::string& b, size_t& at, size_t end, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end) return false;
        unsigned char c = static_cast<unsigned char>(b[at++]);
        value = value << 7 | (c & 0x7F);
        if (!(c & 0x80)) return true;
    }
    return false;
}

struct MidiTrack {
    uint64_t endTick = 0;
    std::vector<std::pair<uint64_t, uint32_t>> tempos;  // tick, microseconds per quarter note
};

// Walks one MTrk body; a truncated track ends at its last whole event.
MidiTrack ReadTrack(const std::string& b, size_t at, size_t end) {
    MidiTrack track;
    uint64_t tick = 0;
    unsigned char running = 0;
    while (at < end) {
        uint32_t delta;
        if (!ReadVlq(b, at, end, delta) || at >= end) break;
        uint64_t eventTick = tick + delta;
        unsigned char status = static_cast<unsigned char>(b[at]);
        if (status & 0x80) {
            ++at;
        } else if (running) {
            status = running;
        } else {
            break;
        }
        if (status == 0xFF) {
            if (at >= end) break;
            unsigned char type = static_cast<unsigned char>(b[at++]);
            uint32_t length;
            if (!ReadVlq(b, at, end, length) || length > end - at) break;
            tick = eventTick;
            if (type == 0x51 && length == 3) {
                uint32_t tempo = static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 16 |
                                 static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
                                 static_cast<unsigned char>(b[at + 2]);
                track.tempos.emplace_back(tick, tempo);
            }
            at += length;
            track.endTick = tick;
            if (type == 0x2F) break;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            uint32_t length;
            if (!ReadVlq(b, at, end, length) || length > end - at) break;
            at += length;
        } else {
            if (status >= 0xF0) break;  // system common messages do not belong in a file
            running = status;
            size_t dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (dataBytes > end - at) break;
            at += dataBytes;
        }
        tick = eventTick;
        track.endTick = tick;
    }
    return track;
}

// Milliseconds from tick 0 to `endTick` through a sorted tempo map (default 120 beats a minute).
double TicksToMs(uint64_t endTick, const std::map<uint64_t, uint32_t>& tempos, unsigned division) {
    double ms = 0;
    uint64_t tick = 0;
    uint32_t tempo = 500000;
    for (const auto& [at, value] : tempos) {
        if (at >= endTick) break;
        ms += static_cast<double>(at - tick) * tempo / 1000.0 / division;
        tick = at;
        tempo = value;
    }
    return ms + static_cast<double>(endTick - tick) * tempo / 1000.0 / division;
}

SoundLength Midi(const std::string& b, size_t start) {
    if (!Tag(b, start, "MThd") || b.size() < start + 14) return {};
    uint32_t headerSize = Be32(b, start + 4);
    if (headerSize < 6) return {};
    unsigned format = Be16(b, start + 8);
    unsigned division = Be16(b, start + 12);
    if (division == 0) return {};

    std::vector<MidiTrack> tracks;
    size_t at = start + 8 + headerSize;
    while (at + 8 <= b.size()) {
        uint32_t size = Be32(b, at + 4);
        size_t body = at + 8;
        size_t end = body + std::min<uint64_t>(size, b.size() - body);
        if (Tag(b, at, "MTrk")) tracks.push_back(ReadTrack(b, body, end));
        at = end;
    }
    if (tracks.empty()) return {};

    double ms = 0;
    if (division & 0x8000) {
        // Time code: frames a second (the high byte, negative) times ticks a frame.
        int framesPerSecond = -static_cast<int8_t>(division >> 8);
        unsigned ticksPerFrame = division & 0xFF;
        if (framesPerSecond <= 0 || ticksPerFrame == 0) return {};
        double ticksPerMs = framesPerSecond * ticksPerFrame / 1000.0;
        for (const MidiTrack& track : tracks) {
            double trackMs = track.endTick / ticksPerMs;
            ms = format == 2 ? ms + trackMs : std::max(ms, trackMs);
        }
    } else if (format == 2) {
        // Independent patterns, played one after the other, each with its own tempo map.
        for (const MidiTrack& track : tracks) {
            std::map<uint64_t, uint32_t> tempos(track.tempos.begin(), track.tempos.end());
            ms += TicksToMs(track.endTick, tempos, division);
        }
    } else {
        // Tracks play together; a tempo change in any of them applies to all.
        std::map<uint64_t, uint32_t> tempos;
        uint64_t endTick = 0;
        for (const MidiTrack& track : tracks) {
            for (const auto& [tick, tempo] : track.tempos) tempos[tick] = tempo;
            endTick = std::max(endTick, track.endTick);
        }
        ms = TicksToMs(endTick, tempos, division);
    }
    return Checked(ms);
}

// The bytes from the file's last "OggS" on (up to 14 of them); nothing when there is none.
using FindLastPage = std::function<std::optional<std::string>()>;

SoundLength Ogg(const std::string& b, const FindLastPage& lastPage) {
    // Sample rate from the first packet of the first page; total samples from the last page.
    if (b.size() < 28) return {};
    size_t segments = static_cast<unsigned char>(b[26]);
    size_t packet = 27 + segments;
    uint32_t rate = 0;
    uint64_t preSkip = 0;
    if (b.size() >= packet + 16 && b.compare(packet, 7, "\x01vorbis") == 0) {
        rate = Le32(b, packet + 12);
    } else if (b.size() >= packet + 12 && b.compare(packet, 8, "OpusHead") == 0) {
        rate = 48000;  // Opus granules always count at 48 kHz
        preSkip = static_cast<unsigned char>(b[packet + 10]) | static_cast<unsigned char>(b[packet + 11]) << 8;
    } else {
        return {true, FallbackSoundMs, true};  // another codec in Ogg: no length known here
    }
    if (rate == 0) return {};
    const std::optional<std::string> last = lastPage();
    if (!last || last->size() < 14) return {};
    // The granule position is signed: -1 marks a page on which no packet ends, any other
    // negative value is nonsense.
    const auto granule = static_cast<int64_t>(Le64(*last, 6));
    if (granule == -1) return {true, 0};
    if (granule < 0) return {};
    const auto samples = static_cast<uint64_t>(granule);
    if (samples < preSkip) return {true, 0};
    const uint64_t played = samples - preSkip;
    if (played / rate > static_cast<uint64_t>(MaxSoundMs) / 1000) return {};
    return Checked(played / rate * 1000 + played % rate * 1000 / rate);
}

// A module's signature at 1080: four-channel tags and the "nCHN" / "nnCH" / "nnCN" channel counts.
bool IsModuleTag(const std::string& b) {
    if (b.size() < 1084) return false;
    const std::string tag = b.substr(1080, 4);
    for (const char* known : {"M.K.", "M!K!", "M&K!", "N.T.", "FLT4", "FLT8", "CD81", "OKTA", "OCTA"})
        if (tag == known) return true;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (digit(tag[0]) && tag.compare(1, 3, "CHN") == 0) return true;
    return digit(tag[0]) && digit(tag[1]) && (tag.compare(2, 2, "CH") == 0 || tag.compare(2, 2, "CN") == 0);
}

// The formats the window backend plays whose length is not read here, by their magic bytes: AIFF
// and 8SVX, Creative voice, FLAC, MPEG audio (tagged, or from its first frame) and tracker modules.
bool IsOtherSoundFormat(const std::string& b) {
    for (std::string_view magic : {"FORM",
                                   "Creative Voice File\x1a",
                                   "fLaC",
                                   "ID3",
                                   "Extended Module: ",
                                   "IMPM",
                                   "MTM",
                                   "MMD0",
                                   "MMD1",
                                   "MMD2",
                                   "MMD3",
                                   "PSM ",
                                   "PSM\xFE",
                                   "DDMF",
                                   "DBM0",
                                   "MT20",
                                   "OKTASONG",
                                   "FAR\xFE",
                                   "DMDL",
                                   "AMF",
                                   "Extreme",
                                   "MAS_UTrack_V00",
                                   "ASYLUM Music Format",
                                   "\xC1\x83\x2A\x9E"})
        if (Starts(b, 0, magic)) return true;
    // An MPEG audio frame: eleven sync bits, then any layer but the reserved one.
    if (b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF &&
        (static_cast<unsigned char>(b[1]) & 0xE0) == 0xE0 && (static_cast<unsigned char>(b[1]) & 0x06) != 0)
        return true;
    if (Tag(b, 0, "RIFF") && (Tag(b, 8, "DSMF") || Tag(b, 8, "AM  "))) return true;
    if (Tag(b, 44, "SCRM") || Tag(b, 44, "PTMF")) return true;
    if (Starts(b, 20, "!Scream!") || Starts(b, 20, "BMOD2STM")) return true;
    return IsModuleTag(b);
}

}  // namespace

bool IsWave(const std::string& b) { return Tag(b, 0, "RIFF") && Tag(b, 8, "WAVE"); }
bool IsMidi(const std::string& b) { return (Tag(b, 0, "RIFF") && Tag(b, 8, "RMID")) || Tag(b, 0, "MThd"); }

// The last "OggS" of a file whose first `head` bytes are known, looked for backwards from its end
// piece by piece, at most MaxOggTailBytes back; the head's own pages where none is found there.
std::optional<std::string> LastOggPage(const std::string& head, uint64_t fileSize, const ReadPiece& read) {
    constexpr size_t Piece = 64 * 1024;
    const uint64_t lowest = fileSize > MaxOggTailBytes ? fileSize - MaxOggTailBytes : 0;
    uint64_t end = fileSize;
    while (end > lowest && end > head.size()) {
        // Three bytes of overlap, so a tag that straddles two pieces is found in the later one.
        const uint64_t start = std::max<uint64_t>(end > Piece ? end - Piece : 0, lowest);
        const std::optional<std::string> piece =
            read(start, static_cast<size_t>(std::min<uint64_t>(end + 3, fileSize) - start));
        if (!piece) return std::nullopt;
        if (size_t at = piece->rfind("OggS"); at != std::string::npos) return read(start + at, 14);
        end = start;
    }
    const size_t at = head.rfind("OggS");
    if (at == std::string::npos) return std::nullopt;
    return head.substr(at, 14);
}

SoundLength SoundLengthOf(const std::string& bytes) {
    if (bytes.empty()) return {};
    if (IsWave(bytes)) {
        return Wave(bytes.size(),
                    [&](uint64_t at, size_t size) { return bytes.substr(static_cast<size_t>(at), size); });
    }
    if (Tag(bytes, 0, "RIFF") && Tag(bytes, 8, "RMID")) {
        // The SMF sits in the "data" chunk.
        size_t at = 12;
        while (at + 8 <= bytes.size()) {
            if (Tag(bytes, at, "data")) return Midi(bytes, at + 8);
            at += 8 + static_cast<size_t>(Le32(bytes, at + 4));
        }
        return {};
    }
    if (Tag(bytes, 0, "MThd")) return Midi(bytes, 0);
    if (Tag(bytes, 0, "OggS")) {
        return Ogg(bytes, [&]() -> std::optional<std::string> {
            const size_t last = bytes.rfind("OggS");
            if (last == std::string::npos) return std::nullopt;
            return bytes.substr(last, 14);
        });
    }
    if (IsOtherSoundFormat(bytes)) return {true, FallbackSoundMs, true};
    return {};  // no sound at all: the window backend refuses it too
}

SoundLength SoundFileLength(platform::FileSystem& files, const std::string& nativePath) {
    std::unique_ptr<platform::InputFile> input = files.OpenInput(nativePath);
    if (!input) return {};
    const uint64_t fileSize = input->Size();
    std::string head;
    if (!platform::ReadInto(*input, head, SoundHeaderBytes)) return {};
    if (head.size() >= fileSize) return SoundLengthOf(head);  // the whole file
    const ReadPiece read = [&](uint64_t at, size_t size) -> std::optional<std::string> {
        if (at + size <= head.size()) return head.substr(static_cast<size_t>(at), size);
        std::string piece;
        if (!input->SeekTo(at) || !platform::ReadInto(*input, piece, size)) return std::nullopt;
        return piece;
    };
    if (IsWave(head)) return Wave(fileSize, read);
    if (Tag(head, 0, "OggS")) return Ogg(head, [&] { return LastOggPage(head, fileSize, read); });
    if (IsMidi(head)) {
        // The length is the last event's, so every track is walked.
        if (fileSize > MaxMidiBytes || !platform::ReadInto(*input, head, MaxMidiBytes + 1) ||
            head.size() > MaxMidiBytes)
            return {};
        return SoundLengthOf(head);
    }
    return SoundLengthOf(head);  // the other formats are known by their first bytes
}

}  // namespace lf::core
