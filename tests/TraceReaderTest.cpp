// The scenario harness reads traces strictly: every field of a turn, a failure given as true or
// as its message, boxes with escaped text, and a damaged line reported rather than skipped.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/Trace.h"

namespace {

using lf::testing::Mode;
using lf::testing::ParseTrace;
using lf::testing::Trace;

// A walker is listed as x, y, state, facing and a bouncer as x, y, alive. The values differ enough
// that most swapped fields would show up.
const std::string TurnLine =
    "{\"frame\": 104, \"mode\": 3, \"failed\": false, \"loaded\": 1, \"cursor\": 2, \"x\": 160, \"y\": -8, "
    "\"sx\": -3, \"sy\": 10, \"air\": true, \"pose\": 2, \"pframe\": 1, \"time\": 1996, "
    "\"walkers\": [[64, 224, 1, 0], [96, 224, 2, 1]], \"bouncers\": [[320, 192, 1]]}";

TEST(TraceReader, ReadsEveryFieldOfATurn) {
    Trace trace = ParseTrace(TurnLine + "\n");
    ASSERT_EQ(trace.turns.size(), 1u);
    const auto& t = trace.turns[0];
    EXPECT_EQ(t.frame, 104);
    EXPECT_EQ(t.mode, Mode::Play);
    EXPECT_FALSE(t.failed);
    EXPECT_EQ(t.loaded, 1);
    EXPECT_EQ(t.cursor, 2);
    EXPECT_EQ(t.x, 160);
    EXPECT_EQ(t.y, -8);
    EXPECT_EQ(t.sx, -3);
    EXPECT_EQ(t.sy, 10);
    EXPECT_TRUE(t.air);
    EXPECT_EQ(t.pose, 2);
    EXPECT_EQ(t.pframe, 1);
    EXPECT_EQ(t.time, 1996);
    ASSERT_EQ(t.walkers.size(), 2u);
    EXPECT_EQ(t.walkers[1].x, 96);
    EXPECT_EQ(t.walkers[1].y, 224);
    EXPECT_EQ(t.walkers[1].state, 2);
    EXPECT_EQ(t.walkers[1].facing, 1);
    ASSERT_EQ(t.bouncers.size(), 1u);
    EXPECT_EQ(t.bouncers[0].x, 320);
    EXPECT_EQ(t.bouncers[0].alive, 1);
    // The raw text is kept without its line end, next to the parsed turn.
    EXPECT_EQ(trace.lines, std::vector<std::string>{TurnLine});
}

TEST(TraceReader, AFailureIsTrueOrItsMessage) {
    struct Case {
        std::string value;
        bool failed;
        std::string message;
    };
    for (const Case& c : {Case{"false", false, ""}, Case{"true", true, ""},
                          Case{"\"no tile at \\\"row\\\" 12\\n\"", true, "no tile at \"row\" 12\n"}}) {
        SCOPED_TRACE(c.value);
        std::string line = TurnLine;
        // The first "false" in the line is the value of "failed", so replacing those five
        // characters leaves the other fields as they were. The line is also parsed without a line
        // end here.
        line.replace(line.find("false"), 5, c.value);
        Trace trace = ParseTrace(line);
        ASSERT_EQ(trace.turns.size(), 1u);
        EXPECT_EQ(trace.turns[0].failed, c.failed);
        EXPECT_EQ(trace.turns[0].failure, c.message);
    }
}

// Box lines go to `boxes` and not to `turns`, but `lines` keeps both kinds: three lines give two
// turns and one box.
TEST(TraceReader, BoxesApartFromTurnsWithTheirTextUnescaped) {
    Trace trace =
        ParseTrace(TurnLine + "\n{\"frame\": 100, \"box\": {\"caption\": \"エラー\", \"text\": \"a\\\\b\\u0001\"}}\n" +
                   TurnLine + "\n");
    EXPECT_EQ(trace.turns.size(), 2u);
    ASSERT_EQ(trace.boxes.size(), 1u);
    EXPECT_EQ(trace.boxes[0].frame, 100);
    EXPECT_EQ(trace.boxes[0].caption, "エラー");
    // Four characters: a, one backslash, b and the control character 1.
    EXPECT_EQ(trace.boxes[0].text, "a\\b\x01");
    EXPECT_EQ(trace.lines.size(), 3u);
}

std::string damaged;  // the failure checks may only name statics

// The damage, in order: missing turn fields, a missing closing brace, text after the object, a
// fractional frame number and a string that never ends.
TEST(TraceReader, DamagedLinesAreReported) {
    for (const std::string& line :
         {std::string("{\"frame\": 1, \"mode\": 1}"), TurnLine.substr(0, TurnLine.size() - 1), TurnLine + " x",
          std::string("{\"frame\": 1.5, \"box\": {\"caption\": \"\", \"text\": \"\"}}"),
          std::string("{\"frame\": 1, \"box\": {\"caption\": \"unended}}")}) {
        SCOPED_TRACE(line);
        damaged = line;
        // Passes only if exactly one nonfatal failure is raised and its message contains this
        // text, so the reader must report a damaged line once and name its number.
        EXPECT_NONFATAL_FAILURE(ParseTrace(damaged), "trace line 1");
    }
}

TEST(TraceReader, ModesByName) {
    // At takes the frame number, not an index: the only turn sits at index 0 but is found as 104.
    EXPECT_EQ(ParseTrace(TurnLine).At(104).mode, Mode::Play);
    EXPECT_EQ(lf::testing::ModeFromTrace(8), Mode::TimeOver);
    // A mode number without a name still converts and prints as unknown.
    EXPECT_STREQ(lf::state::ModeName(lf::testing::ModeFromTrace(42)), "ModeUnknown");
    // -1 means that no turn was in the mode asked for.
    EXPECT_EQ(ParseTrace(TurnLine).FirstFrameIn(Mode::Title), -1);
}

}  // namespace
