#include "core/TextLayout.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "core/CodePage.h"
#include "core/Surface.h"

namespace lf::core {

namespace {

// The scratch height that holds any glyph drawn from its top at `pointSize`.
int ScratchHeight(int pointSize) { return pointSize * 3 + 8; }

// One past the rightmost column of `scratch` with a drawn pixel, 0 for none.
int RightmostInk(const Surface& scratch) {
    int right = 0;
    for (int y = 0; y < scratch.Height(); ++y)
        for (int x = scratch.Width() - 1; x >= right; --x)
            if (scratch.At(x, y) != 0) {
                right = x + 1;
                break;
            }
    return right;
}

// The width of a line growing one character at a time, each step costing one character, where
// the renderer places each character its advance past the one before: the line then reaches as
// far right as the furthest of its characters drawn alone at their pens. Other renderers get the
// whole line measured at every step.
class GrowingLine {
public:
    GrowingLine(platform::TextRenderer& text, int pointSize)
        : text_(text), pointSize_(pointSize), byPen_(AsciiBytesStandAlone()) {}

    // The width the line would have with `c` after it.
    int WidthWith(const std::string& c) {
        if (!byPen_) return TextWidth(text_, line_ + c, pointSize_);
        const std::optional<Extent> extent = ExtentOf(c);
        if (!extent) {
            byPen_ = false;
            return WidthWith(c);
        }
        return WidthAt(pen_, *extent);
    }
    void Append(const std::string& c) {
        line_ += c;
        if (!byPen_) return;
        const std::optional<Extent> extent = ExtentOf(c);
        if (!extent) {
            byPen_ = false;
            return;
        }
        width_ = WidthAt(pen_, *extent);
        pen_ += extent->advance;
    }
    void Clear() {
        line_.clear();
        pen_ = 0;
        width_ = 0;
    }
    const std::string& Text() const { return line_; }

private:
    struct Extent {
        int advance = 0;
        std::optional<int> right;  // one past its rightmost pixel from the pen; nothing when it draws none
    };

    int WidthAt(long long pen, const Extent& extent) const {
        if (!extent.right) return width_;
        // Pixels left of the line's start are cut off, as when the line is drawn whole.
        return static_cast<int>(std::max<long long>(width_, pen + *extent.right));
    }

    std::optional<Extent> ExtentOf(const std::string& c) {
        auto found = extents_.find(c);
        if (found != extents_.end()) return found->second;
        std::optional<int> advance = text_.Advance(pointSize_, c);
        if (!advance || *advance < 0) return std::nullopt;
        // Drawn alone with room on its left, as far as a glyph can reach from its pen.
        const int room = 4 * std::max(pointSize_, 0) + 8;
        Surface scratch(room + static_cast<int>(c.size()) * (pointSize_ * 2 + 4) + 8, ScratchHeight(pointSize_), 0);
        text_.DrawText(scratch, room, 0, pointSize_, 1, c);
        const int right = RightmostInk(scratch);
        Extent extent{*advance, right > 0 ? std::optional<int>(right - room) : std::nullopt};
        return extents_.emplace(c, extent).first->second;
    }

    platform::TextRenderer& text_;
    const int pointSize_;
    bool byPen_;
    std::string line_;
    long long pen_ = 0;
    int width_ = 0;
    std::unordered_map<std::string, Extent> extents_;
};

}  // namespace

int TextWidth(platform::TextRenderer& text, const std::string& ansi, int pointSize) {
    if (ansi.empty()) return 0;
    Surface scratch(static_cast<int>(ansi.size()) * (pointSize * 2 + 4) + 8, ScratchHeight(pointSize), 0);
    text.DrawText(scratch, 0, 0, pointSize, 1, ansi);
    return RightmostInk(scratch);
}

std::vector<std::string> WrapText(platform::TextRenderer& text, const std::string& ansi, int pointSize, int maxWidth) {
    std::vector<std::string> lines;
    GrowingLine line(text, pointSize);
    for (const std::string& c : AnsiCharacters(ansi)) {
        if (c == "\r") continue;
        if (c == "\n") {
            lines.push_back(line.Text());
            line.Clear();
        } else if (!line.Text().empty() && line.WidthWith(c) > maxWidth) {
            lines.push_back(line.Text());
            line.Clear();
            if (c != " ") line.Append(c);  // a blank at the break is dropped
        } else {
            line.Append(c);
        }
    }
    lines.push_back(line.Text());
    return lines;
}

PlacedText VisiblePart(platform::TextRenderer& text, const PlacedText& placed, int pointSize, int width) {
    // A stateful code page may give a character's bytes another meaning alone than in the text.
    if (!AsciiBytesStandAlone()) return placed;
    // No glyph reaches further than this from its pen, whichever side.
    const long long reach = 4LL * std::max(pointSize, 0) + 8;
    std::unordered_map<std::string, int> advances;
    long long pen = placed.x, start = placed.x;
    size_t from = 0, to = 0, at = 0;
    bool begun = false;
    for (const std::string& c : AnsiCharacters(placed.ansi)) {
        if (pen - reach >= width) break;
        auto found = advances.find(c);
        if (found == advances.end()) {
            std::optional<int> advance = text.Advance(pointSize, c);
            if (!advance || *advance < 0) return placed;
            found = advances.emplace(c, *advance).first;
        }
        if (!begun && pen + reach > 0) {
            begun = true;
            from = at;
            start = pen;
        }
        pen += found->second;
        at += c.size();
        if (begun) to = at;
    }
    if (!begun) return {placed.x, {}};
    return {static_cast<int>(start), placed.ansi.substr(from, to - from)};
}

std::string FitFromEnd(platform::TextRenderer* text, const std::string& ansi, int pointSize, int width) {
    if (!text || TextWidth(*text, ansi, pointSize) <= width) return ansi;
    std::vector<std::string> chars = AnsiCharacters(ansi);
    for (size_t skip = 1; skip < chars.size(); ++skip) {
        std::string tail = "...";
        for (size_t i = skip; i < chars.size(); ++i) tail += chars[i];
        if (TextWidth(*text, tail, pointSize) <= width) return tail;
    }
    // Returned even if the dots alone are wider than width.
    return "...";
}

}  // namespace lf::core
