// The program's answers at start-up (--help, --version, usage errors, a bad key script, refused
// recordings, `check` without a game) from the table every build is held to: the desktop and the
// Windows program here, the page under Node (tests/webbuild/startup_answers.mjs).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "shell/Options.h"
#include "support/Scenario.h"

namespace {

using lf::testing::Invocation;
using lf::testing::RunResult;
using lf::testing::Scenario;

const char* const AnswersFile = LEAPFORGE_FIXTURES "/startup/answers.txt";

struct AnswerCase {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    int status = -1;
    std::string out, err;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// \n and \\ as the table writes them, {usage} and {version} as the program's texts.
std::string Unescape(const std::string& text) {
    const std::map<std::string, std::string> placeholders{{"{usage}", lf::shell::UsageText()},
                                                          {"{version}", lf::shell::VersionText()}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out += text[++i] == 'n' ? '\n' : '\\';
            continue;
        }
        bool replaced = false;
        for (const auto& [name, value] : placeholders) {
            if (text.compare(i, name.size(), name) != 0) continue;
            out += value;
            i += name.size() - 1;
            replaced = true;
            break;
        }
        if (!replaced) out += text[i];
    }
    return out;
}

std::vector<AnswerCase> ReadCases() {
    std::ifstream in(AnswersFile, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + AnswersFile);
    std::vector<AnswerCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "case") {
            cases.emplace_back().name = value;
            continue;
        }
        if (cases.empty()) throw std::runtime_error("a line before the first case: " + line);
        AnswerCase& c = cases.back();
        if (key == "arg") {
            c.args.push_back(value);
        } else if (key == "file") {
            const size_t gap = value.find(' ');
            if (gap == std::string::npos) throw std::runtime_error("a file without its text: " + line);
            c.files.emplace_back(value.substr(0, gap), Unescape(value.substr(gap + 1)));
        } else if (key == "status") {
            c.status = std::stoi(value);
        } else if (key == "stdout") {
            c.out = Unescape(value);
        } else if (key == "stderr") {
            c.err = Unescape(value);
        } else if (key != "page-stderr") {  // the page's own answer: tests/webbuild/startup_answers.mjs
            throw std::runtime_error("unknown line in " + std::string(AnswersFile) + ": " + line);
        }
    }
    return cases;
}

class StartupAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(StartupAnswer, IsTheTablesOutputAndStatus) {
    const AnswerCase& c = GetParam();
    Scenario s;
    for (const auto& [name, bytes] : c.files) s.Write(name, bytes);
    Invocation run;
    run.headless = false;  // only the case's own arguments
    run.trace = false;
    run.soundLog = false;
    run.systemDir = false;
    run.workingDir = s.dir();  // where the case's files lie
    run.args = c.args;
    RunResult result = s.Run(run);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Table, StartupAnswer, testing::ValuesIn(ReadCases()),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// A case the table's reader would run wrongly fails here rather than pass unseen.
TEST(StartupAnswers, EveryCaseHasANameOfItsOwnAndAStatus) {
    std::set<std::string> names;
    for (const AnswerCase& c : ReadCases()) {
        EXPECT_TRUE(names.insert(c.name).second) << c.name << " twice";
        EXPECT_GE(c.status, 0) << c.name << " has no status";
        EXPECT_FALSE(c.args.empty()) << c.name;
    }
    EXPECT_GE(names.size(), 4u);
}

}  // namespace
