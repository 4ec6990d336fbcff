// The bytes of a game file, read only from a plain file and only as far as a legal game can reach.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/FileBounds.h"
#include "game/GameFile.h"
#include "game/ItemReader.h"
#include "platform/Files.h"

namespace lf::game {

// No legal line needs more: a grid row of 1023 cells is 2046 characters, and a title, a note or a
// file name this long is no name.
constexpr size_t MaxGameLineBytes = core::MaxLineBytes;
// The tallest legal map, MaxMapRows rows of MaxMapColumns cells and CR LF each, plus room for the
// header and the extension block: 137 440 000 000 bytes.
constexpr uint64_t MaxGameFileBytes =
    static_cast<uint64_t>(MaxMapRows) * (2 * state::MaxMapColumns + 2) + MaxGameLineBytes;

struct GameFileBytes {
    enum Status { Read, NotOpened, NotRead, TooLarge, LineTooLong } status = NotOpened;
    std::string bytes;  // the whole file when Read
    int line = 0;       // for LineTooLong: the 1-based line that passes MaxGameLineBytes
};

// Checks the kind first, so a FIFO or a device is never opened, and stops at the first line longer
// than MaxGameLineBytes, so one enormous line costs no more than the bound.
GameFileBytes ReadGameFileBytes(platform::FileSystem& files, const std::string& nativePath);

// One pass over a game file that keeps none of it: whether it can be read, with the refusals of
// ReadGameFileBytes, and what the encoding rule and the parser need to know before reading it.
struct GameFileScan {
    GameFileBytes::Status status = GameFileBytes::NotOpened;
    int line = 0;               // for LineTooLong: the 1-based line that passes MaxGameLineBytes
    uint64_t size = 0;          // bytes read
    int64_t lines = 0;          // lines as ItemReader counts them
    bool mark = false;          // starts with the UTF-8 byte-order mark
    int firstNonAsciiLine = 0;  // 1-based line of the first byte above 0x7F; 0 when there is none
    bool utf8 = true;           // the bytes from the first one above 0x7F on are UTF-8
};
GameFileScan ScanGameFile(platform::FileSystem& files, const std::string& nativePath);

// The file no longer is what its scan found (it changed, or could not be read again).
struct GameFileChanged : state::Failure {
    GameFileChanged() : state::Failure("the game file changed while it was read") {}
};

// The scanned file read once more, piece by piece, held to the size and the line bound the scan
// found; throws GameFileChanged when it differs.
class GameFilePieces : public TextPieces {
public:
    GameFilePieces(platform::FileSystem& files, const std::string& nativePath, const GameFileScan& scan);
    ~GameFilePieces() override;
    size_t Read(char* out, size_t size) override;
    uint64_t TotalBytes() const override { return scan_.size; }
    int64_t TotalLines() const override { return scan_.lines; }

private:
    class Lines;
    std::unique_ptr<platform::InputFile> in_;
    std::unique_ptr<Lines> lines_;
    GameFileScan scan_;
    uint64_t read_ = 0;
};

}  // namespace lf::game
