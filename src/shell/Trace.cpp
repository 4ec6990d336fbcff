#include "shell/Trace.h"

#include <cstdio>
#include <sstream>

namespace lf::shell {

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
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

std::string TraceLine(const state::Engine& e, int32_t frame, const std::optional<std::string>& failure) {
    std::ostringstream out;
    out << "{\"frame\": " << frame << ", \"mode\": " << e.GameMode
        << ", \"failed\": " << (failure ? JsonString(*failure) : "false")
        << ", \"loaded\": " << e.GameLoaded << ", \"cursor\": " << e.MenuCursor << ", \"x\": " << e.PlayerX
        << ", \"y\": " << e.PlayerY << ", \"sx\": " << e.SpeedX << ", \"sy\": " << e.SpeedY
        << ", \"air\": " << (e.InAir ? "true" : "false") << ", \"pose\": " << int(e.Pose)
        << ", \"pframe\": " << int(e.PlayerFrame) << ", \"time\": " << e.TimeLeft << ", \"walkers\": [";
    for (int i = 0; i <= e.WalkerLast; ++i) {
        out << (i ? ", " : "") << "[" << e.WalkerX[i] << ", " << e.WalkerY[i] << ", " << e.WalkerState[i] << ", "
            << int(e.WalkerFacing[i]) << "]";
    }
    out << "], \"bouncers\": [";
    for (int i = 0; i <= e.BouncerLast; ++i) {
        out << (i ? ", " : "") << "[" << e.BouncerX[i] << ", " << e.BouncerY[i] << ", " << e.BouncerAlive[i] << "]";
    }
    out << "]}";
    return out.str();
}

std::string BoxLine(int32_t frame, const std::string& captionUtf8, const std::string& textUtf8) {
    return "{\"frame\": " + std::to_string(frame) + ", \"box\": {\"caption\": " + JsonString(captionUtf8) +
           ", \"text\": " + JsonString(textUtf8) + "}}";
}

}  // namespace lf::shell
