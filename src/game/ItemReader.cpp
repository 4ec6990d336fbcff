#include "game/ItemReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/CodePage.h"
#include "state/Checked.h"

namespace lf::game {

namespace {

// Pieces are read this large; a line longer than the buffer grows it.
constexpr size_t PieceBytes = size_t{1} << 18;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* Find(const char* from, const char* end, char c) {
    const void* at = std::memchr(from, c, static_cast<size_t>(end - from));
    return at ? static_cast<const char*>(at) : end;
}

// The leading decimal number of an item: sign, digits, optionally a point and more digits.
// `digits` tells whether any digit was read; without one the value is 0.
double LeadingNumber(std::string_view text, bool& digits) {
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
    : ItemReader(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())) {}

ItemReader::ItemReader(std::string data) : owned_(std::move(data)) {
    pos_ = owned_.data();
    end_ = pos_ + owned_.size();
}

ItemReader::ItemReader(BorrowedText text) : pos_(text.text.data()), end_(text.text.data() + text.text.size()) {}

ItemReader::ItemReader(TextPieces& pieces) : pieces_(&pieces), final_(false) {
    buffer_.resize(PieceBytes);
    pos_ = end_ = buffer_.data();
}

bool ItemReader::Refill() {
    if (final_) return false;
    const size_t kept = static_cast<size_t>(end_ - pos_);
    const size_t from = static_cast<size_t>(pos_ - buffer_.data());
    dropped_ += from;
    std::memmove(buffer_.data(), buffer_.data() + from, kept);
    if (buffer_.size() - kept < PieceBytes / 2) buffer_.resize(kept + PieceBytes);
    const size_t n = pieces_->Read(buffer_.data() + kept, buffer_.size() - kept);
    pos_ = buffer_.data();
    end_ = pos_ + kept + n;
    nextCr_ = nextLf_ = nullptr;
    if (n == 0) final_ = true;
    return n > 0;
}

const char* ItemReader::LineEnd() {
    for (;;) {
        // Each search result serves until the reading passes it, so lone CRs or lone LFs cost one
        // scan of the text, not one a line.
        if (!nextCr_ || nextCr_ < pos_) nextCr_ = Find(pos_, end_, '\r');
        if (!nextLf_ || nextLf_ < pos_) nextLf_ = Find(pos_, end_, '\n');
        const char* at = std::min(nextCr_, nextLf_);
        if (final_ || (at < end_ && (*at == '\n' || at + 1 < end_))) return at;
        Refill();
    }
}

void ItemReader::SkipLineEnd(const char* lineEnd) {
    pos_ = lineEnd;
    if (pos_ == end_) return;
    if (*pos_ == '\r' && pos_ + 1 < end_ && pos_[1] == '\n') ++pos_;
    ++pos_;
    ++line_;
}

bool ItemReader::AtEnd() { return pos_ == end_ && !Refill(); }

uint64_t ItemReader::BytesLeft() {
    if (AtEnd()) return 0;
    if (!pieces_) return static_cast<uint64_t>(end_ - pos_);
    const uint64_t read = dropped_ + static_cast<uint64_t>(pos_ - buffer_.data());
    return pieces_->TotalBytes() > read ? pieces_->TotalBytes() - read : 0;
}

int64_t ItemReader::LinesAhead(int64_t atMost) {
    if (AtEnd() || atMost <= 0) return 0;
    // The pieces know their lines: this one (it has a byte left) and every one after it.
    if (pieces_) return std::min(atMost, std::max<int64_t>(1, 1 + pieces_->TotalLines() - line_));
    int64_t lines = 0;
    const char* cr = nullptr;
    const char* lf = nullptr;
    for (const char* at = pos_; at < end_ && lines < atMost; ++lines) {
        if (!cr || cr < at) cr = Find(at, end_, '\r');
        if (!lf || lf < at) lf = Find(at, end_, '\n');
        const char* lineEnd = std::min(cr, lf);
        if (lineEnd == end_) return lines + 1;
        at = lineEnd + (*lineEnd == '\r' && lineEnd + 1 < end_ && lineEnd[1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::string_view ItemReader::NextItem(bool& quoted, int& itemLine) {
    itemLine = line_;
    if (AtEnd()) throw ReadFailure("end of file where an item was expected", line_, true);
    const char* lineEnd = LineEnd();
    const char* at = pos_;
    while (at < lineEnd && IsBlank(*at)) ++at;
    quoted = false;
    std::string_view item;
    if (at < lineEnd && *at == '"') {
        // A quoted item ends at its closing quote; a line end also ends it, so one missing quote
        // cannot swallow the rest of the file.
        quoted = true;
        const char* close = Find(++at, lineEnd, '"');
        item = std::string_view(at, static_cast<size_t>(close - at));
        at = Find(close == lineEnd ? close : close + 1, lineEnd, ',');
    } else {
        const char* comma = Find(at, lineEnd, ',');
        const char* last = comma;
        while (last > at && IsBlank(last[-1])) --last;
        item = std::string_view(at, static_cast<size_t>(last - at));
        at = comma;
    }
    if (at < lineEnd)  // the comma
        pos_ = at + 1;
    else
        SkipLineEnd(lineEnd);
    return item;
}

std::string ItemReader::ReadText() {
    bool quoted;
    int line;
    return std::string(NextItem(quoted, line));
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
    std::string_view item = NextItem(quoted, line);
    double value = LeadingNumber(item, digits);
    if (numericOnly && !digits)
        throw ReadFailure("\"" + core::AnsiToUtf8(std::string(item)) + "\" is not a number", line);
    return value;
}

// "#TRUE#" and "#FALSE#" as written; other forms read as a number, non-zero meaning true.
bool ItemReader::ReadBoolean() {
    bool quoted, digits;
    int line;
    std::string_view item = NextItem(quoted, line);
    if (item == "#TRUE#") return true;
    if (item == "#FALSE#") return false;
    return LeadingNumber(item, digits) != 0;
}

std::string_view ItemReader::NextLine() {
    if (AtEnd()) throw ReadFailure("end of file where a line was expected", line_, true);
    const char* lineEnd = LineEnd();
    std::string_view line(pos_, static_cast<size_t>(lineEnd - pos_));
    SkipLineEnd(lineEnd);
    return line;
}

std::string ItemReader::ReadLine() { return std::string(NextLine()); }

}  // namespace lf::game
