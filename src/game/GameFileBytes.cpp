#include "game/GameFileBytes.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace lf::game {

namespace {

// Follows line lengths across the pieces of a read; CR LF, a lone CR and a lone LF each end a line.
class LineLengths {
public:
    // False when a line of `piece` passes the bound.
    bool Take(const char* piece, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            char c = piece[i];
            if (c == '\r' || c == '\n') {
                if (!(c == '\n' && afterCr_)) ++ends_;
                afterCr_ = c == '\r';
                length_ = 0;
                continue;
            }
            afterCr_ = false;
            if (++length_ > MaxGameLineBytes) return false;
        }
        return true;
    }
    int CurrentLine() const { return static_cast<int>(std::min<uint64_t>(ends_ + 1, INT_MAX)); }

private:
    uint64_t ends_ = 0;
    size_t length_ = 0;
    bool afterCr_ = false;
};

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
    std::vector<char> piece(size_t{1} << 16);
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

}  // namespace lf::game
