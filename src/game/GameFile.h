// The text of a game file (.lfa): header, grid of two-character cells, optional extension block.
#pragma once
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/GameFileEncoding.h"
#include "game/ItemReader.h"
#include "state/Failure.h"
#include "state/State.h"

namespace lf::game {

// The map buffer's outer height, 32 x rows + 4, must stay a surface size.
constexpr int64_t MaxMapRows = (INT32_MAX - 4) / state::CellSize;

enum class GameFileError {
    HeaderEnd,       // the file ends inside the header
    GridEnd,         // fewer lines than the header's number of rows
    ExtensionEnd,    // the file ends inside the extension block
    OutOfRange,      // an integer item outside its target's range
    RowsNotNumeric,  // the number of rows is no number
    RowsBelowOne,
    ColumnsBelowOne,
    TooManyColumns,  // more than MaxMapColumns: the map buffer's width would not fit 16 bits
    TooManyRows,     // the map buffer's height would not fit the surface size
};

// The message names the line and what is wrong there; `reason`, when given, is the item's own
// reading failure and replaces the kind's general text.
struct GameFileFailure : state::Failure {
    GameFileFailure(GameFileError error, int line, long long value = 0, long long expected = 0,
                    const std::string& reason = {});
    GameFileError error;
    int line;            // 1-based line of the file where reading stopped
    long long value;     // the offending count (rows, columns, or rows read for GridEnd)
    long long expected;  // for GridEnd: the rows the header claims
};

// File lines on which items begin, for messages to the game's author; 0 for items not read.
struct ItemLines {
    int title = 0, tileImage = 0, animInterval = 0, rows = 0, columns = 0;
    std::array<int, 5> sounds{};      // jump, enemy, clear, game over, music
    std::array<int, 4> speeds{};      // MaxRunSpeed, MaxFallSpeed, JumpPower, StompBounce
    std::array<int, 2> menuSounds{};  // select, accept
};

struct ParsedGame {
    state::GameData game;
    int gridFirstLine = 0;  // file line of grid row 0
    ItemLines lines;
    EncodingDecision encoding;  // how the bytes were read
};

// Reads a whole game file, decoded as DecodeGameFile decodes it. The skin rectangles start as
// `skin` and change only when a skin block is read. Throws GameFileFailure.
ParsedGame ParseGameFile(std::string_view bytes, const std::array<state::SkinRect, state::SkinRectCount>& skin);
// The same for a file read in the code page (`decision` says so) and handed over in pieces.
ParsedGame ParseGameFile(TextPieces& text, const EncodingDecision& decision,
                         const std::array<state::SkinRect, state::SkinRectCount>& skin);

// The cell rule: a cell's characters (codes as AnsiCharacterCodes gives them, at most two) to its value.
int16_t CellValue(std::u32string_view characters);

}  // namespace lf::game
