#include "game/GameCheckText.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/CodePage.h"
#include "game/ItemReader.h"

namespace lf::game {

namespace {

constexpr int HeaderItems = 12;
constexpr int TimeLimitItem = 3;  // counting from 0

std::string N(long long value) { return std::to_string(value); }

void Warn(std::vector<CheckFinding>& out, const char* kind, int line, std::string message, int column = 0) {
    out.push_back({CheckFinding::Warning, kind, 0, line, column, std::move(message)});
}

// The file's lines without their ends, split as the item reader splits them (CR LF, CR or LF).
std::vector<std::string_view> SplitLines(const std::string& text) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(std::string_view(text).substr(at, end - at));
        at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

bool IsNumberCharacter(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'.'; }

// Whether `text` (spaces and tabs left out) is wholly one number of the form the cell rule and the
// item reader take: a sign, digits, and a point with more digits.
bool IsWholeNumber(std::u32string_view text) {
    std::u32string kept;
    for (char32_t c : text)
        if (c != U' ' && c != U'\t') kept.push_back(c);
    size_t i = 0;
    if (i < kept.size() && (kept[i] == U'+' || kept[i] == U'-')) ++i;
    bool digits = false;
    for (; i < kept.size() && kept[i] >= U'0' && kept[i] <= U'9'; ++i) digits = true;
    if (i < kept.size() && kept[i] == U'.')
        for (++i; i < kept.size() && kept[i] >= U'0' && kept[i] <= U'9'; ++i) digits = true;
    return digits && i == kept.size();
}

// A line that can only be meant as a map row: two or more characters, all of them digits, signs,
// points or spaces.
bool LooksLikeMapRow(std::string_view line) {
    bool digit = false;
    for (char c : line) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (!IsNumberCharacter(static_cast<unsigned char>(c)) && c != ' ' && c != '\t')
            return false;
    }
    return digit && line.size() >= 2;
}

struct HeaderItem {
    std::string text;
    int line = 0;
};

// The twelve items as texts, as the loader meets them; nothing when the file ends inside them
// (the load says so itself).
std::optional<std::vector<HeaderItem>> ReadHeaderItems(const std::string& text) {
    ItemReader reader{text};
    std::vector<HeaderItem> items;
    try {
        for (int i = 0; i < HeaderItems; ++i) {
            const int line = reader.LineNumber();
            items.push_back({reader.ReadText(), line});
        }
    } catch (const ReadFailure&) {
        return std::nullopt;
    }
    return items;
}

// A header written on one line with an item missing takes the rest from the map's first rows; the
// load then fails on a missing row or a shifted value, or reads a map one row short.
bool CheckHeaderItems(const std::vector<HeaderItem>& items, const std::vector<std::string_view>& lines,
                      std::vector<CheckFinding>& out) {
    const int firstLine = items.front().line;
    const auto onFirstLine = std::count_if(items.begin(), items.end(), [&](auto& i) { return i.line == firstLine; });
    if (onFirstLine < 2 || onFirstLine >= HeaderItems) return false;
    for (size_t i = static_cast<size_t>(onFirstLine); i < items.size(); ++i) {
        const int line = items[i].line;
        if (line < 1 || static_cast<size_t>(line) > lines.size() || !LooksLikeMapRow(lines[line - 1])) return false;
    }
    const int borrowed = items[static_cast<size_t>(onFirstLine)].line;
    Warn(out, "header-items", firstLine,
         "ヘッダーの行に項目が" + N(onFirstLine) + "個しかありません（" + N(HeaderItems) + "個必要です）。足りない" +
             N(HeaderItems - onFirstLine) + "個は" + N(borrowed) +
             "行目からのマップの行で埋められ、マップはその次の行から読まれます。");
    return true;
}

void CheckTimeLimit(const HeaderItem& item, int16_t value, std::vector<CheckFinding>& out) {
    const std::u32string text = core::AnsiCharacterCodes(item.text);
    if (!IsWholeNumber(text))
        Warn(out, "time-limit", item.line,
             "制限時間「" + core::AnsiToUtf8(item.text) + "」は数値ではありません（" + N(value) +
                 "として読まれます）。フレーム数（40で1秒）を書いてください。");
    else if (value < 1)
        Warn(out, "time-limit", item.line,
             "制限時間が" + N(value) +
                 "です。1以上にしてください（1未満ではラウンドが始まってすぐに時間切れになります）。");
}

// The first row shorter than the columns and the first cell that is no number, each with the count of
// the others like it.
void CheckGrid(const ParsedGame& parsed, const std::vector<std::string_view>& lines, std::vector<CheckFinding>& out) {
    const int columns = parsed.game.Columns();
    const int64_t rows = parsed.game.Rows();
    const size_t wanted = 2 * static_cast<size_t>(columns);
    struct First {
        int64_t count = 0;
        int line = 0, column = 0;
        std::string detail;
    } shortRow, badCell;
    for (int64_t r = 0; r < rows; ++r) {
        const int64_t index = parsed.gridFirstLine - 1 + r;
        if (index < 0 || static_cast<size_t>(index) >= lines.size()) break;
        const int line = static_cast<int>(std::min<int64_t>(index + 1, INT32_MAX));
        const std::string ansiRow(lines[static_cast<size_t>(index)]);
        const std::u32string row = core::AnsiCharacterCodes(ansiRow);
        if (row.size() < wanted && shortRow.count++ == 0) {
            shortRow.line = line;
            shortRow.column = static_cast<int>(row.size() / 2) + 1;
            shortRow.detail = N(static_cast<long long>(row.size()));
        }
        for (int c = 0; c < columns && 2 * static_cast<size_t>(c) < row.size(); ++c) {
            std::u32string_view cell = std::u32string_view(row).substr(2 * static_cast<size_t>(c), 2);
            bool blank = std::all_of(cell.begin(), cell.end(), [](char32_t ch) { return ch == U' ' || ch == U'\t'; });
            if (blank || IsWholeNumber(cell)) continue;
            if (badCell.count++ == 0) {
                badCell.line = line;
                badCell.column = c + 1;
                const std::vector<std::string> characters = core::AnsiCharacters(ansiRow);
                std::string ansiCell;
                for (size_t k = 2 * static_cast<size_t>(c); k < characters.size() && k < 2 * static_cast<size_t>(c) + 2;
                     ++k)
                    ansiCell += characters[k];
                badCell.detail = core::AnsiToUtf8(ansiCell) + "」は数値ではありません（値 " + N(CellValue(cell)) +
                                 " として読まれます";
            }
        }
    }
    const auto others = [](int64_t count, const char* what) {
        return count > 1 ? "ほかにも" + N(count - 1) + what : std::string();
    };
    if (shortRow.count)
        Warn(out, "short-row", shortRow.line,
             "マップの行が" + shortRow.detail + "文字しかなく、" + N(columns) + "列（" +
                 N(static_cast<long long>(wanted)) + "文字）に足りません。足りないマスは空（00）として読まれます。" +
                 others(shortRow.count, "行が短くなっています。"),
             shortRow.column);
    if (badCell.count)
        Warn(out, "cell-not-number", badCell.line,
             "マス「" + badCell.detail + "）。マスは2文字の数値で書いてください。" +
                 others(badCell.count, "個のマスが数値ではありません。"),
             badCell.column);
}

}  // namespace

void CheckGameText(const std::string& ansiText, const ParsedGame* parsed, std::vector<CheckFinding>& out) {
    const auto items = ReadHeaderItems(ansiText);
    if (!items) return;
    const std::vector<std::string_view> lines = SplitLines(ansiText);
    // With the header short, every later item and row is shifted: what follows would only mislead.
    if (CheckHeaderItems(*items, lines, out) || !parsed) return;
    CheckTimeLimit((*items)[TimeLimitItem], parsed->game.TimeLimit, out);
    CheckGrid(*parsed, lines, out);
}

}  // namespace lf::game
