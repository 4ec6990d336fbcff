#include "core/TextLayout.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "core/CodePage.h"
#include "core/Surface.h"

namespace lf::core {

int TextWidth(platform::TextRenderer& text, const std::string& ansi, int pointSize) {
    if (ansi.empty()) return 0;
    int height = pointSize * 3 + 8;
    Surface scratch(static_cast<int>(ansi.size()) * (pointSize * 2 + 4) + 8, height, 0);
    text.DrawText(scratch, 0, 0, pointSize, 1, ansi);
    int right = 0;
    for (int y = 0; y < scratch.Height(); ++y)
        for (int x = scratch.Width() - 1; x >= right; --x)
            if (scratch.At(x, y) != 0) {
                right = x + 1;
                break;
            }
    return right;
}

std::vector<std::string> WrapText(platform::TextRenderer& text, const std::string& ansi, int pointSize, int maxWidth) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& c : AnsiCharacters(ansi)) {
        if (c == "\r") continue;
        if (c == "\n") {
            lines.push_back(line);
            line.clear();
        } else if (!line.empty() && TextWidth(text, line + c, pointSize) > maxWidth) {
            lines.push_back(line);
            line = c == " " ? std::string() : c;  // a blank at the break is dropped
        } else {
            line += c;
        }
    }
    lines.push_back(line);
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
    return "...";
}

}  // namespace lf::core
