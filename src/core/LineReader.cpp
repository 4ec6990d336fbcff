/*
 * Splits the input into lines by searching a 64 KiB buffer and refilling it when it runs out; a
 * line cut by a refill is pieced together in the caller's string.
 */
#include "core/LineReader.h"

#include <optional>

namespace lf::core {

LineReader::Step LineReader::Next(std::string& line) {
    line.clear();
    for (;;) {
        const size_t newline = buffer_.find('\n', at_);
        const size_t end = newline == std::string::npos ? buffer_.size() : newline;
        // Checked before the append, so the string never outgrows the bound; a line of exactly
        // maxLineBytes_ bytes still passes.
        if (line.size() + (end - at_) > maxLineBytes_) {
            ++lineNumber_;
            return Step::TooLong;
        }
        line.append(buffer_, at_, end - at_);
        if (newline != std::string::npos) {
            at_ = newline + 1;
            ++lineNumber_;
            return Step::Line;
        }
        buffer_.clear();
        at_ = 0;
        if (ended_) {
            if (line.empty()) return Step::End;
            ++lineNumber_;
            return Step::Line;
        }
        buffer_.resize(64 * 1024);
        const std::optional<size_t> n = input_.Read(buffer_.data(), buffer_.size());
        if (!n) return Step::Failed;
        buffer_.resize(*n);
        ended_ = *n == 0;
    }
}

}  // namespace lf::core
