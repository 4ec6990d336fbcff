// A text file's lines, read piece by piece so that only the current line is held, and refused once
// a line passes its bound: one enormous line costs no more memory than the bound.
#pragma once
#include <cstddef>
#include <string>

#include "platform/Files.h"

namespace lf::core {

class LineReader {
public:
    enum class Step { Line, End, TooLong, Failed };
    LineReader(platform::InputFile& input, size_t maxLineBytes) : input_(input), maxLineBytes_(maxLineBytes) {}
    // The next line without its '\n', as std::getline gives it (a last line without '\n' is one;
    // an empty end is none). TooLong for a line of more than maxLineBytes bytes, Failed when a
    // read fails; both end the reading.
    Step Next(std::string& line);
    // The 1-based number of the line Next gave last.
    int LineNumber() const { return lineNumber_; }

private:
    platform::InputFile& input_;
    size_t maxLineBytes_;
    std::string buffer_;
    size_t at_ = 0;
    bool ended_ = false;
    int lineNumber_ = 0;
};

}  // namespace lf::core
