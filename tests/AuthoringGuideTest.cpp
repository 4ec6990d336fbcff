// The author's guide against the program: its example game is the file in docs/example/, loads
// without a finding and plays to its goal, and the limits, box texts and finding kinds it quotes
// are the program's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/CodePage.h"
#include "game/GameCheck.h"
#include "game/GameFile.h"
#include "game/GameFileBytes.h"
#include "game/LoadGame.h"
#include "platform/headless/HeadlessBackend.h"
#include "state/Constants.h"
#include "support/NativePlatform.h"
#include "support/Scenario.h"

namespace fs = std::filesystem;

namespace {

// Source has to stay above Example: both are built at start-up in the order they stand, and
// Example is derived from Source.
const fs::path Source = LEAPFORGE_SOURCE_DIR;
const fs::path Example = Source / "docs" / "example" / "example.lfa";

// Binary mode keeps carriage returns as they are on disk. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Guide() { return ReadAll(Source / "docs" / "authoring.md"); }

std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// The guide's fenced block that starts with `firstLine`.
std::string FencedBlockStartingWith(const std::string& markdown, const std::string& firstLine) {
    // Only a bare fence matches, three backticks and a line feed, and the 4 below skips just
    // these. The closing fence is the next three backticks, so the result keeps the line feed
    // before it, and a quoted file has to end in one to be equal.
    const size_t start = markdown.find("```\n" + firstLine);
    if (start == std::string::npos) return {};
    const size_t body = start + 4;
    const size_t end = markdown.find("```", body);
    return end == std::string::npos ? std::string() : markdown.substr(body, end - body);
}

TEST(AuthoringGuide, ShowsTheExampleGameAndItsKeyScriptAsTheyAre) {
    const std::string guide = Guide();
    const std::string example = WithoutCarriageReturns(ReadAll(Example));
    // Without this an unreadable example and an unreadable guide would both give empty strings and
    // compare equal.
    ASSERT_FALSE(example.empty());
    EXPECT_EQ(FencedBlockStartingWith(guide, example.substr(0, example.find('\n'))), example);
    const std::string keys = ReadAll(Example.parent_path() / "walk-and-jump.txt");
    EXPECT_EQ(FencedBlockStartingWith(guide, keys.substr(0, keys.find('\n'))), keys);
}

TEST(AuthoringGuide, ExampleGameChecksClean) {
    lf::platform::NativeImageLoader images;
    lf::platform::NativeFiles files;
    EXPECT_TRUE(lf::game::CheckGame(Example.string(), &images, files).empty());
}

TEST(AuthoringGuide, ExampleGameIsClearedByItsKeyScript) {
    lf::testing::Scenario s;
    lf::testing::Invocation run;
    run.frames = 200;
    run.keysFile = Example.parent_path() / "walk-and-jump.txt";
    run.seed = 1;
    run.args = {"--play", Example.string()};
    lf::testing::RunResult result = s.Run(run);
    ASSERT_EQ(result.status, 0) << result.err;
    const int32_t goal = result.trace.FirstFrameIn(lf::testing::Mode::Goal);
    // FirstFrameIn gives -1 for a mode never entered, so this also stops the test before goal + 1
    // is used as a frame number.
    ASSERT_GT(goal, 0);
    EXPECT_EQ(result.trace.At(goal + 1).mode, lf::testing::Mode::Clear);
    EXPECT_EQ(result.trace.FirstFrameIn(lf::testing::Mode::MissHit), -1);

    // Without the jump the hazard ends the round: the script is what clears it.
    lf::testing::Scenario walkOnly;
    // The key file is taken out so that the typed line is the only input: Right goes down and no
    // jump follows. Seed, frame count and game stay as in the first run.
    run.keysFile.reset();
    run.keys = "100 Right down\n";
    result = walkOnly.Run(run);
    EXPECT_GT(result.trace.FirstFrameIn(lf::testing::Mode::MissHit), 0);
    EXPECT_EQ(result.trace.FirstFrameIn(lf::testing::Mode::Goal), -1);
}

TEST(AuthoringGuide, QuotesTheProgramsLimits) {
    const std::string guide = Guide();
    const auto spaced = [](long long n) {  // 67108863 as "67 108 863"
        std::string digits = std::to_string(n), out;
        for (size_t i = 0; i < digits.size(); ++i) {
            // A space goes in where the number of digits left is a multiple of 3: 67108863 has 8
            // digits, so before index 2 (6 left) and index 5 (3 left). The test for i > 0 keeps a
            // three-digit number from starting with a space.
            if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
            out += digits[i];
        }
        return out;
    };
    // The row claim holds the guide's own line break and indent, so rewrapping that paragraph
    // fails the test even with the limit unchanged. The column count goes through to_string
    // because spaced would turn 1023 into "1 023".
    for (const std::string& claim :
         {"At most " + std::to_string(lf::state::MaxMapColumns) + " columns",
          "at\n  most " + spaced(lf::game::MaxMapRows) + " rows",
          "longer than " + spaced(static_cast<long long>(lf::game::MaxGameLineBytes)) + " bytes",
          "at most " + spaced(static_cast<long long>(lf::game::MaxGameFileBytes)) + " bytes",
          "At most " + std::to_string(lf::state::BouncerCapacity) + " bouncers and " +
              std::to_string(lf::state::WalkerCapacity) + " walkers"})
        EXPECT_NE(guide.find(claim), std::string::npos) << claim;
}

// Every kind of warning and note the check fixtures bring out is in the guide's list of findings.
TEST(AuthoringGuide, ListsEveryKindOfWarningTheCheckFixturesShow) {
    const std::string guide = Guide();
    const size_t table = guide.find("| Kind | Says |");
    ASSERT_NE(table, std::string::npos);
    // The table ends at the first blank line; searching only this stretch keeps a kind named
    // elsewhere in the guide from counting.
    const std::string list = guide.substr(table, guide.find("\n\n", table) - table);
    lf::platform::NativeImageLoader images;
    lf::platform::NativeFiles files;
    std::set<std::string> kinds;
    for (const auto& entry : fs::directory_iterator(fs::path(LEAPFORGE_FIXTURES) / "check"))
        if (entry.path().extension() == ".lfa")
            for (const lf::game::CheckFinding& f : lf::game::CheckGame(entry.path().string(), &images, files))
                if (f.severity != lf::game::CheckFinding::Error) kinds.insert(f.kind);
    // A known kind has to turn up, since an empty set would let the loop below pass without
    // checking anything. The backticks there make whole names match: `music` would not be found in
    // `music-case`.
    EXPECT_TRUE(kinds.count("outside-folder"));
    for (const std::string& kind : kinds) EXPECT_NE(list.find("`" + kind + "`"), std::string::npos) << kind;
}

// Each box the guide lists for a failing fixture is the text the load shows, up to the values it names.
TEST(AuthoringGuide, QuotesTheLoadFailureBoxes) {
    const std::string guide = Guide();
    const fs::path fixtures = fs::path(LEAPFORGE_FIXTURES) / "check";
    struct Case {
        const char* fixture;
        const char* guideRow;
    };
    const Case cases[] = {
        {"header-end.lfa", "| 4 | ヘッダーの途中でファイルが終わっています（LINE行目）。 |"},
        {"grid-end.lfa", "| 5 | マップの行が足りません：ヘッダーではN行ですが、M行しかありません（LINE行目）。 |"},
        {"too-many-columns.lfa", "| 11 | マップの列数が多すぎます：N列（1023列まで）（LINE行目）。 |"},
        {"tileset-missing.lfa", "| 13 | タイル画像が見つかりません：NAME |"},
    };
    lf::platform::HeadlessBackend backend(lf::platform::BackendOptions{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_NE(guide.find(c.guideRow), std::string::npos);
        lf::state::Engine e;
        e.io = backend.GetServices();
        e.io.dialogs = nullptr;
        const auto outcome = lf::game::LoadGameOutcome(e, (fixtures / c.fixture).string());
        // The box's text with its numbers replaced as the guide writes them.
        std::string text = lf::core::AnsiToUtf8(outcome.boxText);
        std::string row = c.guideRow;
        // The search from 1 passes over the row's opening bar: in "| 4 | text |" it finds the bar
        // at 4, so the description starts at 6 and ends before the last " |".
        const std::string description = row.substr(row.find("| ", 1) + 2, row.rfind(" |") - row.find("| ", 1) - 2);
        // Only the text before the first placeholder (LINE, N, M or NAME) is compared; these
        // capitals cannot occur inside the UTF-8 bytes of Japanese characters. With no placeholder
        // find_first_of gives npos and min takes the whole description.
        const size_t fixed = std::min(description.find_first_of("LNM"), description.size());
        // Lengths are in bytes: the number and separator, then `fixed` bytes of description. For
        // grid-end.lfa the comparison stops before the N, so the row counts and line number after
        // it are left out.
        EXPECT_EQ(text.substr(0, text.find(" ： ") + std::string(" ： ").size() + fixed),
                  std::to_string(outcome.number) + " ： " + description.substr(0, fixed));
    }
}

}  // namespace
