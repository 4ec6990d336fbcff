// Reading text files item by item and line by line, as game files and the settings file are written.
#pragma once
#include <cstdint>
#include <istream>
#include <string>

#include "state/Failure.h"

namespace lf::game {

// A reading failure: the end of the file where an item was expected, or a value outside its target.
struct ReadFailure : state::Failure {
    ReadFailure(const std::string& why, int line, bool endOfFile = false)
        : state::Failure(why), line(line), endOfFile(endOfFile) {}
    int line;        // 1-based line of the failing item
    bool endOfFile;  // the file ended where an item or line was expected
};

// Items are separated by commas and line ends (CR LF, lone CR or lone LF alike). Each Read*
// call takes one item and consumes the separator after it.
class ItemReader {
public:
    explicit ItemReader(std::istream& in);
    // Reads from text already in memory.
    explicit ItemReader(std::string data);

    std::string ReadText();
    uint8_t ReadByte();   // 0..255
    int16_t ReadInt16();  // -32768..32767
    // A number not limited to 16 bits (a run of digits too long for a double gives infinity);
    // a non-numeric item gives 0, or fails when `numericOnly`.
    double ReadNumber(bool numericOnly = false);
    bool ReadBoolean();  // "#TRUE#" / "#FALSE#"
    // The rest of the current line without its line end; moves to the start of the next line.
    std::string ReadLine();
    bool AtEnd() const;
    // How many ReadLine calls the rest of the text allows, counting no further than `atMost`.
    int64_t LinesAhead(int64_t atMost) const;
    size_t BytesLeft() const { return AtEnd() ? 0 : data_.size() - pos_; }
    int LineNumber() const;  // 1-based line of the reading position

private:
    std::string data_;
    size_t pos_ = 0;
    int line_ = 1;
    // Raw item text up to the next separator, quotes resolved; consumes the separator.
    // `itemLine` gets the line the item stands on.
    std::string NextItem(bool& quoted, int& itemLine);
    // Consumes a line end at the reading position (CR LF, CR or LF); false when there is none.
    bool SkipLineEnd();
    bool AtLineEnd() const;
};

}  // namespace lf::game
