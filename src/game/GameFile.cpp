#include "game/GameFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "core/CodePage.h"
#include "game/ItemReader.h"
#include "save/SaveCodec.h"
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
        save::SetGameTitle(g, reader.ReadText());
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

// A row of ASCII bytes under a code page where each such byte is a character: cells straight from
// the bytes.
bool IsAscii(std::string_view bytes) {
    uint64_t high = 0;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        high |= word;
    }
    for (; i < bytes.size(); ++i) high |= static_cast<unsigned char>(bytes[i]);
    return (high & 0x8080808080808080ULL) == 0;
}

template <typename Char>
int16_t CellOf(const Char* characters, size_t size);

// Four cells of eight digit bytes at once, when the machine stores the low byte first: each 16-bit
// lane gets 10 x its first digit + its second, which is the cell. False when a byte is no digit.
bool FourDigitCells(const char* bytes, int16_t* cells) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        constexpr uint64_t Nibbles = 0xF0F0F0F0F0F0F0F0ULL, Zeros = 0x3030303030303030ULL;
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        if ((word & Nibbles) != Zeros || ((word + 0x0606060606060606ULL) & Nibbles) != Zeros) return false;
        const uint64_t digits = word - Zeros;
        constexpr uint64_t Low = 0x00FF00FF00FF00FFULL;
        const uint64_t values = (digits & Low) * 10 + ((digits >> 8) & Low);
        std::memcpy(cells, &values, 8);
        return true;
    }
}

// The cells a line gives, at most `columns`, into `cells`: how many it gives.
size_t CellsFromBytes(std::string_view line, int columns, int16_t* cells) {
    const size_t whole = std::min(static_cast<size_t>(columns), line.size() / 2);
    const char* at = line.data();
    size_t c = 0;
    while (c + 4 <= whole && FourDigitCells(at, cells + c)) {
        c += 4;
        at += 8;
    }
    for (; c < whole; ++c, at += 2) {
        const unsigned tens = static_cast<unsigned char>(at[0]) - '0', ones = static_cast<unsigned char>(at[1]) - '0';
        cells[c] = tens < 10 && ones < 10 ? static_cast<int16_t>(10 * tens + ones) : CellOf(at, 2);
    }
    if (whole < static_cast<size_t>(columns) && line.size() > 2 * whole) {
        cells[whole] = CellOf(at, 1);
        return whole + 1;
    }
    return whole;
}

// A row with other bytes: cells by the characters of the code page.
size_t CellsFromCharacters(std::string_view line, int columns, int16_t* cells) {
    const std::u32string characters = core::AnsiCharacterCodes(std::string(line));
    size_t c = 0;
    for (size_t at = 0; c < static_cast<size_t>(columns) && at < characters.size(); ++c, at += 2)
        cells[c] = CellOf(characters.data() + at, std::min<size_t>(2, characters.size() - at));
    return c;
}

// Room for the stored cells. A line of n bytes gives at most n cells and at most (n + 1) / 2, and
// every line but the last ends in a byte of its own, so the bytes left bound the cells both ways.
size_t GridCapacity(int64_t rows, int columns, uint64_t bytesLeft) {
    const uint64_t lineBytes = bytesLeft - std::min<uint64_t>(bytesLeft, static_cast<uint64_t>(rows - 1));
    const uint64_t bound = std::min<uint64_t>(
        {static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns), (bytesLeft + 1) / 2, lineBytes});
    return static_cast<size_t>(bound);
}

static_assert(state::MaxMapColumns <= core::MapCells::MaxColumns, "a row of the widest map fits the grid's index");

