// Any bytes read as a game file: reading either succeeds with a consistent grid or fails cleanly,
// and a file read in the code page reads the same whole and in pieces of any size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "core/CodePage.h"
#include "game/GameFile.h"
#include "game/ItemReader.h"

namespace {

// The text in pieces of 1 to 16 bytes, their sizes taken from the text's own bytes.
class Pieces : public lf::game::TextPieces {
public:
    explicit Pieces(const std::string& text) : text_(text) {}
    size_t Read(char* out, size_t size) override {
        // The next unread byte sets the size of its own piece: 'A' is 65, 65 % 16 is 1, so up to 2
        // bytes are handed out. At the end of the text this is 0, which avoids indexing past the
        // last byte and makes Read return 0.
        const size_t wanted = at_ < text_.size() ? 1 + static_cast<unsigned char>(text_[at_]) % 16 : 0;
        const size_t n = std::min({size, wanted, text_.size() - at_});
        std::memcpy(out, text_.data() + at_, n);
        at_ += n;
        return n;
    }
    uint64_t TotalBytes() const override { return text_.size(); }
    int64_t TotalLines() const override {
        // Counted by an ItemReader over the whole text, so the total follows the reader's own idea
        // of a line rather than a separate count of line breaks.
        lf::game::ItemReader whole{lf::game::BorrowedText{text_}};
        return whole.LinesAhead(INT64_MAX);
    }

private:
    // Held by reference: the string given to the constructor must outlive this object.
    const std::string& text_;
    size_t at_ = 0;
};

struct Outcome {
    std::optional<lf::game::ParsedGame> parsed;
    std::string failure;
};

template <typename Parse>
Outcome Read(Parse parse) {
    Outcome outcome;
    try {
        outcome.parsed = parse();
    } catch (const lf::game::GameFileFailure& failure) {
        // Only GameFileFailure counts as a clean refusal; any other exception escapes and ends the
        // run as a finding.
        outcome.failure = failure.what();
    }
    return outcome;
}

bool Same(const Outcome& a, const Outcome& b) {
    // When either reading failed, both must have failed, and with the same message.
    if (!a.parsed || !b.parsed) return !a.parsed && !b.parsed && a.failure == b.failure;
    const auto& g = a.parsed->game;
    const auto& h = b.parsed->game;
    return g.GameTitle == h.GameTitle && g.BgmFile == h.BgmFile && g.MapData == h.MapData &&
           g.MapLastRow == h.MapLastRow && g.HasExtension == h.HasExtension && g.SkinMode == h.SkinMode &&
           g.Colors == h.Colors && g.AcceptSoundFile == h.AcceptSoundFile &&
           a.parsed->gridFirstLine == b.parsed->gridFirstLine &&
           a.parsed->lines.menuSounds == b.parsed->lines.menuSounds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::array<lf::state::SkinRect, lf::state::SkinRectCount> skin{};
    const Outcome whole = Read([&] { return lf::game::ParseGameFile(bytes, skin); });
    if (whole.parsed) {
        const auto& g = whole.parsed->game;
        if (g.MapLastCol < 0 || g.MapLastCol >= lf::state::MaxMapColumns || g.MapLastRow < 0) std::abort();
        if (g.MapData.Columns() != g.Columns() || g.MapData.Rows() != g.Rows()) std::abort();
        // A row stores no more cells than its line has characters, and none past its last non-zero one.
        if (g.MapData.StoredCells() > size) std::abort();
        for (int64_t r = 0; r < g.Rows(); ++r)
            if (const auto row = g.MapData.Row(r); !row.empty() && row.back() == 0) std::abort();
        if (g.SkinMode == 2 && !g.HasExtension) std::abort();
    }
    const lf::game::EncodingDecision decision = lf::game::DetectGameFileEncoding(bytes, lf::core::CodePageName());
    if (!lf::game::IsConvertedFromUtf8(decision.encoding)) {
        Pieces pieces(bytes);
        if (!Same(whole, Read([&] { return lf::game::ParseGameFile(pieces, decision, skin); }))) std::abort();
    }
    return 0;
}
