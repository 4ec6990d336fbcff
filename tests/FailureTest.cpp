// Every failure of the core is a state::Failure whose message says why, naming the value involved.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "GameFixtures.h"
#include "engine/Keys.h"
#include "engine/Screen.h"
#include "game/GameFile.h"
#include "game/ItemReader.h"
#include "game/LoadGame.h"
#include "game/StartRound.h"
#include "state/Checked.h"
#include "state/Engine.h"
#include "state/Failure.h"
#include "support/NativePlatform.h"

using namespace lf;

namespace {

// The message of the state::Failure that `step` throws; a note when it throws none or another type.
std::string MessageOf(const std::function<void()>& step) {
    // Handlers are tried in order, so the narrower one stands first. The prefix given to other
    // types makes a case fail even when the text would match.
    try {
        step();
    } catch (const state::Failure& failure) {
        return failure.what();
    } catch (const std::exception& other) {
        return std::string("not a state::Failure: ") + other.what();
    }
    return "no failure";
}

struct Case {
    const char* step;
    std::function<void()> run;
    std::string message;
};

void ExpectMessages(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(MessageOf(c.run), c.message) << c.step;
}

}  // namespace

TEST(Failure, CheckedStoresNameTheValue) {
    // The whole numbers are the first ones past their range. 32767.5 rounds to 32768, yet the
    // message gives the value before rounding. NaN compares false with every limit, so a range
    // test has to be written so that NaN lands on the failing side.
    ExpectMessages({
        {"To16", [] { state::To16(32768); }, "overflow: 32768 does not fit 16 bits"},
        {"ToByte", [] { state::ToByte(-1); }, "overflow: -1 does not fit a byte"},
        {"To32", [] { state::To32(1LL << 31); }, "overflow: 2147483648 does not fit 32 bits"},
        {"Round16 half", [] { state::Round16(32767.5); }, "overflow: 32767.5 rounded does not fit 16 bits"},
        {"Round16 NaN", [] { state::Round16(std::nan("")); }, "overflow: nan rounded does not fit 16 bits"},
        {"Round16 infinity", [] { state::Round16(-INFINITY); }, "overflow: -inf rounded does not fit 16 bits"},
    });
}

TEST(Failure, TableAndGridReadsNameTheIndexAndTheTable) {
    state::Engine e;
    // Both fields are last indexes, so 1 and 2 mean 2 rows of 3 columns, which the 6 cells fill.
    // Row 2 and column -1 are the nearest ones outside.
    e.Game.MapLastRow = 1;
    e.Game.MapLastCol = 2;
    e.Game.MapData = core::MapCells(std::vector<int16_t>(6, 0), 3);
    ExpectMessages({
        {"cell below", [&] { state::MapCell(e, 2, 0); },
         "cell outside the grid: row 2, column 0 (the grid has 2 rows, 3 columns)"},
        {"cell left", [&] { state::MapCell(e, 0, -1); },
         "cell outside the grid: row 0, column -1 (the grid has 2 rows, 3 columns)"},
        {"key", [&] { engine::KeyWaitOf(e, 257); }, "key code 257 outside the key repeat table"},
        {"skin", [&] { engine::DrawSkinRect(e, 17); }, "skin rectangle 17 outside the skin table"},
    });
}

TEST(Failure, ARoundWithoutRandomGeneratorFails) {
    state::Engine e;
    // WalkerLast is an index, so 0 means one walker, which needs a place.
    e.Enemies.WalkerLast = 0;
    EXPECT_EQ(MessageOf([&] { game::StartRound(e, false); }), "no random generator to place the walkers and bouncers");
}

TEST(Failure, GameFileFailuresKeepTheirFieldsAndNameLineAndValue) {
    using game::GameFileError;
    const std::array<state::SkinRect, state::SkinRectCount> noSkin{};
    struct FileCase {
        std::string text;
        GameFileError error;
        std::string message;
    } cases[] = {
        {lf::testing::Header(0, 2), GameFileError::RowsBelowOne, "game file line 1: 0 rows, at least 1 needed"},
        {lf::testing::Header(3, 1) + "02\r\n", GameFileError::GridEnd,
         "game file line 3: the header claims 3 rows, the file has 1"},
        {"T,n,t,1,3,many,1,j,e,c,g,m\r\n02\r\n", GameFileError::RowsNotNumeric,
         "game file line 1: \"many\" is not a number"},
        {"T,n,t,40000,3,1,1,j,e,c,g,m\r\n02\r\n", GameFileError::OutOfRange,
         "game file line 1: 40000 is outside -32768..32767"},
        {lf::testing::Header(1, 1024) + "02\r\n", GameFileError::TooManyColumns,
         "game file line 1: 1024 columns, at most 1023 fit the map buffer"},
        {"T,n,t", GameFileError::HeaderEnd, "game file line 1: the file ends inside the header"},
    };
    for (const FileCase& c : cases) {
        try {
            game::ParseGameFile(c.text, noSkin);
            ADD_FAILURE() << "read without failure: " << c.text;
        } catch (const state::Failure& failure) {
            // Catching the base type lets a plain state::Failure be reported here; the cast gives
            // null for it, and the ASSERT stops the test before the null is read.
            const auto* fileFailure = dynamic_cast<const game::GameFileFailure*>(&failure);
            ASSERT_NE(fileFailure, nullptr) << c.text;
            EXPECT_EQ(fileFailure->error, c.error) << c.text;
            EXPECT_EQ(failure.what(), c.message) << c.text;
        }
    }
    // Read on its own, the item has no game file line to name, so the message holds only the value
    // and its range.
    EXPECT_EQ(MessageOf([] { game::ItemReader(std::string("256")).ReadByte(); }), "256 is outside 0..255");
}

TEST(Failure, ALoadFailureCarriesItsNumberLineAndTheBoxTextAsMessage) {
    platform::NativeFiles files;
    state::Engine e;
    e.io.files = &files;
    // TryLoadGame hands failures back in the trial instead of throwing. The name has no folder
    // separator, so it fails on the path itself and the line stays 0.
    game::LoadTrial trial = game::TryLoadGame(e, "no-folder.lfa");
    ASSERT_EQ(trial.failures.size(), 1u);
    const state::Failure& failure = trial.failures[0];
    EXPECT_EQ(trial.failures[0].number, game::FailPathWithoutFolder);
    EXPECT_EQ(trial.failures[0].line, 0);
    EXPECT_EQ(std::string(failure.what()), "1 ： ゲームファイルのパスにフォルダの区切りがありません：no-folder.lfa");
}
