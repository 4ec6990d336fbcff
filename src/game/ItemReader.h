// Reading text files item by item and line by line, as game files and the settings file are written.
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "state/Failure.h"

namespace lf::game {

// A reading failure: the end of the file where an item was expected, or a value outside its target.
struct ReadFailure : state::Failure {
    ReadFailure(const std::string& why, int line, bool endOfFile = false)
        : state::Failure(why), line(line), endOfFile(endOfFile) {}
    int line;        // 1-based line of the failing item
    bool endOfFile;  // the file ended where an item or line was expected
};

// Text handed to the reader piece by piece, so a large file is never held whole.
class TextPieces {
public:
    virtual ~TextPieces() = default;
    // Up to `size` bytes into `out`: how many, 0 at the end. May throw a state::Failure.
    virtual size_t Read(char* out, size_t size) = 0;
    // The whole text's size and its lines as ItemReader counts them, known before reading.
    virtual uint64_t TotalBytes() const = 0;
    virtual int64_t TotalLines() const = 0;
};

// Text in memory that the caller keeps alive for as long as the reader reads it.
struct BorrowedText {
    std::string_view text;
};

// Items are separated by commas and line ends (CR LF, lone CR or lone LF alike). Each Read*
// call takes one item and consumes the separator after it.
class ItemReader {
public:
    explicit ItemReader(std::istream& in);
    // Reads from text already in memory.
    explicit ItemReader(std::string data);
    explicit ItemReader(BorrowedText text);
    explicit ItemReader(TextPieces& pieces);
    ItemReader(const ItemReader&) = delete;
    ItemReader& operator=(const ItemReader&) = delete;

    std::string ReadText();
    uint8_t ReadByte();   // 0..255
    int16_t ReadInt16();  // -32768..32767
    // A number not limited to 16 bits (a run of digits too long for a double gives infinity);
    // a non-numeric item gives 0, or fails when `numericOnly`.
    double ReadNumber(bool numericOnly = false);
    bool ReadBoolean();  // "#TRUE#" / "#FALSE#"
    // The rest of the current line without its line end; moves to the start of the next line.
    std::string ReadLine();
    // ReadLine without a copy: the view lasts until the next call on the reader.
    std::string_view NextLine();
    bool AtEnd();
    // How many ReadLine calls the rest of the text allows, counting no further than `atMost`.
    int64_t LinesAhead(int64_t atMost);
    uint64_t BytesLeft();
    int LineNumber() const { return line_; }  // 1-based line of the reading position

private:
    std::string owned_;
    TextPieces* pieces_ = nullptr;
    std::vector<char> buffer_;  // the pieces not yet read, from the current line on
    uint64_t dropped_ = 0;      // bytes of the pieces already moved out of the buffer
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    bool final_ = true;  // nothing follows end_
    // Where the next CR and LF lie (end_ when there is none in the buffer); null once unknown.
    const char* nextCr_ = nullptr;
    const char* nextLf_ = nullptr;
    int line_ = 1;

    // Raw item text up to the next separator, quotes resolved; consumes the separator.
    // `itemLine` gets the line the item stands on. The view lasts until the next call.
    std::string_view NextItem(bool& quoted, int& itemLine);
    // The first CR or LF at or after the reading position, or end_ when the text ends first. A CR
    // is returned with the byte after it in the buffer, so its line end can be told whole.
    const char* LineEnd();
    // Moves the rest to the buffer's start and appends the next piece; false at the end.
    bool Refill();
    // Consumes a line end at the reading position (CR LF, CR or LF).
    void SkipLineEnd(const char* lineEnd);
};

}  // namespace lf::game
