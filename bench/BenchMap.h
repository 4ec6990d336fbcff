// The game file the load and parse benchmarks read: walls at the edges, a start cell, a scatter of
// decorations, rows of `columns` cells.
#pragma once
#include <string>

namespace bench {

inline std::string MapText(int columns, int rows) {
    std::string text = "\"Bench\",note,tiles.bmp,4000,4," + std::to_string(rows) + "," + std::to_string(columns) +
                       ",j.wav,e.wav,c.wav,g.wav,m.mid\r\n";
    text.reserve(text.size() + static_cast<size_t>(rows) * (2 * columns + 2));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            bool edge = r >= rows - 4 || c < 3 || c >= columns - 4;
            text += edge ? "02" : (r == 5 && c == 5) ? "01" : ((r * 7 + c) % 23 == 0) ? "12" : "00";
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace bench
