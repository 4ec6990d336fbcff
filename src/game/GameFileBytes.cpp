#include "game/GameFileBytes.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/CodePage.h"
#include "game/GameFileEncoding.h"

namespace lf::game {

namespace {

const char* Find(const char* from, const char* end, char c) {
    const void* at = std::memchr(from, c, static_cast<size_t>(end - from));
    return at ? static_cast<const char*>(at) : end;
}

// Follows line lengths across the pieces of a read; CR LF, a lone CR and a lone LF each end a line.
class LineLengths {
public:
    // False when a line of `piece` passes the bound. `segment(from, to)` sees every run of bytes
    // between line ends, while LinesBefore() counts the line ends ahead of it.
    template <typename Segment>
    bool Take(const char* piece, size_t size, Segment&& segment) {
        const char* at = piece;
        const char* end = piece + size;
        // This LF belongs to a CR that ended the previous piece and was counted there: "a\r" then
        // "\nb" holds one line end. Even an empty piece would clear the flag, so callers pass only
        // pieces with bytes.
        if (afterCr_ && at < end && *at == '\n') ++at;
        afterCr_ = false;
        const char* cr = nullptr;
        const char* lf = nullptr;
        while (at < end) {
            // Each position is searched again only once passed; otherwise a piece with LF alone
            // would be scanned to its end for a CR on every line.
            if (!cr || cr < at) cr = Find(at, end, '\r');
            if (!lf || lf < at) lf = Find(at, end, '\n');
            const char* lineEnd = std::min(cr, lf);
            segment(at, lineEnd);
            // The length adds up over pieces, so a line cut by a piece's end is still measured
            // whole. On refusal its line end is not counted yet, and CurrentLine() names the line
            // that is too long.
            length_ += static_cast<size_t>(lineEnd - at);
            if (length_ > MaxGameLineBytes) return false;
            if (lineEnd == end) break;
            ++ends_;
            length_ = 0;
            at = lineEnd + 1;
            if (*lineEnd == '\r') {
                if (at == end)
                    afterCr_ = true;
                else if (*at == '\n')
                    ++at;
            }
        }
        return true;
    }
    bool Take(const char* piece, size_t size) {
        return Take(piece, size, [](const char*, const char*) {});
    }
    uint64_t LinesBefore() const { return ends_; }
    int CurrentLine() const { return static_cast<int>(std::min<uint64_t>(ends_ + 1, INT_MAX)); }
    // Lines as ItemReader reads them: one per line end, and one for bytes after the last.
    int64_t Lines() const { return static_cast<int64_t>(ends_ + (length_ > 0 ? 1 : 0)); }

private:
    uint64_t ends_ = 0;
    size_t length_ = 0;
    bool afterCr_ = false;
};

// Whether bytes handed over in pieces are UTF-8, a character cut by a piece's end included.
class Utf8Pieces {
public:
    // Pieces must come in file order. `carry_` holds the one to three bytes of an unfinished
    // character; after a wrong sequence, later pieces are ignored.
    void Take(std::string_view piece) {
        if (!valid_) return;
        size_t at = 0;
        if (!carry_.empty()) {
            // UTF-8 sequences have at most four bytes, so the carry is filled up to four before it
            // is finally refused. With E3 81 carried and a piece starting 82 41, the sequence
            // length is 3 and reading goes on at index 1 of the piece.
            const size_t wanted = 4 - carry_.size();
            std::string joined = carry_ + std::string(piece.substr(0, wanted));
            const size_t length = core::Utf8SequenceLength(joined, 0);
            if (length == 0) {
                if (piece.size() < wanted)
                    carry_ = joined;
                else
                    valid_ = false;
                return;
            }
            at = length - carry_.size();
            carry_.clear();
        }
        while (at < piece.size()) {
            if (static_cast<unsigned char>(piece[at]) < 0x80) {
                const size_t high = FirstHighByte(piece.substr(at));
                if (high == std::string_view::npos) return;
                at += high;
            }
            const size_t length = core::Utf8SequenceLength(piece, at);
            // With four or more bytes left, the cut cannot be the cause. With fewer, even a wrong
            // byte is carried, to be judged with the next piece or, at the end of the file, by
            // Valid().
            if (length == 0) {
                // A character that may go on in the next piece.
                if (piece.size() - at < 4)
                    carry_ = std::string(piece.substr(at));
                else
                    valid_ = false;
                return;
            }
            at += length;
        }
    }
    bool Valid() const { return valid_ && carry_.empty(); }

private:
    std::string carry_;
    bool valid_ = true;
};

constexpr size_t PieceBytes = size_t{1} << 16;

}  // namespace

GameFileBytes ReadGameFileBytes(platform::FileSystem& files, const std::string& nativePath) {
    GameFileBytes result;
    if (files.KindOf(nativePath) != platform::FileKind::File) return result;
    std::unique_ptr<platform::InputFile> in = files.OpenInput(nativePath);
    if (!in) return result;
    if (in->Size() > MaxGameFileBytes) {
        result.status = GameFileBytes::TooLarge;
        return result;
    }
    // Room for the whole file at once: a string grown piece by piece would leave its earlier
    // copies behind in the process's memory.
    result.bytes.reserve(static_cast<size_t>(in->Size()));
    std::vector<char> piece(PieceBytes);
    LineLengths lines;
    for (;;) {
        std::optional<size_t> n = in->Read(piece.data(), piece.size());
        if (!n) {
            result.status = GameFileBytes::NotRead;
            break;
        }
        if (*n == 0) {
            result.status = GameFileBytes::Read;
            break;
        }
        // A file that grows while it is read is held to the same bound.
        if (result.bytes.size() + *n > MaxGameFileBytes) {
            result.status = GameFileBytes::TooLarge;
            break;
        }
        if (!lines.Take(piece.data(), *n)) {
            result.status = GameFileBytes::LineTooLong;
            result.line = lines.CurrentLine();
            break;
        }
        result.bytes.append(piece.data(), *n);
    }
    if (result.status != GameFileBytes::Read) result.bytes = std::string();
    return result;
}

// A refusal returns at once: `size` and `firstNonAsciiLine` may then hold what was found so far,
// while `lines`, `mark` and `utf8` are set only after the last piece.
GameFileScan ScanGameFile(platform::FileSystem& files, const std::string& nativePath) {
    GameFileScan scan;
    if (files.KindOf(nativePath) != platform::FileKind::File) return scan;
    std::unique_ptr<platform::InputFile> in = files.OpenInput(nativePath);
    if (!in) return scan;
    if (in->Size() > MaxGameFileBytes) {
        scan.status = GameFileBytes::TooLarge;
        return scan;
    }
    std::vector<char> piece(PieceBytes);
    LineLengths lines;
    Utf8Pieces utf8;
    std::string start;  // the first bytes, for the mark
    for (;;) {
        std::optional<size_t> n = in->Read(piece.data(), piece.size());
        if (!n) {
            scan.status = GameFileBytes::NotRead;
            return scan;
        }
        if (*n == 0) break;
        if (scan.size + *n > MaxGameFileBytes) {
            scan.status = GameFileBytes::TooLarge;
            return scan;
        }
        // A read may bring fewer than three bytes, so the mark is gathered across reads.
        if (start.size() < 3) start.append(piece.data(), std::min<size_t>(*n, 3 - start.size()));
        const std::string_view bytes(piece.data(), *n);
        // Until the first byte above 0x7F, each run between line ends is searched for one.
        const char* high = nullptr;
        bool fits = lines.Take(piece.data(), *n, [&](const char* from, const char* to) {
            if (scan.firstNonAsciiLine != 0 || high) return;
            const size_t at = FirstHighByte(std::string_view(from, static_cast<size_t>(to - from)));
            if (at == std::string_view::npos) return;
            high = from + at;
            scan.firstNonAsciiLine = static_cast<int>(std::min<uint64_t>(lines.LinesBefore() + 1, INT32_MAX));
        });
        if (!fits) {
            scan.status = GameFileBytes::LineTooLong;
            scan.line = lines.CurrentLine();
            return scan;
        }
        // ASCII ahead of the first high byte cannot affect the UTF-8 check. Later pieces go in
        // whole, even when all ASCII, because a carried character may need their first bytes.
        if (high)
            utf8.Take(bytes.substr(static_cast<size_t>(high - piece.data())));
        else if (scan.firstNonAsciiLine != 0)
            utf8.Take(bytes);
        scan.size += *n;
    }
    scan.status = GameFileBytes::Read;
    scan.lines = lines.Lines();
    scan.mark = StartsWithUtf8Mark(start);
    scan.utf8 = utf8.Valid();
    return scan;
}

class GameFilePieces::Lines : public LineLengths {};

GameFilePieces::GameFilePieces(platform::FileSystem& files, const std::string& nativePath, const GameFileScan& scan)
    : lines_(std::make_unique<Lines>()), scan_(scan) {
    if (files.KindOf(nativePath) != platform::FileKind::File) throw GameFileChanged();
    in_ = files.OpenInput(nativePath);
    if (!in_) throw GameFileChanged();
}

// Defined here, where Lines is complete: the unique_ptr needs the full type to delete it.
GameFilePieces::~GameFilePieces() = default;

// The end counts only at the scanned size, so a shortened file throws instead of passing as
// complete. A grown one throws on the first piece that goes past that size.
size_t GameFilePieces::Read(char* out, size_t size) {
    std::optional<size_t> n = in_->Read(out, size);
    if (!n) throw GameFileChanged();
    if (*n == 0) {
        if (read_ != scan_.size) throw GameFileChanged();
        return 0;
    }
    read_ += *n;
    if (read_ > scan_.size || !lines_->Take(out, *n)) throw GameFileChanged();
    return *n;
}

}  // namespace lf::game
