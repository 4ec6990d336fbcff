#include <gtest/gtest.h>

#include <sstream>

#include "shell/KeyScript.h"
#include "shell/Options.h"

using namespace lf::shell;

TEST(Options, RunnerOptionsAndArgumentText) {
    Options o = ParseOptions({"--headless", "--frames", "40", "--screenshot", "12:a.png", "--seed", "7", "/develop"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 40);
    ASSERT_EQ(o.screenshots.size(), 1u);
    EXPECT_EQ(o.screenshots[0].first, 12);
    EXPECT_EQ(o.screenshots[0].second, "a.png");
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(o.commandLine, "/develop");
}

TEST(Options, BadValuesAreRefused) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--scale", "9"}, {"--scale", "0"}, {"--frames"}, {"--screenshot", "x.png"}, {"--bogus"}}) {
        EXPECT_THROW(ParseOptions(args), std::invalid_argument) << args[0];
    }
}

TEST(KeyScript, NamesCodesAndComments) {
    std::istringstream in("# header\n3 Space down\n4 32 up  # trailing\n\n10 left down\n11 Z up\n12 7 down\n");
    auto events = ParseKeyScript(in);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].key, 32);
    EXPECT_TRUE(events[0].down);
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[2].key, 37);
    EXPECT_EQ(events[3].key, 'Z');
    EXPECT_EQ(events[4].key, '7');
}

TEST(KeyScript, MalformedLineNamesItsNumber) {
    std::istringstream in("1 Space down\n2 Space sideways\n");
    try {
        ParseKeyScript(in);
        FAIL() << "expected a failure";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos);
    }
}
