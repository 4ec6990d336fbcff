/*
 * Builds trace lines by appending to one string, with no JSON library. TraceLine reads the engine
 * without changing it and writes its fields in a fixed order; BoxLine describes a message box
 * under the same "frame" key. Free text in both goes through JsonString, which keeps a line break
 * inside a message from splitting the line.
 */
#include "shell/Trace.h"

#include <charconv>
#include <cstdio>

namespace lf::shell {

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    // Unsigned on purpose: where char is signed, UTF-8 bytes from 0x80 up would be negative, pass
    // the test for control characters and be escaped one by one.
    for (unsigned char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

namespace {

// Appends a number in decimal, as a stream writes it, without a stream's locale and buffers: the
// trace takes a line every turn.
void Append(std::string& out, long long number) {
    // The longest 64-bit value takes 20 characters with its sign. std::to_chars writes no
    // terminator, so the append stops at end.ptr.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, end.ptr);
}

}  // namespace

std::string TraceLine(const state::Engine& e, int32_t frame, const std::optional<std::string>& failure) {
    std::string out;
    // A size estimate to avoid regrowth, not a limit. The Last fields are indexes, -1 for an empty
    // table, so the + 2 turns their sum into a count: 2 and 1 give 5 entries, 376 bytes.
    out.reserve(256 + 24 * static_cast<size_t>(e.Enemies.WalkerLast + e.Enemies.BouncerLast + 2));
    auto field = [&out](const char* name, long long value) {
        out += name;
        Append(out, value);
    };
    field("{\"frame\": ", frame);
    field(", \"mode\": ", static_cast<int>(e.Loop.Mode));
    out += ", \"failed\": ";
    // Tests whether a message is present, not its text: an empty message gives "" and not false.
    out += failure ? JsonString(*failure) : "false";
    field(", \"loaded\": ", e.GameLoaded ? 1 : 0);
    field(", \"cursor\": ", e.MenuCursor);
    field(", \"x\": ", e.Player.X);
    field(", \"y\": ", e.Player.Y);
    field(", \"sx\": ", e.Player.SpeedX);
    field(", \"sy\": ", e.Player.SpeedY);
    out += ", \"air\": ";
    out += e.Player.InAir ? "true" : "false";
    field(", \"pose\": ", static_cast<int>(e.Player.Pose));
    field(", \"pframe\": ", e.Player.Sprite);
    field(", \"time\": ", e.Round.TimeLeft);
    out += ", \"walkers\": [";
    // Last is inclusive, and -1 leaves the list as []. Walkers that are gone are written too, so
    // an entry keeps its position from line to line.
    for (int i = 0; i <= e.Enemies.WalkerLast; ++i) {
        const auto& w = e.Enemies.Walkers[i];
        field(i ? ", [" : "[", w.X);
        field(", ", w.Y);
        field(", ", static_cast<int>(w.State));
        field(", ", static_cast<int>(w.Facing));
        out += ']';
    }
    out += "], \"bouncers\": [";
    for (int i = 0; i <= e.Enemies.BouncerLast; ++i) {
        const auto& b = e.Enemies.Bouncers[i];
        field(i ? ", [" : "[", b.X);
        field(", ", b.Y);
        field(", ", b.Alive ? 1 : 0);
        out += ']';
    }
    out += "]}";
    return out;
}

std::string BoxLine(int32_t frame, const std::string& captionUtf8, const std::string& textUtf8) {
    return "{\"frame\": " + std::to_string(frame) + ", \"box\": {\"caption\": " + JsonString(captionUtf8) +
           ", \"text\": " + JsonString(textUtf8) + "}}";
}

}  // namespace lf::shell
