// Tiny sound files built in memory: WAV and AIFF tones, Standard MIDI Files.
#pragma once
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixtures.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace lf::testing {

// A 16-bit mono tone of `ms` milliseconds (a square wave, loud enough to find in a recording).
inline std::string WavTone(int ms, int rate = 8000) {
    int samples = rate * ms / 1000;
    std::string data;
    // The sign flips every 10 samples, so at 8000 Hz the 20-sample period gives a 400 Hz tone.
    for (int i = 0; i < samples; ++i) data += Le(static_cast<uint16_t>((i / 10) % 2 ? 12000 : -12000), 2);
    std::string fmt = Le(1, 2) + Le(1, 2) + Le(rate, 4) + Le(rate * 2, 4) + Le(2, 2) + Le(16, 2);
    std::string body = "WAVE" + std::string("fmt ") + Le(16, 4) + fmt + "data" + Le(data.size(), 4) + data;
    // The RIFF size counts from WAVE on, which is 36 bytes more than the samples.
    return "RIFF" + Le(body.size(), 4) + body;
}

// The same tone as AIFF, a format whose length the sound model does not read (it guesses one second).
inline std::string AiffTone(int ms) {
    const int rate = 8000;
    int samples = rate * ms / 1000;
    std::string data;
    for (int i = 0; i < samples; ++i) data += Be(static_cast<uint16_t>((i / 10) % 2 ? 12000 : -12000), 2);
    // 8000 as an 80-bit extended float: 1.953125 * 2^12.
    const std::string rate80 = std::string("\x40\x0B\xFA", 3) + std::string(7, '\0');
    std::string comm = "COMM" + Be(18, 4) + Be(1, 2) + Be(samples, 4) + Be(16, 2) + rate80;
    std::string ssnd = "SSND" + Be(8 + data.size(), 4) + Be(0, 4) + Be(0, 4) + data;
    std::string body = "AIFF" + comm + ssnd;
    return "FORM" + Be(body.size(), 4) + body;
}

// Seven bits per byte, high group first, with the top bit set on all but the last byte: 480
// becomes 83 60, and 0 is a single zero byte.
inline std::string Vlq(uint32_t value) {
    std::string out(1, static_cast<char>(value & 0x7F));
    while (value >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return out;
}
inline std::string Tempo(uint32_t delta, uint32_t microsPerQuarter) {
    return Vlq(delta) + "\xFF\x51\x03" + Be(microsPerQuarter, 3);
}
// The explicit length 3 keeps the closing zero byte, at which a plain C string would end.
inline std::string EndOfTrack(uint32_t delta) { return Vlq(delta) + std::string("\xFF\x2F\x00", 3); }
inline std::string NoteOn(uint32_t delta, int note, int velocity) {
    return Vlq(delta) + static_cast<char>(0x90) + static_cast<char>(note) + static_cast<char>(velocity);
}
inline std::string Track(const std::string& events) { return "MTrk" + Be(events.size(), 4) + events; }
inline std::string Smf(int format, uint16_t division, const std::vector<std::string>& tracks) {
    std::string out = "MThd" + Be(6, 4) + Be(format, 2) + Be(tracks.size(), 2) + Be(division, 2);
    for (const std::string& track : tracks) out += track;
    return out;
}
// A piano note held for `ms` milliseconds at 120 beats a minute.
inline std::string MidiNote(int ms) {
    // Without a tempo event a quarter note lasts 500 ms, and the division below is 480 ticks: 1000
    // ms gives 960.
    uint32_t ticks = static_cast<uint32_t>(ms) * 480 / 500;
    // Starts notes 60, 64 and 67 together and ends them together. The last two endings use running
    // status: delta, note and velocity 0 without a repeated 0x90.
    std::string events = Vlq(0) + std::string("\xC0\x00", 2) + NoteOn(0, 60, 110) + NoteOn(0, 64, 110) +
                         NoteOn(0, 67, 110) + NoteOn(ticks, 60, 0) + std::string("\x00\x40\x00\x00\x43\x00", 6) +
                         EndOfTrack(0);
    return Smf(0, 480, {Track(events)});
}

// One Ogg page holding one packet, its granule position `granule`.
inline std::string OggPage(uint64_t granule, const std::string& packet) {
    std::string page = "OggS" + std::string(1, '\0') + std::string(1, '\x02') + Le(granule & 0xFFFFFFFF, 4) +
                       Le(static_cast<uint32_t>(granule >> 32), 4) + Le(1, 4) + Le(0, 4) + Le(0, 4) +
                       std::string(1, '\x01') + std::string(1, static_cast<char>(packet.size()));
    return page + packet;
}
// The identification packet of Vorbis at `rate` samples a second.
inline std::string VorbisId(uint32_t rate) {
    return std::string("\x01vorbis", 7) + Le(0, 4) + "\x01" + Le(rate, 4) + std::string(12, '\0');
}
// A WAV header of 8-bit mono at `byteRate` bytes a second, whose data chunk claims `dataBytes`,
// after a chunk of `padding` bytes the length does not need.
inline std::string WavHeader(uint32_t dataBytes, uint32_t padding = 0, uint32_t byteRate = 8000) {
    const std::string format = Le(1, 2) + Le(1, 2) + Le(byteRate, 4) + Le(byteRate, 4) + Le(1, 2) + Le(8, 2);
    return "RIFF" + Le(0, 4) + "WAVE" + "LIST" + Le(padding, 4) + std::string(padding, '\0') + "fmt " + Le(16, 4) +
           format + "data" + Le(dataBytes, 4);
}

}  // namespace lf::testing
