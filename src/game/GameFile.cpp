#include "game/GameFile.h"

#include <algorithm>

#include "core/CodePage.h"
#include "game/ItemReader.h"
#include "state/Checked.h"

namespace lf::game {

namespace {

// Runs one group of items, turning a reading failure into the game file's failure kind.
template <typename Read>
void Items(GameFileError atEnd, Read read) {
    try {
        read();
    } catch (const ReadFailure& failure) {
        if (failure.endOfFile) throw GameFileFailure(atEnd, failure.line);
        throw GameFileFailure(GameFileError::OutOfRange, failure.line, 0, 0, failure.what());
    }
}

// Returns the number of rows; MapLastRow is set once the grid has been read.
int64_t ReadHeader(ItemReader& reader, state::GameData& g, ItemLines& lines) {
    int& rowsLine = lines.rows;
    double rows = 0;
    int16_t columns = 0;
    int& columnsLine = lines.columns;
    Items(GameFileError::HeaderEnd, [&] {
        lines.title = reader.LineNumber();
        g.GameTitle = reader.ReadText();
        g.GameNote = reader.ReadText();
        lines.tileImage = reader.LineNumber();
        g.TileImageFile = reader.ReadText();
        g.TimeLimit = reader.ReadInt16();
        lines.animInterval = reader.LineNumber();
        g.AnimInterval = reader.ReadInt16();
        rowsLine = reader.LineNumber();
        try {
            rows = reader.ReadNumber(true);
        } catch (const ReadFailure& failure) {
            if (failure.endOfFile) throw;
            throw GameFileFailure(GameFileError::RowsNotNumeric, failure.line, 0, 0, failure.what());
        }
        columnsLine = reader.LineNumber();
        columns = reader.ReadInt16();
        std::string* sounds[] = {&g.JumpSoundFile, &g.EnemySoundFile, &g.ClearSoundFile, &g.GameOverSoundFile,
                                 &g.BgmFile};
        for (size_t i = 0; i < lines.sounds.size(); ++i) {
            lines.sounds[i] = reader.LineNumber();
            *sounds[i] = reader.ReadText();
        }
    });
    // A fractional count goes to the nearest whole number, as every number stored as an integer.
    rows = state::RoundHalfEven(rows);
    if (rows < 1)
        throw GameFileFailure(GameFileError::RowsBelowOne, rowsLine, static_cast<long long>(std::max(rows, -1e18)));
    if (columns < 1) throw GameFileFailure(GameFileError::ColumnsBelowOne, columnsLine, columns);
    // Checked before the grid is read: a wide claim must not cost memory for lines that are short.
    if (columns > state::MaxMapColumns) throw GameFileFailure(GameFileError::TooManyColumns, columnsLine, columns);
    g.MapLastCol = static_cast<int16_t>(columns - 1);
    // Any count beyond the lines of the file fails on its missing lines; capping keeps it an integer.
    return static_cast<int64_t>(std::min(rows, 1e18));
}

// The claimed number of rows is checked against the lines of the file and the limit before any
// cell is stored, and the grid reserves no more than the bytes left can fill (2 per cell).
void ReadGrid(ItemReader& reader, state::GameData& g, int64_t rows, int rowsLine) {
    const int columns = g.Columns();
    const int firstLine = reader.LineNumber();
    const int64_t lines = reader.LinesAhead(rows);
    // The failure names the line where the first missing row belongs.
    if (lines < rows)
        throw GameFileFailure(GameFileError::GridEnd, static_cast<int>(std::min<int64_t>(firstLine + lines, INT32_MAX)),
                              lines, rows);
    if (rows > MaxMapRows) throw GameFileFailure(GameFileError::TooManyRows, rowsLine, rows);
    g.MapData.clear();
    g.MapData.reserve(static_cast<size_t>(std::min<int64_t>(rows * columns, reader.BytesLeft() / 2)));
    for (int64_t r = 0; r < rows; ++r) {
        std::u32string line = core::AnsiCharacterCodes(reader.ReadLine());
        for (int c = 0; c < columns; ++c) {
            size_t at = 2 * static_cast<size_t>(c);
            std::u32string_view cell;
            if (at < line.size()) cell = std::u32string_view(line).substr(at, 2);
            g.MapData.push_back(CellValue(cell));
        }
    }
}

void ReadExtension(ItemReader& reader, state::GameData& g, ItemLines& lines) {
    const auto atEnd = GameFileError::ExtensionEnd;
    Items(atEnd, [&] {
        g.CustomFlag = reader.ReadInt16();
        g.SkinMode = reader.ReadInt16();
    });
    if (g.CustomFlag == 1) {
        Items(atEnd, [&] {
            for (auto& color : g.Colors) {
                uint32_t red = reader.ReadByte();
                uint32_t green = reader.ReadByte();
                uint32_t blue = reader.ReadByte();
                color = state::RGB(red, green, blue);
            }
            int16_t* speeds[] = {&g.MaxRunSpeed, &g.MaxFallSpeed, &g.JumpPower, &g.StompBounce};
            for (size_t i = 0; i < lines.speeds.size(); ++i) {
                lines.speeds[i] = reader.LineNumber();
                *speeds[i] = reader.ReadInt16();
            }
            lines.menuSounds[0] = reader.LineNumber();
            g.SelectSoundFile = reader.ReadText();
            lines.menuSounds[1] = reader.LineNumber();
            g.AcceptSoundFile = reader.ReadText();
        });
    }
    if (g.SkinMode == 2) {
        std::string label;
        Items(atEnd, [&] { label = reader.ReadText(); });
        if (label != "Skin") {
            g.SkinMode = 0;
            return;
        }
        // Read into a copy: a failure part-way leaves nothing half-filled.
        auto rects = g.SkinRects;
        Items(atEnd, [&] {
            for (auto& rect : rects) {
                rect.SrcX = reader.ReadInt16();
                rect.SrcY = reader.ReadInt16();
                rect.DstX = reader.ReadInt16();
                rect.DstY = reader.ReadInt16();
                rect.Width = reader.ReadInt16();
                rect.Height = reader.ReadInt16();
            }
        });
        g.SkinRects = rects;
    }
}

std::string FailureText(GameFileError error, long long value, long long expected) {
    const std::string n = std::to_string(value);
    switch (error) {
        case GameFileError::HeaderEnd:
            return "the file ends inside the header";
        case GameFileError::GridEnd:
            return "the header claims " + std::to_string(expected) + " rows, the file has " + n;
        case GameFileError::ExtensionEnd:
            return "the file ends inside the extension block";
        case GameFileError::OutOfRange:
            return "a value outside its range";
        case GameFileError::RowsNotNumeric:
            return "the number of rows is not a number";
        case GameFileError::RowsBelowOne:
            return n + " rows, at least 1 needed";
        case GameFileError::ColumnsBelowOne:
            return n + " columns, at least 1 needed";
        case GameFileError::TooManyColumns:
            return n + " columns, at most " + std::to_string(state::MaxMapColumns) + " fit the map buffer";
        case GameFileError::TooManyRows:
            return n + " rows do not fit the map buffer";
    }
    return "unreadable";
}

}  // namespace

GameFileFailure::GameFileFailure(GameFileError error, int line, long long value, long long expected,
                                 const std::string& reason)
    : state::Failure("game file line " + std::to_string(line) + ": " +
                     (reason.empty() ? FailureText(error, value, expected) : reason)),
      error(error),
      line(line),
      value(value),
      expected(expected) {}

int16_t CellValue(std::u32string_view characters) {
    std::u32string kept;
    for (char32_t c : characters)
        if (c != U' ' && c != U'\t') kept.push_back(c);
    size_t i = 0;
    bool negative = false;
    if (i < kept.size() && (kept[i] == U'+' || kept[i] == U'-')) negative = kept[i++] == U'-';
    double value = 0;
    bool digits = false;
    auto digit = [&](size_t at) { return at < kept.size() && kept[at] >= U'0' && kept[at] <= U'9'; };
    for (; digit(i); ++i, digits = true) value = value * 10 + (kept[i] - U'0');
    if (i < kept.size() && kept[i] == U'.') {
        double scale = 0.1;
        for (++i; digit(i); ++i, scale /= 10, digits = true) value += (kept[i] - U'0') * scale;
    }
    if (!digits) return 0;
    return static_cast<int16_t>(state::RoundHalfEven(negative ? -value : value));
}

ParsedGame ParseGameFile(const std::string& bytes, const std::array<state::SkinRect, state::SkinRectCount>& skin) {
    ParsedGame parsed;
    state::GameData& g = parsed.game;
    g.SkinRects = skin;
    DecodedGameFile decoded = DecodeGameFile(bytes);
    parsed.encoding = decoded.decision;
    ItemReader reader{std::move(decoded.text)};
    int64_t rows = ReadHeader(reader, g, parsed.lines);
    const int rowsLine = parsed.lines.rows;
    parsed.gridFirstLine = reader.LineNumber();
    ReadGrid(reader, g, rows, rowsLine);
    g.MapLastRow = static_cast<int32_t>(rows - 1);
    if (reader.AtEnd()) return parsed;
    g.HasExtension = reader.ReadLine() == "16";
    if (g.HasExtension) ReadExtension(reader, g, parsed.lines);
    return parsed;
}

}  // namespace lf::game
