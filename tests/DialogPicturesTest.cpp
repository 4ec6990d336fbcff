// The message box and file chooser pictures, and the headless dialogs that draw and save them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GameFixtures.h"
#include "core/ChooserPicture.h"
#include "core/CodePage.h"
#include "core/DialogLook.h"
#include "core/MessageBoxPicture.h"
#include "core/TextLayout.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/text/FontText.h"
#include "support/NativePlatform.h"

namespace lf::core {
namespace {

// Every character is a cell of 6 pixels whose last column is inked: n characters are 6n wide.
struct CellFont : platform::TextRenderer {
    // Inks one pixel per character, at column 5 of its cell, so "abc" drawn at x 0 marks columns
    // 5, 11 and 17 and measures 18 wide. Cells are counted in characters of the code page, not
    // bytes, and the font size is ignored.
    void DrawText(Surface& target, int x, int y, int, uint32_t color, const std::string& ansi) override {
        int cells = static_cast<int>(AnsiCharacterCodes(ansi).size());
        for (int i = 0; i < cells; ++i) target.Set(x + 6 * i + 5, y, color);
    }
};

// The text functions called here take bytes of the code page in force, while the literals are
// UTF-8. That code page must hold kana, or they would turn into question marks.
std::string J(const char* utf8) { return Utf8ToAnsi(utf8); }

TEST(TextLayout, WrapsBetweenCharactersKeepingDoubleByteOnesWhole) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // The width of 20 used below holds three cells (18); a fourth would need 24. A blank that fits
    // as the third cell stays on its line, as in "ab ", and only one that would be the fourth is
    // dropped.
    const std::vector<Case> cases = {
        {"", {""}},
        {"abcdefg", {"abc", "def", "g"}},
        {"abc def", {"abc", "def"}},  // the blank at the break goes
        {"ab cdef", {"ab ", "cde", "f"}},
        {"a\r\nb", {"a", "b"}},
        {"\n", {"", ""}},
        {J("あいうえ"), {J("あいう"), J("え")}},
        {J("aあbい"), {J("aあb"), J("い")}},
    };
    CellFont font;
    for (const Case& c : cases) EXPECT_EQ(WrapText(font, c.text, 9, 20), c.lines) << AnsiToUtf8(c.text);
}

TEST(TextLayout, WidthAndFittingFromTheEnd) {
    CellFont font;
    EXPECT_EQ(TextWidth(font, "", 9), 0);
    EXPECT_EQ(TextWidth(font, J("aあ"), 9), 12);
    // A text exactly as wide as the limit is left whole.
    EXPECT_EQ(FitFromEnd(&font, "abc", 9, 18), "abc");
    // 30 pixels are five cells: the dots take three and the last two characters get the rest.
    EXPECT_EQ(FitFromEnd(&font, "abcdef", 9, 30), "...ef");
    // 29 pixels hold only four whole cells, so one character follows the dots.
    EXPECT_EQ(FitFromEnd(&font, J("あいうえお"), 9, 29), "..." + J("お"));
    EXPECT_EQ(FitFromEnd(&font, "abcdef", 9, 20), "...");
    // Without a font nothing can be measured, so the text comes back uncut even for a width of 1.
    EXPECT_EQ(FitFromEnd(nullptr, "abcdef", 9, 1), "abcdef");
}

TEST(MessageBoxPicture, DimsTheBackgroundAndDrawsTheOkButtonWhereItSaysItIs) {
    CellFont font;
    Surface background(224, 224, 0x808080);
    MessageBoxPicture box = DrawMessageBox(background, &font, "Caption", "Some text", platform::BoxIcon::Warning);
    ASSERT_EQ(box.picture.Width(), 224);
    // Each channel is halved outside the box: 0x80 becomes 0x40.
    EXPECT_EQ(box.picture.At(0, 0), 0x404040u);
    EXPECT_EQ(box.picture.At(223, 223), 0x404040u);
    EXPECT_EQ(box.picture.At(112, 112), dialog::Face);
    const PictureRect& ok = box.okButton;
    EXPECT_EQ(box.picture.At(ok.x, ok.y), dialog::Black);
    EXPECT_EQ(box.picture.At(ok.x + ok.w - 1, ok.y + ok.h - 1), dialog::Black);
    EXPECT_EQ(box.picture.At(ok.x + 1, ok.y + 1), dialog::Highlight);
    EXPECT_EQ(box.picture.At(ok.x + 2, ok.y + 2), dialog::White);
    // The rectangle is half-open: its last column is x + w - 1, and x + w already lies outside.
    EXPECT_FALSE(ok.Contains(ok.x + ok.w, ok.y));

    // No picture shown yet: the box stands on black; more lines make it taller around the middle.
    MessageBoxPicture tall = DrawMessageBox(Surface(), &font, "Caption", "1\n2\n3\n4", platform::BoxIcon::Information);
    // An empty surface has no size to take over, so the picture falls back to 224 by 224.
    ASSERT_EQ(tall.picture.Width(), 224);
    ASSERT_EQ(tall.picture.Height(), 224);
    EXPECT_EQ(tall.picture.At(0, 0), 0u);
    EXPECT_GT(tall.okButton.y, ok.y);
}

// A folder of the chooser's own, scrolled so that the selection sits mid-list, with a Japanese
// name and one too long for its row.
FileChooser ScrolledChooser() {
    // Ignores the path and returns fixed entries, so the picture does not depend on the disk.
    // There are more of them than the twelve rows of the list, which makes End scroll.
    auto lister = [](const std::filesystem::path&) {
        std::vector<ChooserEntry> entries = {{"ステージ", true}, {"demo", true}, {"readme.txt", false}};
        for (int i = 1; i <= 9; ++i) entries.push_back({"level" + std::to_string(i) + ".lfa", false});
        entries.push_back({"ゲーム.lfa", false});
        entries.push_back({"とても長い名前のゲームファイルをここに置きました.lfa", false});
        return entries;
    };
    FileChooser chooser("/home/player/games", "*.lfa", lister);
    chooser.Press(ChooserKey::End);
    chooser.Press(ChooserKey::Up);
    chooser.Press(ChooserKey::Up);
    return chooser;
}

TEST(ChooserPicture, MatchesTheStoredPicture) {
    std::unique_ptr<platform::TextRenderer> font = platform::MakeFontText();
    if (!font) GTEST_SKIP() << "no font";
    FileChooser chooser = ScrolledChooser();
    // Checked before drawing, so that a wrong scroll position is reported as such and not just as
    // a differing picture.
    ASSERT_EQ(chooser.Top(), 2u);
    Surface picture = DrawChooser(chooser, font.get(), J("ゲームを開く"), J("Leapforgeゲーム(*.lfa)"));
    platform::NativeImageLoader images;
    const std::string reference = std::string(LEAPFORGE_FIXTURES) + "/dialogs/chooser.png";
    // LEAPFORGE_REBASELINE=1 stores the picture drawn now (look at it before committing it).
    if (std::getenv("LEAPFORGE_REBASELINE")) {
        std::optional<std::string> png = images.EncodePng(picture);
        ASSERT_TRUE(png);
        // The temporary stream closes at the end of this statement, so the load below reads the
        // finished file.
        std::ofstream(reference, std::ios::binary) << *png;
    }
    Surface stored;
    ASSERT_TRUE(images.Load(reference, stored));
    EXPECT_TRUE(picture == stored) << "the chooser picture differs from " << reference;
}

TEST(ChooserPicture, RowsOfTheList) {
    // Rows are 14 pixels tall from y 50, so y 63 is still row 0 and y 64 is row 1. Just above the
    // list the answer must be -1, though plain integer division of -1 by 14 would give 0.
    EXPECT_EQ(ChooserRowAt(49), -1);
    EXPECT_EQ(ChooserRowAt(50), 0);
    EXPECT_EQ(ChooserRowAt(63), 0);
    EXPECT_EQ(ChooserRowAt(64), 1);
    EXPECT_EQ(ChooserRowAt(50 + 12 * 14 - 1), 11);
    // Twelve rows end at y 217; 218 is below the list.
    EXPECT_EQ(ChooserRowAt(50 + 12 * 14), -1);
}

TEST(HeadlessDialogs, DrawOverTheWindowWhatTheRunSaves) {
    testing::TempDir temp;
    CellFont font;
    platform::HeadlessWindow window;
    window.Present(Surface(224, 224, 0x204060));
    platform::NativeFiles files;
    platform::HeadlessDialogs dialogs(window, &font, files, true, "answer.lfa");
    EXPECT_EQ(dialogs.LastPicture(), nullptr);

    dialogs.MessageBox("Caption", "Text", platform::BoxIcon::Warning);
    ASSERT_NE(dialogs.LastPicture(), nullptr);
    // The expected box is drawn afresh over the presented picture. This matches only while the
    // dialog leaves that picture alone; otherwise the background would be dimmed twice.
    EXPECT_TRUE(*dialogs.LastPicture() ==
                DrawMessageBox(window.Presented(), &font, "Caption", "Text", platform::BoxIcon::Warning).picture);
    EXPECT_TRUE(window.Presented() == Surface(224, 224, 0x204060)) << "the window keeps its own picture";

    // The answer given to the constructor comes back as it is, although the test creates no such
    // file in the folder.
    EXPECT_EQ(dialogs.ChooseOpenFile("Title", "Filter", "*.lfa", temp.path().string()), "answer.lfa");
    EXPECT_TRUE(*dialogs.LastPicture() ==
                DrawChooser(FileChooser(temp.path(), "*.lfa", FolderLister(files)), &font, "Title", "Filter"));
}

}  // namespace
}  // namespace lf::core
