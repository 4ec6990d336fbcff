/*
 * Paints the chooser's state into a new surface and maps a picture row back to a list row. Both
 * directions use the same list top, line height and row count, so a click lands on the entry drawn
 * there.
 */
#include "core/ChooserPicture.h"

#include "core/CodePage.h"
#include "core/DialogLook.h"
#include "core/NativePath.h"
#include "core/TextLayout.h"

namespace lf::core {

namespace {

using namespace dialog;

constexpr int ListTop = 50;
constexpr int Rows = static_cast<int>(ChooserRows);

}  // namespace

int ChooserRowAt(int y) {
    // The list covers y 50 to 217, and y = 78 is row (78 - 50) / 14 = 2. Division rounds toward
    // zero, so without this test y = 49 would count as row 0.
    if (y < ListTop || y >= ListTop + Rows * LineHeight) return -1;
    return (y - ListTop) / LineHeight;
}

Surface DrawChooser(const FileChooser& chooser, platform::TextRenderer* text, const std::string& title,
                    const std::string& filterName) {
    Surface s(224, 224, Face);
    Fill(s, 0, 0, 224, 18, TitleBar);
    Text(text, s, 5, 3, White, title);
    Text(text, s, 4, 20, Black, filterName);
    Text(text, s, 4, 34, Edge, FitFromEnd(text, Utf8ToAnsi(Utf8FromPath(chooser.Folder())), TextPoints, 216));
    Frame(s, 2, ListTop - 2, 220, Rows * LineHeight + 4, Edge);
    const auto& entries = chooser.Entries();
    for (size_t i = chooser.Top(); i < entries.size() && i < chooser.Top() + ChooserRows; ++i) {
        int y = ListTop + static_cast<int>(i - chooser.Top()) * LineHeight;
        bool current = i == chooser.Selected();
        if (current) Fill(s, 3, y - 1, 218, LineHeight, Highlight);
        std::string label = Utf8ToAnsi(entries[i].name) + (entries[i].directory ? "/" : "");
        Text(text, s, 6, y, current ? White : Black, FitFromEnd(text, label, TextPoints, 212));
    }
    return s;
}

}  // namespace lf::core
