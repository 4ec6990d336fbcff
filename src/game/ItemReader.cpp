#include "game/ItemReader.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "core/CodePage.h"
#include "state/Checked.h"

namespace lf::game {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading decimal number of an item: sign, digits, optionally a point and more digits.
// `digits` tells whether any digit was read; without one the value is 0.
double LeadingNumber(const std::string& text, bool& digits) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double value = 0;
    digits = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && IsDigit(text[i]); ++i, scale /= 10) {
            value += (text[i] - '0') * scale;
            digits = true;
        }
    }
    return negative ? -value : value;
}

// A rounded item value for a failure's message.
std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace

ItemReader::ItemReader(std::istream& in)
    : data_(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) {}

ItemReader::ItemReader(std::string data) : data_(std::move(data)) {}

bool ItemReader::AtEnd() const { return pos_ >= data_.size(); }

int64_t ItemReader::LinesAhead(int64_t atMost) const {
    int64_t lines = 0;
    for (size_t at = pos_; at < data_.size() && lines < atMost; ++lines) {
        size_t end = data_.find_first_of("\r\n", at);
        if (end == std::string::npos) return lines + 1;
        at = end + (data_[end] == '\r' && end + 1 < data_.size() && data_[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

int ItemReader::LineNumber() const { return line_; }

bool ItemReader::AtLineEnd() const { return pos_ < data_.size() && (data_[pos_] == '\r' || data_[pos_] == '\n'); }

bool ItemReader::SkipLineEnd() {
    if (!AtLineEnd()) return false;
    if (data_[pos_] == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
    return true;
}

std::string ItemReader::NextItem(bool& quoted, int& itemLine) {
    itemLine = line_;
    if (AtEnd()) throw ReadFailure("end of file where an item was expected", line_, true);
    while (pos_ < data_.size() && IsBlank(data_[pos_])) ++pos_;
    quoted = false;
    std::string item;
    if (pos_ < data_.size() && data_[pos_] == '"') {
        // A quoted item ends at its closing quote; a line end also ends it, so one missing quote
        // cannot swallow the rest of the file.
        quoted = true;
        ++pos_;
        while (pos_ < data_.size() && data_[pos_] != '"' && !AtLineEnd()) item.push_back(data_[pos_++]);
        if (pos_ < data_.size() && data_[pos_] == '"') ++pos_;
        while (pos_ < data_.size() && data_[pos_] != ',' && !AtLineEnd()) ++pos_;
    } else {
        while (pos_ < data_.size() && data_[pos_] != ',' && !AtLineEnd()) item.push_back(data_[pos_++]);
        while (!item.empty() && IsBlank(item.back())) item.pop_back();
    }
    if (pos_ < data_.size() && data_[pos_] == ',')
        ++pos_;
    else
        SkipLineEnd();
    return item;
}

std::string ItemReader::ReadText() {
    bool quoted;
    int line;
    return NextItem(quoted, line);
}

// Integer targets take the item's number rounded half to even (a fraction is no error), and fail
// when it lies outside their range.
uint8_t ItemReader::ReadByte() {
    bool quoted, digits;
    int line;
    double value = state::RoundHalfEven(LeadingNumber(NextItem(quoted, line), digits));
    if (value < 0 || value > 255) throw ReadFailure(NumberText(value) + " is outside 0..255", line);
    return static_cast<uint8_t>(value);
}

int16_t ItemReader::ReadInt16() {
    bool quoted, digits;
    int line;
    double value = state::RoundHalfEven(LeadingNumber(NextItem(quoted, line), digits));
    if (value < INT16_MIN || value > INT16_MAX)
        throw ReadFailure(NumberText(value) + " is outside -32768..32767", line);
    return static_cast<int16_t>(value);
}

double ItemReader::ReadNumber(bool numericOnly) {
    bool quoted, digits;
    int line;
    std::string item = NextItem(quoted, line);
    double value = LeadingNumber(item, digits);
    if (numericOnly && !digits) throw ReadFailure("\"" + core::AnsiToUtf8(item) + "\" is not a number", line);
    return value;
}

// "#TRUE#" and "#FALSE#" as written; other forms read as a number, non-zero meaning true.
bool ItemReader::ReadBoolean() {
    bool quoted, digits;
    int line;
    std::string item = NextItem(quoted, line);
    if (item == "#TRUE#") return true;
    if (item == "#FALSE#") return false;
    return LeadingNumber(item, digits) != 0;
}

std::string ItemReader::ReadLine() {
    if (AtEnd()) throw ReadFailure("end of file where a line was expected", line_, true);
    size_t start = pos_;
    while (pos_ < data_.size() && !AtLineEnd()) ++pos_;
    std::string line = data_.substr(start, pos_ - start);
    SkipLineEnd();
    return line;
}

}  // namespace lf::game
