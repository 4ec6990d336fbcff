/*
 * Formats trace records as JSON text without touching the engine's state. TraceLine writes one
 * frame's numbers and enemy tables, BoxLine one message box, and both pass free text through
 * JsonString. The returned text has no line end, so the caller adds it.
 */
#include "shell/Trace.h"

#include <cstdio>
#include <sstream>

namespace lf::shell {

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    // The byte must be unsigned: as a negative char, a UTF-8 byte from 0x80 up would pass the test
    // for control characters below and be escaped. As it is, such bytes are copied unchanged.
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

// The int casts matter for the byte-sized fields: a stream would print Sprite 3 as a control
// character, not as the digit 3.
std::string TraceLine(const state::Engine& e, int32_t frame, const std::optional<std::string>& failure) {
    std::ostringstream out;
    out << "{\"frame\": " << frame << ", \"mode\": " << static_cast<int>(e.Loop.Mode)
        << ", \"failed\": " << (failure ? JsonString(*failure) : "false") << ", \"loaded\": " << (e.GameLoaded ? 1 : 0)
        << ", \"cursor\": " << e.MenuCursor << ", \"x\": " << e.Player.X << ", \"y\": " << e.Player.Y
        << ", \"sx\": " << e.Player.SpeedX << ", \"sy\": " << e.Player.SpeedY
        << ", \"air\": " << (e.Player.InAir ? "true" : "false") << ", \"pose\": " << int(e.Player.Pose)
        << ", \"pframe\": " << int(e.Player.Sprite) << ", \"time\": " << e.Round.TimeLeft << ", \"walkers\": [";
    // WalkerLast is an index, so the loop includes it, and -1 gives an empty list. Walkers that
    // are gone stay listed with state 0, which keeps each one at the same position in every line
    // of a round.
    for (int i = 0; i <= e.Enemies.WalkerLast; ++i) {
        out << (i ? ", " : "") << "[" << e.Enemies.Walkers[i].X << ", " << e.Enemies.Walkers[i].Y << ", "
            << static_cast<int>(e.Enemies.Walkers[i].State) << ", " << int(e.Enemies.Walkers[i].Facing) << "]";
    }
    out << "], \"bouncers\": [";
    for (int i = 0; i <= e.Enemies.BouncerLast; ++i) {
        out << (i ? ", " : "") << "[" << e.Enemies.Bouncers[i].X << ", " << e.Enemies.Bouncers[i].Y << ", "
            << (e.Enemies.Bouncers[i].Alive ? 1 : 0) << "]";
    }
    out << "]}";
    return out.str();
}

std::string BoxLine(int32_t frame, const std::string& captionUtf8, const std::string& textUtf8) {
    return "{\"frame\": " + std::to_string(frame) + ", \"box\": {\"caption\": " + JsonString(captionUtf8) +
           ", \"text\": " + JsonString(textUtf8) + "}}";
}

}  // namespace lf::shell
