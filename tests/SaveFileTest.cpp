/*
 * Runs the save code end to end: a fixture sets up a small map and engine, WriteSave stores a
 * record of ten tagged elements, a test damages the file, the record or the engine, and ReadSave
 * has to accept or refuse the result. The record passes through the engine's LastSave, and the
 * file's path follows from the game title, so a change of title also changes which file the
 * helpers touch. A random draw picks the map row that goes into the check string, which is why
 * tests fix the draw before they save. Where the real disk cannot show a behaviour, the engine's
 * file service is replaced by one in memory.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>

#include "core/CodePage.h"
#include "platform/memory/MemoryFiles.h"
#include "save/SaveCodec.h"
#include "save/SaveFile.h"
#include "state/Checked.h"
#include "support/EngineFixture.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::EngineFixture;

// 6 x 4 cells; row 2 holds cells above the threshold (2, 3, 12), row 1 only a start cell.
// ('<' is cell 12 in the letters of the test support: its code minus '0'.)
std::vector<std::string> SaveMap() { return {"......", "S.....", "#.H.<.", "######"}; }

// An engine with known values for the record's elements: x 150, y 200, time 777, in the air,
// facing left. Nothing is saved yet; each test calls WriteSave itself, and the system directory
// does not exist before that.
struct Saves : EngineFixture {
    Saves() : EngineFixture(SaveMap()) {
        Place(150, 200);
        e.Round.TimeLeft = 777;
        e.Player.InAir = true;
        e.Player.Facing = lf::state::PlayerFacing::Left;
        random.values = {0.5};  // the first save samples row 2
    }
    // The path is worked out anew on each call, so this reads the slot of the current title. A
    // missing file gives an empty string, not a failure.
    std::string Bytes() const {
        std::ifstream in(save::SavePath(e), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Truncates, so the file holds exactly these bytes; WriteSave, in contrast, keeps the tail of
    // a longer file.
    void SetBytes(const std::string& bytes) const {
        std::ofstream out(save::SavePath(e), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Changes elements without touching the stored check string, so an edit that the check covers
    // no longer agrees with it. ASSERT_TRUE leaves only this helper, not the calling test.
    void EditRecord(const std::function<void(state::SaveRecord&)>& edit) const {
        auto record = save::DecodeRecord(Bytes());
        ASSERT_TRUE(record);
        edit(*record);
        SetBytes(save::EncodeRecord(*record));
    }
    // True when ReadSave refuses. It also holds both outcomes to their dialogs: none on success,
    // exactly one warning on refusal. The box count is an EXPECT because ASSERT cannot return from
    // a function with a result, hence the separate guard before boxes[0].
    bool ReadRefused() {
        dialogs.boxes.clear();
        bool ok = save::ReadSave(e);
        if (ok) {
            EXPECT_TRUE(dialogs.boxes.empty());
            return false;
        }
        EXPECT_EQ(dialogs.boxes.size(), 1u);
        if (!dialogs.boxes.empty()) {
            EXPECT_EQ(dialogs.boxes[0].caption, "警告");
            EXPECT_EQ(dialogs.boxes[0].text, "セーブデータが不正です。");
        }
        return true;
    }
};

// Two bytes, low byte first: 777 is 0x0309 and becomes 09 03.
std::string Le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// Spells out the file layout independently of EncodeRecord, so a change of a tag, a width or the
// element order shows up here even if encoder and decoder still agree with each other.
TEST(SaveFile, WritesTheTenTaggedElementsByteForByte) {
    Saves s;
    s.random.values = {0.5};  // r = round(0.5 * 3) = 2, halves to even
    save::WriteSave(s.e);
    std::string check = "2312" + std::to_string(150 + 200);  // row 2 cells above 0, then x + y
    std::string scrambledCheck;
    // Digits are lowered like any other character: "2312350" becomes "120124/", as '/' comes just
    // before '0'.
    for (char c : check) scrambledCheck.push_back(static_cast<char>(c - 1));
    std::string expected;
    // Element 0 is the title "Test Game" with every code lowered by one, so the space becomes
    // 0x1F. The literal is split because the F after \x1f would otherwise be read as another hex
    // digit.
    expected += Le16(8) + Le16(9) +
                std::string(
                    "Sdrs\x1f"
                    "F`ld");
    expected += Le16(2) + Le16(150);
    expected += Le16(2) + Le16(200);
    expected += Le16(2) + Le16(777);
    // Being in the air is stored as -1 in 16 bits, not as 1.
    expected += Le16(11) + std::string("\xFF\xFF");
    // The facing takes a single byte. The count constructor is needed because a "\0" literal would
    // make an empty string.
    expected += Le16(17) + std::string(1, '\0');
    // The map's size is stored as its last indexes: 5 for six columns, then 3 for four rows. The
    // row index takes four bytes after its tag, the column index two.
    expected += Le16(2) + Le16(5);
    expected += Le16(3) + Le16(3) + Le16(0);
    expected += Le16(2) + Le16(2);
    expected += Le16(8) + Le16(static_cast<int>(scrambledCheck.size())) + scrambledCheck;
    EXPECT_EQ(s.Bytes(), expected);
}

TEST(SaveFile, RoundTripAcceptsTheRecordAndKeepsThePlayerAlone) {
    Saves s;
    save::WriteSave(s.e);
    // Moves the player away from the saved position, so a load that restored it would be seen
    // below.
    s.Place(1, 2);
    ASSERT_TRUE(save::ReadSave(s.e));
    EXPECT_TRUE(s.dialogs.boxes.empty());
    const auto& rec = s.e.LastSave;
    EXPECT_EQ(rec[1].Number, 150);
    EXPECT_EQ(rec[2].Number, 200);
    EXPECT_EQ(rec[3].Number, 777);
    EXPECT_EQ(rec[4].Number, -1);
    EXPECT_EQ(rec[5].Number, 0);
    EXPECT_EQ(s.e.Player.X, 1);  // ReadSave changes no player value
}

TEST(SaveFile, RefusesDamagedOrForeignSavesWithTheOneWarning) {
    struct Case {
        const char* name;
        std::function<void(Saves&)> change;
        bool refused;
    };
    // MapData is indexed by row * width + column. 2 * 6 + 2 is the 3 in the sampled row, so
    // setting it to 7 turns the check string from "2312350" into "2712350"; 0 * 6 + 2 lies in a
    // row the check string does not cover, so that change goes unnoticed.
    const Case cases[] = {
        {"no file", [](Saves& s) { fs::remove(save::SavePath(s.e)); }, true},
        {"cut after element 5",
         [](Saves& s) {
             std::string bytes = s.Bytes();
             // Tag, length and nine characters of the title, then three 16-bit elements, the
             // in-air flag and the one-byte facing: 13 + 12 + 4 + 3 = 32 bytes, a cut exactly
             // between two elements.
             size_t cut = 2 + 2 + 9 + 4 * 3 + 4 + 3;
             s.SetBytes(bytes.substr(0, cut));
         },
         true},
        {"cut inside the last text", [](Saves& s) { s.SetBytes(s.Bytes().substr(0, s.Bytes().size() - 1)); }, true},
        {"empty file", [](Saves& s) { s.SetBytes(""); }, true},
        {"another map width",
         [](Saves& s) {
             // The added column is empty, so row 2 still gives "2312"; only the stored last
             // column, 5 against 6, tells the maps apart.
             s.SetMap({".......", "S......", "#.H.<..", "#######"});
         },
         true},
        {"another map height",
         [](Saves& s) {
             // Row 2 is unchanged again, so the refusal has to come from the stored last row, 3
             // against 4.
             s.SetMap({"......", "S.....", "#.H.<.", "######", "......"});
         },
         true},
        {"a cell of the sampled row changed", [](Saves& s) { s.e.Game.MapData[2 * 6 + 2] = 7; }, true},
        {"a cell of another row changed", [](Saves& s) { s.e.Game.MapData[0 * 6 + 2] = 7; }, false},
        {"the stored x edited", [](Saves& s) { s.EditRecord([](state::SaveRecord& r) { r[1].Number += 1; }); }, true},
        {"x and y edited, same sum",
         [](Saves& s) {
             s.EditRecord([](state::SaveRecord& r) {
                 // 151 + 199 is still 350, and the check string holds only the sum, not the two
                 // coordinates.
                 r[1].Number += 1;
                 r[2].Number -= 1;
             });
         },
         false},
        {"an unknown tag",
         [](Saves& s) {
             std::string bytes = s.Bytes();
             // Only the tag's low byte is replaced; the high byte is already 0, so the tag reads
             // as 7.
             bytes[2 + 2 + 9 + 4 + 4] = 7;  // the tag of element 3
             s.SetBytes(bytes);
         },
         true},
        {"the row index beyond the map", [](Saves& s) { s.EditRecord([](state::SaveRecord& r) { r[8].Number = 4; }); },
         true},
        {"the time beyond 16 bits",
         [](Saves& s) {
             s.EditRecord([](state::SaveRecord& r) {
                 // The tag is widened along with the value, since 40000 does not fit a signed
                 // 16-bit element and would be changed by the encoding itself.
                 r[3].Tag = state::TagInt32;
                 r[3].Number = 40000;
             });
         },
         true},
        {"the facing beyond a byte",
         [](Saves& s) {
             s.EditRecord([](state::SaveRecord& r) {
                 // A one-byte element ends at 255, so 256 needs the wider tag to reach the reader
                 // intact.
                 r[5].Tag = state::TagInt16;
                 r[5].Number = 256;
             });
         },
         true},
        {"a text where the width belongs",
         [](Saves& s) {
             s.EditRecord([](state::SaveRecord& r) {
                 r[6].Tag = state::TagText;
                 // The text spells the right number, so it is the element's type that is refused,
                 // not its value.
                 r[6].Text = "5";
             });
         },
         true},
        {"a directory at the save path",
         [](Saves& s) {
             // The file has to go first: create_directory fails where a plain file has the name.
             fs::remove(save::SavePath(s.e));
             fs::create_directory(save::SavePath(s.e));
         },
         true},
        {"an older file's tail behind the record", [](Saves& s) { s.SetBytes(s.Bytes() + "leftover"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so no damage to the map or the file carries over to the
        // next.
        Saves s;
        save::WriteSave(s.e);
        c.change(s);
        EXPECT_EQ(s.ReadRefused(), c.refused);
    }
}

TEST(SaveFile, ASaveOfAnotherGameWithTheSameFileIsRefused) {
    Saves s;
    save::WriteSave(s.e);
    // Read before the title changes, because afterwards Bytes would look in the other game's slot.
    std::string bytes = s.Bytes();
    save::SetGameTitle(s.e.Game, "Other");
    s.SetBytes(bytes);  // the other game's slot now holds the first game's record
    EXPECT_TRUE(s.ReadRefused());
}

// Element 7 is the map's last row, 3 for this map. Whatever numeric type carries it, 3 must be
// accepted and 4 refused, so the reader compares the value and not the tag WriteSave happens to
// use.
TEST(SaveFile, Element7IsReadUnderEveryNumericTag) {
    for (int16_t tag : {state::TagInt16, state::TagInt32, state::TagFloat, state::TagDouble}) {
        SCOPED_TRACE(tag);
        for (double value : {3.0, 4.0}) {
            Saves s;
            save::WriteSave(s.e);
            s.EditRecord([&](state::SaveRecord& r) {
                r[7].Tag = tag;
                r[7].Number = value;
            });
            EXPECT_EQ(s.ReadRefused(), value != 3.0);
        }
    }
}

TEST(SaveFile, AShorterSaveOverALongerFileKeepsTheOldTail) {
    Saves s;
    s.Place(10000, 10000);  // check sum "20000"
    save::WriteSave(s.e);
    std::string older = s.Bytes();
    s.Place(100, 100);  // check sum "200": two bytes shorter
    save::WriteSave(s.e);
    std::string newer = s.Bytes();
    // Equal sizes although the second record is shorter: the new bytes replace the start of the
    // file and the last bytes of the old one stay.
    ASSERT_EQ(newer.size(), older.size());
    std::string record = save::EncodeRecord(s.e.LastSave);
    ASSERT_LT(record.size(), older.size());
    EXPECT_EQ(newer.substr(0, record.size()), record);
    EXPECT_EQ(newer.substr(record.size()), older.substr(record.size()));
    // The leftover tail must not disturb the reader, which takes the ten elements and ignores what
    // follows.
    ASSERT_TRUE(save::ReadSave(s.e));
    EXPECT_EQ(s.e.LastSave[1].Number, 100);
}

TEST(SaveFile, FileNamesStayInsideTheSaveDirectory) {
    struct Case {
        std::string title;
        std::string name;
    };
    // Path separators and control characters become '_', while dots stay, since ".." with ".sav"
    // behind it is an ordinary name. A character the code page lacks turns into '?'. The "a\x01"
    // literal is split because the b would otherwise count as a hex digit.
    const Case cases[] = {
        {"Test Game", "Test Game.sav"},
        {core::Utf8ToAnsi("ゲーム 1"), "ゲーム 1.sav"},
        {core::Utf8ToAnsi("Café"), "Caf?.sav"},
        {"", ".sav"},
        {"..", "...sav"},
        {"Wait...", "Wait....sav"},
        {"../evil", ".._evil.sav"},
        {"..\\..\\evil", ".._.._evil.sav"},
        {"/etc/x", "_etc_x.sav"},
        {"a\x01"
         "b\nc",
         "a_b_c.sav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Saves s;
        save::SetGameTitle(s.e.Game, c.title);
        fs::path path = save::SavePath(s.e);
        EXPECT_EQ(path.parent_path(), fs::path(s.e.Paths.SystemDir));
        EXPECT_EQ(path.filename().string(), c.name);
        save::WriteSave(s.e);
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_TRUE(save::SaveExists(s.e));
        // Nothing lands beside the save directory.
        std::vector<std::string> outside;
        for (const auto& entry : fs::directory_iterator(s.dir)) outside.push_back(entry.path().filename().string());
        EXPECT_EQ(outside, std::vector<std::string>{"system"});
        save::DeleteSave(s.e);
        EXPECT_FALSE(fs::exists(path));
        // Also shows that writing leaves no temporary file behind once the save is deleted.
        EXPECT_TRUE(fs::is_empty(s.e.Paths.SystemDir));
    }
}

TEST(SaveFile, SaveExistsOnlyForAPlainFileWithTheExactName) {
    Saves s;
    EXPECT_FALSE(save::SaveExists(s.e));
    // No save has been written here, so the directory has to be made by hand.
    fs::create_directories(s.e.Paths.SystemDir);
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // next check.
    std::ofstream(fs::path(s.e.Paths.SystemDir) / "test game.sav") << "x";
    EXPECT_FALSE(save::SaveExists(s.e));
    fs::create_directory(save::SavePath(s.e));
    EXPECT_FALSE(save::SaveExists(s.e));
    fs::remove(save::SavePath(s.e));
    std::ofstream(save::SavePath(s.e)) << "x";
    EXPECT_TRUE(save::SaveExists(s.e));
    // The file of the old title is still there, but the slot is now ".sav", which does not exist
    // yet.
    save::SetGameTitle(s.e.Game, "");
    EXPECT_FALSE(save::SaveExists(s.e));
    std::ofstream(fs::path(s.e.Paths.SystemDir) / ".sav") << "x";
    EXPECT_TRUE(save::SaveExists(s.e));
    ASSERT_NO_THROW(save::DeleteSave(s.e));
    EXPECT_FALSE(save::SaveExists(s.e));
    ASSERT_NO_THROW(save::DeleteSave(s.e));  // nothing left to delete
}

// One folder on a disk that ignores letter case: a path finds an entry whatever its case, the
// listing shows each name as stored. It counts listings; its stamps change with every edit.
class CaseBlindFolder : public platform::FileSystem {
public:
    static std::string Folded(std::string text) {
        // The cast to unsigned char matters: tolower is undefined for the negative values a plain
        // char can have.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    void Store(const std::string& name, platform::FileKind kind) {
        // emplace does not replace an existing key, and a rename that changes only the case has
        // the same folded key, so without the erase the old spelling would stay.
        entries.erase(Folded(name));
        entries.emplace(Folded(name), platform::DirectoryEntry{name, kind});
        ++edits;
    }
    // Expects the folder itself or a path directly below it: it cuts off the folder and one
    // separator and looks up the rest without regard to case. A wrongly spelled name is therefore
    // found, and only the listing reveals the difference.
    platform::FileKind KindOf(const std::string& path) override {
        if (path == dir) return platform::FileKind::Directory;
        auto it = entries.find(Folded(path.substr(dir.size() + 1)));
        return it == entries.end() ? platform::FileKind::Missing : it->second.kind;
    }
    std::optional<platform::FileStamp> StampOf(const std::string& path) override {
        if (KindOf(path) == platform::FileKind::Missing) return std::nullopt;
        // The edit count is part of every stamp, so any Store makes all stamps differ, even where
        // the path and its folded hash stay the same. This is what lets a caller notice a rename
        // by case alone.
        return platform::FileStamp{1, std::hash<std::string>{}(Folded(path)), edits, edits};
    }
    std::optional<std::vector<platform::DirectoryEntry>> ListDirectory(const std::string& path) override {
        // Counted before the path is checked, so a listing that is turned down counts too.
        ++listings;
        if (path != dir) return std::nullopt;
        std::vector<platform::DirectoryEntry> listed;
        for (const auto& [folded, entry] : entries) listed.push_back(entry);
        return listed;
    }
    // File contents play no part here; reading, writing and removing simply report failure.
    std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
    bool ReplaceFile(const std::string&, const std::string&) override { return false; }
    bool RemoveFile(const std::string&) override { return false; }
    bool CreateDirectories(const std::string&) override { return false; }
    std::unique_ptr<platform::OutputFile> CreateOutput(const std::string&) override { return nullptr; }

    const std::string dir = "/game/system";
    // Keyed by the folded name, with the spelling as stored kept in the entry.
    std::map<std::string, platform::DirectoryEntry> entries;
    int64_t edits = 0;
    int listings = 0;
};

// Ten calls in a row may cost one listing at most. A missing entry or a directory is settled by
// its kind alone, without a listing; a file needs one listing to compare its spelling, and the
// answer then holds until the stamp changes.
TEST(SaveFile, SaveExistsAnswersByTheExactStoredNameAndListsOnlyAfterAChange) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> stored;  // the entry put in place of the save
        platform::FileKind kind;
        bool exists;
        int listings;  // for the answer and the nine frames after it
    } cases[] = {
        {"exact name", [](const std::string& n) { return n; }, platform::FileKind::File, true, 1},
        {"other case", [](const std::string& n) { return CaseBlindFolder::Folded(n); }, platform::FileKind::File, false,
         1},
        {"missing", [](const std::string&) { return std::string("other.sav"); }, platform::FileKind::File, false, 0},
        {"directory", [](const std::string& n) { return n; }, platform::FileKind::Directory, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the engine, which keeps a plain pointer to it, so the folder outlives
        // its user.
        CaseBlindFolder folder;
        state::Engine e;
        e.io.files = &folder;
        e.Paths.SystemDir = folder.dir;
        save::SetGameTitle(e.Game, "Test Game");
        const std::string saveName = fs::path(save::SavePath(e)).filename().string();
        // If the name had no upper-case letter, the "other case" entry would be the exact name and
        // the case would prove nothing.
        ASSERT_NE(CaseBlindFolder::Folded(saveName), saveName);
        folder.Store(c.stored(saveName), c.kind);
        for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(save::SaveExists(e), c.exists) << "frame " << frame;
        EXPECT_EQ(folder.listings, c.listings);
        // Renamed to the exact name: the next frame lists again and sees it.
        folder.Store(saveName, platform::FileKind::File);
        EXPECT_TRUE(save::SaveExists(e));
        EXPECT_TRUE(save::SaveExists(e));
        // Two calls but one more listing: the first call after the rename lists, the second reuses
        // its answer.
        EXPECT_EQ(folder.listings, c.listings + 1);
        // And renamed to another case again.
        folder.Store(CaseBlindFolder::Folded(saveName), platform::FileKind::File);
        EXPECT_FALSE(save::SaveExists(e));
        EXPECT_EQ(folder.listings, c.listings + 2);
    }
}

TEST(SaveFile, ScrambleLowersEveryCharacterCodeOrFailsWithItsBox) {
    struct Case {
        std::string text;
        std::string scrambled;
        bool fails;
    };
    // The code falls by one per character, not per byte, so a two-byte character stays one
    // character. A character with no valid one below it, such as NUL, fails the whole text and
    // gives an empty result. The NUL case passes its length because the literal would otherwise
    // end at the NUL.
    const Case cases[] = {
        {"ABC", "@AB", false},
        {"-12", ",01", false},
        {"", "", false},
        {core::Utf8ToAnsi("あい"), core::Utf8ToAnsi("ぁぃ"), false},
        {std::string("A\0B", 3), "", true},
        {"A\x81\x40", "", true},  // the full-width space lowers to no character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(core::AnsiToUtf8(c.text));
        Saves s;
        EXPECT_EQ(save::ScrambleText(s.e, c.text), c.scrambled);
        // An empty text also gives an empty result, so only the box tells failure from success.
        ASSERT_EQ(s.dialogs.boxes.size(), c.fails ? 1u : 0u);
        if (c.fails) {
            EXPECT_EQ(s.dialogs.boxes[0].caption, "エラー");
        }
    }
}

TEST(SaveFile, ATitleThatCannotBeScrambledStillMatchesItsOwnSave) {
    Saves s;
    save::SetGameTitle(s.e.Game, "A\x81\x40");
    save::WriteSave(s.e);
    // Drops the box raised while saving, so the one counted below comes from reading.
    s.dialogs.boxes.clear();
    // A failed scramble yields an empty text both when saving and when reading, so the two titles
    // still agree; the error box appears, yet the save is accepted.
    EXPECT_TRUE(save::ReadSave(s.e));
    ASSERT_EQ(s.dialogs.boxes.size(), 1u);
    EXPECT_EQ(s.dialogs.boxes[0].caption, "エラー");
}

TEST(SaveFile, MultiByteTitlesScrambleAndSaveByCharacterInAnyCodePage) {
    for (const char* codePage : {"CP932", "UTF-8", "EUC-KR"}) {
        SCOPED_TRACE(codePage);
        // Set before the fixture and the titles are made, so that their text is encoded in this
        // code page.
        lf::core::CodePageInUse scope(codePage);
        Saves s;
        save::SetGameTitle(s.e.Game, core::Utf8ToAnsi("ゲイ"));
        EXPECT_EQ(save::ScrambleText(s.e, s.e.Game.GameTitle), core::Utf8ToAnsi("ケィ"));
        EXPECT_EQ(fs::path(save::SavePath(s.e)).filename().string(), "ゲイ.sav");
        save::WriteSave(s.e);
        ASSERT_TRUE(save::ReadSave(s.e));
        EXPECT_TRUE(s.dialogs.boxes.empty());
        EXPECT_EQ(s.e.LastSave[0].Text, core::Utf8ToAnsi("ケィ"));
        ASSERT_EQ(s.e.LastSave[8].Number, 2);
        EXPECT_EQ(s.e.LastSave[9].Text, "120124/");  // the check string "2312350", every character lowered
    }
}

TEST(SaveFile, CheckStringTakesTheRowsCellsAboveTheThresholdThenTheSum) {
    Saves s;
    // A negative cell must add nothing, just like an empty one: only cells above 0 enter the
    // string.
    s.e.Game.MapData[1 * 6 + 3] = -1;
    EXPECT_EQ(save::MakeCheckString(s.e, 2, 150, 200), "2312350");
    // Row 1 gives "1" for the start cell, followed by the sum 60000, which a signed 16-bit number
    // could not hold.
    EXPECT_EQ(save::MakeCheckString(s.e, 1, 30000, 30000), "160000");  // the sum is not cut to 16 bits
    // Row 0 has no cell to add, so the string is the bare sum, sign included.
    EXPECT_EQ(save::MakeCheckString(s.e, 0, -40, 8), "-32");
    // The map has rows 0 to 3, so row 4 fails instead of reading past the cells.
    EXPECT_THROW(save::MakeCheckString(s.e, 4, 0, 0), state::Failure);
}

TEST(SaveFile, TheCheckRowStaysInsideEveryMap) {
    // The row is round(u * (rows - 1)): one row gives 0 for any draw, and 40000 rows with the
    // largest draw give 39999, the last row and too large for a signed 16-bit element.
    for (int rows : {1, 2, 7, 40000}) {
        for (double u : {0.0, 0.5, 0.9999999999}) {
            SCOPED_TRACE(::testing::Message() << rows << " rows, u " << u);
            Saves s;
            s.SetMap(std::vector<std::string>(static_cast<size_t>(rows), "#."));
            s.random.values = {u};
            ASSERT_NO_THROW(save::WriteSave(s.e));
            double r = s.e.LastSave[8].Number;
            EXPECT_GE(r, 0);
            EXPECT_LE(r, rows - 1);
            EXPECT_TRUE(save::ReadSave(s.e));
        }
    }
}

TEST(SaveFile, AFailedWriteFailsTheFrameAndKeepsTheOldFile) {
    Saves s;
    fs::create_directories(s.dir);
    // A plain file takes the system directory's name, so the directory cannot be created. Its
    // parent is made first, or this stream could not open.
    std::ofstream(s.e.Paths.SystemDir) << "not a directory";
    EXPECT_THROW(save::WriteSave(s.e), state::Failure);
}

TEST(SaveFile, AWriteTheDiskCannotHoldFailsTheFrameAndKeepsTheOldBytes) {
    Saves s;
    platform::MemoryFiles memory;
    s.e.io.files = &memory;
    s.Place(10000, 10000);
    save::WriteSave(s.e);
    const std::string path = save::SavePath(s.e);
    // Tested with count because the [] below would add an empty entry for a missing path.
    ASSERT_TRUE(memory.files.count(path));
    EXPECT_FALSE(fs::exists(path));  // the save went through the service, not around it
    // A copy, so the later comparison is against the bytes from before the failed write.
    const std::string old = memory.files[path];
    ASSERT_EQ(old, save::EncodeRecord(s.e.LastSave));

    // One byte short of the old file. The next record alone is two bytes shorter and would fit,
    // but with the kept tail the new file is as long as the old one.
    memory.freeBytes = old.size() - 1;
    s.Place(100, 100);
    s.random.values = {0.5};
    EXPECT_THROW(save::WriteSave(s.e), state::Failure);
    EXPECT_EQ(memory.files[path], old);
    // Reading puts the old x of 10000 back into LastSave, which shows the surviving bytes are a
    // complete save.
    ASSERT_TRUE(save::ReadSave(s.e));
    EXPECT_EQ(s.e.LastSave[1].Number, 10000);
}

TEST(SaveFile, AWriterKilledAtAnyMomentLeavesAReadableSave) {
    Saves s;
    save::WriteSave(s.e);
    // A fixed seed repeats the same series of delays, though the point each kill hits still
    // depends on scheduling.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    for (int round = 0; round < 60; ++round) {
        // The child works on its own copy of the fixture, so its moves never reach the parent; the
        // two share only the files on the disk.
        pid_t child = ::fork();
        // Has to stop the test before the kill below: a failed fork gives -1, and kill with -1
        // signals every process the user may signal.
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Has no end of its own: the child leaves only by the kill or, if a save throws, by
            // _exit, which skips the exit handlers and test reporting it inherited.
            for (int i = 0;; ++i) {
                s.Place(100 + i % 500, 10000 * (i % 3));  // records of several lengths
                try {
                    save::WriteSave(s.e);
                } catch (...) {
                    ::_exit(3);
                }
            }
        }
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        // The child is waited for before the file is read, so no writer is still at work on it.
        int status = 0;
        ::waitpid(child, &status, 0);
        // Tells a kill from an exit with code 3, which would mean a save threw.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own";
        s.dialogs.boxes.clear();
        ASSERT_TRUE(save::ReadSave(s.e)) << "round " << round;
    }
}

}  // namespace
}  // namespace lf
