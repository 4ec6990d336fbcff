// The built-in chooser's state: which entries it lists and what each key does to the selection
// and the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GameFixtures.h"
#include "core/CodePage.h"
#include "core/FileChooser.h"
#include "support/NativePlatform.h"

namespace lf::core {
namespace {

using Key = ChooserKey;

// A small tree: /games with two folders, matching files in mixed case, hidden entries and a text
// file; /many with 30 games; / holding both.
std::vector<ChooserEntry> FakeTree(const std::filesystem::path& folder) {
    // Built once, on the first call, by a lambda that runs in place. The entries stand out of name
    // order and without a "..", so the order and the parent row that the tests expect must come
    // from the chooser.
    static const std::map<std::string, std::vector<ChooserEntry>> tree = [] {
        std::map<std::string, std::vector<ChooserEntry>> t;
        t["/"] = {{"many", true}, {"games", true}};
        t["/games"] = {{"z.lfa", false},     {"b-folder", true}, {"notes.txt", false},   {".hidden", true},
                       {"Upper.LFA", false}, {"a-folder", true}, {".secret.lfa", false}, {"m.lfa", false}};
        t["/games/a-folder"] = {{"inner.lfa", false}};
        // Three-digit numbers make name order equal number order, from f100.lfa to f129.lfa. With
        // ".." at index 0 the chooser holds 31 entries, and entry n is file number 99 + n, so
        // entry 19 is f118.lfa.
        for (int i = 0; i < 30; ++i) t["/many"].push_back({"f" + std::to_string(100 + i) + ".lfa", false});
        return t;
    }();
    auto found = tree.find(folder.string());
    // A folder outside the map lists as empty instead of failing, and the "nowhere" case relies on
    // that. The lookup compares the exact path text, so "/games/" would not be found.
    return found == tree.end() ? std::vector<ChooserEntry>{} : found->second;
}

// The slash marks folders, so comparing one list of strings checks order and kind together.
std::vector<std::string> Names(const FileChooser& chooser) {
    std::vector<std::string> names;
    for (const ChooserEntry& entry : chooser.Entries()) names.push_back(entry.name + (entry.directory ? "/" : ""));
    return names;
}

TEST(FileChooser, ListsParentThenFoldersThenMatchingFilesHidingDotEntries) {
    FileChooser chooser("/games", "*.lfa", FakeTree);
    // Upper-case letters sort before lower-case ones, so Upper.LFA precedes m.lfa. The name
    // .secret.lfa ends in the wanted extension and is still left out for its dot.
    EXPECT_EQ(Names(chooser),
              (std::vector<std::string>{"../", "a-folder/", "b-folder/", "Upper.LFA", "m.lfa", "z.lfa"}));
    // The root has no parent, so no "../" row leads its list.
    EXPECT_EQ(Names(FileChooser("/", "*.lfa", FakeTree)), (std::vector<std::string>{"games/", "many/"}));
    EXPECT_EQ(Names(FileChooser("/games", "*.txt", FakeTree)),
              (std::vector<std::string>{"../", "a-folder/", "b-folder/", "notes.txt"}));
}

TEST(FileChooser, KeysMoveOpenAndClose) {
    struct Case {
        const char* name;
        const char* start;
        std::vector<Key> keys;
        ChooserResult result;
        const char* folder;
        // Both are indices into the whole list, and top is the entry in the first visible row.
        // With twelve rows, End in /many selects 30 and needs top 30 - 11 = 19. PageUp then
        // selects 18, just above that view, so top follows to 18.
        size_t selected, top;
    };
    // In /games index 0 is "..", 1 and 2 are the folders and 3 to 5 the files, so Down and Enter
    // opens a-folder, while End and Enter takes z.lfa. The root case moves down before Backspace
    // to show that the selection is kept along with the folder.
    const Case cases[] = {
        {"up stops at the first entry", "/games", {Key::Up}, ChooserResult::Open, "/games", 0, 0},
        {"down moves one", "/games", {Key::Down, Key::Down}, ChooserResult::Open, "/games", 2, 0},
        {"down stops at the last entry", "/games", {Key::End, Key::Down}, ChooserResult::Open, "/games", 5, 0},
        {"home after end", "/games", {Key::End, Key::Home}, ChooserResult::Open, "/games", 0, 0},
        {"page down stops at the last entry", "/games", {Key::PageDown}, ChooserResult::Open, "/games", 5, 0},
        {"page down scrolls a row into view", "/many", {Key::PageDown}, ChooserResult::Open, "/many", 12, 1},
        {"page down twice", "/many", {Key::PageDown, Key::PageDown}, ChooserResult::Open, "/many", 24, 13},
        {"end shows the last twelve", "/many", {Key::End}, ChooserResult::Open, "/many", 30, 19},
        {"page up scrolls back", "/many", {Key::End, Key::PageUp}, ChooserResult::Open, "/many", 18, 18},
        {"page up stops at the first",
         "/many",
         {Key::End, Key::PageUp, Key::PageUp, Key::PageUp},
         ChooserResult::Open,
         "/many",
         0,
         0},
        {"up above the view scrolls", "/many", {Key::End, Key::PageUp, Key::Up}, ChooserResult::Open, "/many", 17, 17},
        {"enter opens a folder", "/games", {Key::Down, Key::Enter}, ChooserResult::Open, "/games/a-folder", 0, 0},
        {"enter on .. opens the parent", "/games", {Key::Enter}, ChooserResult::Open, "/", 0, 0},
        {"opening a folder starts at the top",
         "/",
         {Key::Down, Key::End, Key::Enter},
         ChooserResult::Open,
         "/many",
         0,
         0},
        {"backspace goes up", "/games/a-folder", {Key::Backspace}, ChooserResult::Open, "/games", 0, 0},
        {"backspace at the root stays", "/", {Key::Down, Key::Backspace}, ChooserResult::Open, "/", 1, 0},
        {"escape cancels", "/games", {Key::Down, Key::Escape}, ChooserResult::Cancelled, "/games", 1, 0},
        {"enter takes a file", "/games", {Key::End, Key::Enter}, ChooserResult::Chosen, "/games", 5, 0},
        {"enter in an empty folder without parent does nothing",
         "nowhere",
         {Key::Enter, Key::Down},
         ChooserResult::Open,
         "nowhere",
         0,
         0},
    };
    for (const Case& c : cases) {
        FileChooser chooser(c.start, "*.lfa", FakeTree);
        ChooserResult result = ChooserResult::Open;
        // Only the last key's result survives the loop; earlier keys are checked through the state
        // they leave behind.
        for (Key key : c.keys) result = chooser.Press(key);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(chooser.Folder(), c.folder) << c.name;
        EXPECT_EQ(chooser.Selected(), c.selected) << c.name;
        EXPECT_EQ(chooser.Top(), c.top) << c.name;
    }
}

TEST(FileChooser, ChosenFileIsTheFullPath) {
    FileChooser chooser("/games/a-folder", "*.lfa", FakeTree);
    // Steps over the "../" row at index 0 onto inner.lfa.
    chooser.Press(Key::Down);
    ASSERT_EQ(chooser.Press(Key::Enter), ChooserResult::Chosen);
    EXPECT_EQ(chooser.Chosen(), "/games/a-folder/inner.lfa");
}

TEST(FileChooser, ClicksPickRowsInViewAndTheWheelMovesOne) {
    FileChooser chooser("/many", "*.lfa", FakeTree);
    chooser.Press(Key::End);  // rows in view: entries 19..30
    // A click counts rows from the top of the view, so row 2 is entry 19 + 2 = 21.
    EXPECT_EQ(chooser.Click(2, false), ChooserResult::Open);
    EXPECT_EQ(chooser.Selected(), 21u);
    // Valid rows run from 0 to ChooserRows - 1, so this is the first number past them and must
    // leave the selection alone.
    EXPECT_EQ(chooser.Click(ChooserRows, false), ChooserResult::Open);  // below the list
    EXPECT_EQ(chooser.Selected(), 21u);
    // A positive turn moves up the list and a negative one down: 21 to 20, then two steps to 22.
    chooser.Wheel(1);
    EXPECT_EQ(chooser.Selected(), 20u);
    chooser.Wheel(-1);
    chooser.Wheel(-1);
    EXPECT_EQ(chooser.Selected(), 22u);
    // Row 0 still shows entry 19, because the selection stayed inside the view while the wheel
    // moved it. The double click takes the row under it, not the selected entry 22.
    ASSERT_EQ(chooser.Click(0, true), ChooserResult::Chosen);
    EXPECT_EQ(chooser.Chosen(), "/many/f118.lfa");

    FileChooser games("/games", "*.lfa", FakeTree);
    // The list has six entries, 0 to 5, so row 6 lies inside the view but holds nothing.
    EXPECT_EQ(games.Click(6, false), ChooserResult::Open);  // an empty row
    EXPECT_EQ(games.Selected(), 0u);
    games.Wheel(1);
    EXPECT_EQ(games.Selected(), 0u);
    games.Press(Key::End);
    games.Wheel(-1);
    EXPECT_EQ(games.Selected(), 5u);
    EXPECT_EQ(games.Click(1, true), ChooserResult::Open);  // a double click opens a folder
    EXPECT_EQ(games.Folder(), "/games/a-folder");
}

TEST(ChooserShows, PatternMatchesTheExtensionInAnyCase) {
    struct Case {
        const char* name;
        bool directory;
        const char* pattern;
        bool shown;
    };
    // Folders pass whatever the pattern says. A name that is only ".lfa" has no extension by the
    // usual path rules, so it does not match. A pattern without a wildcard is compared as a whole
    // name, and there case does count.
    const Case cases[] = {
        {"game.lfa", false, "*.lfa", true},
        {"GAME.LFA", false, "*.lfa", true},
        {"game.lfa.txt", false, "*.lfa", false},
        {".lfa", false, "*.lfa", false},
        {"lfa", false, "*.lfa", false},
        {"folder", true, "*.lfa", true},
        {"notes.txt", false, "*", true},
        {"notes.txt", false, "*.*", true},
        {"notes.txt", false, "", true},
        {"readme.txt", false, "readme.txt", true},
        {"README.TXT", false, "readme.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooserShows(c.name, c.directory, c.pattern), c.shown) << c.name << " / " << c.pattern;
}

// Links are followed: one to a folder opens as a folder, a dangling one is listed as a file.
TEST(FileChooser, ListsARealFolder) {
    testing::TempDir temp;
    std::filesystem::create_directory(temp.path() / "sub");
    std::ofstream(temp.path() / "a.lfa") << "x";
    std::ofstream(temp.path() / ".hidden.lfa") << "x";
    std::filesystem::create_directory_symlink(temp.path() / "sub", temp.path() / "linked");
    std::filesystem::create_symlink(temp.path() / "gone", temp.path() / "dangling.lfa");
    platform::NativeFiles files;
    FileChooser::Lister lister = FolderLister(files);
    std::vector<ChooserEntry> all = lister(temp.path());
    // The file system gives names in no fixed order, so they are sorted before the comparison. The
    // dot file is in this list: hiding it is the chooser's work, not the lister's.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    EXPECT_EQ(all,
              (std::vector<ChooserEntry>{
                  {".hidden.lfa", false}, {"a.lfa", false}, {"dangling.lfa", false}, {"linked", true}, {"sub", true}}));
    // A folder that cannot be listed gives an empty list, not an exception.
    EXPECT_TRUE(lister(temp.path() / "missing").empty());
    EXPECT_EQ(Names(FileChooser(temp.path(), "*.lfa", lister)),
              (std::vector<std::string>{"../", "linked/", "sub/", "a.lfa", "dangling.lfa"}));
}

TEST(ChooserStartFolder, NativeThenCodePagePathThenCurrentFolder) {
    testing::TempDir temp;
    const std::filesystem::path japanese = temp.path() / "ゲーム";
    std::filesystem::create_directory(japanese);
    EXPECT_EQ(ChooserStartFolder(japanese.string()), japanese);
    // The same name in code page bytes is not the folder's native path, so it is found only once
    // the bytes are converted back.
    EXPECT_EQ(ChooserStartFolder(Utf8ToAnsi(japanese.string())), japanese);
    EXPECT_EQ(ChooserStartFolder((temp.path() / "missing").string()), std::filesystem::current_path());
}

}  // namespace
}  // namespace lf::core