// The claimed number of rows is checked against the lines of the file and the limit before any
// cell is stored, and the grid reserves no more than the bytes left can fill.
void ReadGrid(ItemReader& reader, state::GameData& g, int64_t rows, int rowsLine) {
    const int columns = g.Columns();
    const int firstLine = reader.LineNumber();
    const int64_t lines = reader.LinesAhead(rows);
    // The failure names the line where the first missing row belongs.
    if (lines < rows)
        throw GameFileFailure(GameFileError::GridEnd, static_cast<int>(std::min<int64_t>(firstLine + lines, INT32_MAX)),
                              lines, rows);
    if (rows > MaxMapRows) throw GameFileFailure(GameFileError::TooManyRows, rowsLine, rows);
    core::MapCells::Builder cells(columns, rows, GridCapacity(rows, columns, reader.BytesLeft()));
    std::array<int16_t, state::MaxMapColumns> row;
    const bool bytesAreCharacters = core::AsciiBytesStandAlone();
    for (int64_t r = 0; r < rows; ++r) {
        std::string_view line;
        try {
            line = reader.NextLine();
        } catch (const ReadFailure& failure) {  // only when the text changed under the count of lines
            throw GameFileFailure(GameFileError::GridEnd, failure.line, r, rows);
        }
        const size_t given = bytesAreCharacters && IsAscii(line) ? CellsFromBytes(line, columns, row.data())
                                                                 : CellsFromCharacters(line, columns, row.data());
        cells.AppendRow(row.data(), given);
    }
    g.MapData = cells.Finish();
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

namespace {

// The cell rule on at most two characters, in whole numbers: blanks dropped, an optional sign,
// digits, a point and a fraction digit, rounded half to even.
template <typename Char>
int16_t CellOf(const Char* characters, size_t size) {
    Char kept[2];
    size_t n = 0;
    for (size_t i = 0; i < size && n < 2; ++i)
        if (characters[i] != ' ' && characters[i] != '\t') kept[n++] = characters[i];
    size_t i = 0;
    bool negative = false;
    if (i < n && (kept[i] == '+' || kept[i] == '-')) negative = kept[i++] == '-';
    auto digit = [&](size_t at) { return at < n && kept[at] >= '0' && kept[at] <= '9'; };
    int whole = 0;
    bool digits = false;
    for (; digit(i); ++i, digits = true) whole = whole * 10 + static_cast<int>(kept[i] - '0');
    if (i < n && kept[i] == '.' && digit(i + 1)) {
        // One fraction digit at most fits beside the point.
        const int tenth = static_cast<int>(kept[i + 1] - '0');
        digits = true;
        if (tenth > 5 || (tenth == 5 && whole % 2 == 1)) ++whole;
    }
    if (!digits) return 0;
    return static_cast<int16_t>(negative ? -whole : whole);
}

}  // namespace

int16_t CellValue(std::u32string_view characters) { return CellOf(characters.data(), characters.size()); }

namespace {

ParsedGame ParseText(ItemReader& reader, const std::array<state::SkinRect, state::SkinRectCount>& skin,
                     const EncodingDecision& encoding) {
    ParsedGame parsed;
    state::GameData& g = parsed.game;
    g.SkinRects = skin;
    parsed.encoding = encoding;
    int64_t rows = ReadHeader(reader, g, parsed.lines);
    const int rowsLine = parsed.lines.rows;
    parsed.gridFirstLine = reader.LineNumber();
    ReadGrid(reader, g, rows, rowsLine);
    g.MapLastRow = static_cast<int32_t>(rows - 1);
    if (reader.AtEnd()) return parsed;
    g.HasExtension = reader.NextLine() == "16";
    if (g.HasExtension) ReadExtension(reader, g, parsed.lines);
    return parsed;
}

}  // namespace

ParsedGame ParseGameFile(std::string_view bytes, const std::array<state::SkinRect, state::SkinRectCount>& skin) {
    const EncodingDecision decision = DetectGameFileEncoding(bytes, core::CodePageName());
    if (IsConvertedFromUtf8(decision.encoding)) {
        ItemReader reader{GameTextFromUtf8(bytes)};
        return ParseText(reader, skin, decision);
    }
    // Read in the code page: the bytes are the text, read where they lie.
    ItemReader reader{BorrowedText{bytes}};
    return ParseText(reader, skin, decision);
}

ParsedGame ParseGameFile(TextPieces& text, const EncodingDecision& decision,
                         const std::array<state::SkinRect, state::SkinRectCount>& skin) {
    ItemReader reader{text};
    return ParseText(reader, skin, decision);
}

}  // namespace lf::game
