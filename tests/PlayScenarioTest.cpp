// Fixture games played through the headless program with key scripts; the trace is checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Row {
    int frame = 0, mode = 0, x = 0, y = 0, sx = 0, sy = 0, time = 0, pose = 0;
    bool failed = false, air = false;
    std::vector<std::vector<int>> walkers, bouncers;
};

int IntAfter(const std::string& line, const std::string& key) {
    size_t at = line.find("\"" + key + "\": ");
    if (at == std::string::npos) return 0;
    return std::atoi(line.c_str() + at + key.size() + 4);
}

bool BoolAfter(const std::string& line, const std::string& key) {
    return line.find("\"" + key + "\": true") != std::string::npos;
}

std::vector<std::vector<int>> ListAfter(const std::string& line, const std::string& key) {
    std::vector<std::vector<int>> out;
    size_t at = line.find("\"" + key + "\": [");
    if (at == std::string::npos) return out;
    size_t i = at + key.size() + 5;
    while (i < line.size() && line[i] != ']') {
        if (line[i] == '[') {
            size_t end = line.find(']', i);
            std::stringstream items(line.substr(i + 1, end - i - 1));
            std::vector<int> entry;
            std::string item;
            while (std::getline(items, item, ',')) entry.push_back(std::atoi(item.c_str()));
            out.push_back(entry);
            i = end + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// Cell letters: '.' empty, 'S' start, '#' wall, 'H' hazard, 'B' bouncer, 'W' walker, 'G' goal.
std::string CellText(char c) {
    static const std::map<char, std::string> cells = {{'.', "00"}, {'S', "01"}, {'#', "02"}, {'H', "03"},
                                                      {'B', "04"}, {'W', "05"}, {'G', "06"}};
    return cells.at(c);
}

class Scenario {
public:
    Scenario() {
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("lf-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "game");
        fs::copy_file(fs::path(LEAPFORGE_FIXTURES) / "play" / "tiles.bmp", dir_ / "game" / "tiles.bmp");
    }
    ~Scenario() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A game file from letter rows; `physics` is MaxRunSpeed, MaxFallSpeed, JumpPower, StompBounce.
    void WriteGame(const std::vector<std::string>& rows, int timeLimit = 2000, const std::string& physics = "") {
        std::ofstream out(dir_ / "game" / "g.lfa", std::ios::binary);
        out << "Scenario,note,tiles.bmp," << timeLimit << ",4," << rows.size() << "," << rows[0].size()
            << ",j.wav,e.wav,c.wav,o.wav,m.mid\r\n";
        for (const auto& row : rows) {
            for (char c : row) out << CellText(c);
            out << "\r\n";
        }
        if (!physics.empty()) {
            out << "16\r\n1,0\r\n";
            for (int i = 0; i < 7; ++i) out << "0,0,0\r\n";
            out << physics << "\r\n,\r\n";
        }
    }

    // Key events as "FRAME KEY down|up" lines; frames count from 100 in a round started at once.
    std::vector<Row> Play(const std::string& keys, int frames) {
        std::ofstream(dir_ / "keys.txt") << keys;
        std::string command = std::string("\"") + LEAPFORGE_BINARY + "\" --headless --frames " +
                              std::to_string(frames) + " --input \"" + (dir_ / "keys.txt").string() +
                              "\" --trace \"" + (dir_ / "t.jsonl").string() + "\" --sound-log \"" +
                              (dir_ / "s.log").string() + "\" --seed 1 --system-dir \"" +
                              (dir_ / "system").string() + "\" --play \"" + (dir_ / "game" / "g.lfa").string() +
                              "\" > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::vector<Row> rows;
        std::ifstream in(dir_ / "t.jsonl");
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"box\"") != std::string::npos) continue;
            Row r;
            r.frame = IntAfter(line, "frame");
            r.mode = IntAfter(line, "mode");
            r.failed = line.find("\"failed\": false") == std::string::npos;
            r.x = IntAfter(line, "x");
            r.y = IntAfter(line, "y");
            r.sx = IntAfter(line, "sx");
            r.sy = IntAfter(line, "sy");
            r.air = BoolAfter(line, "air");
            r.time = IntAfter(line, "time");
            r.pose = IntAfter(line, "pose");
            r.walkers = ListAfter(line, "walkers");
            r.bouncers = ListAfter(line, "bouncers");
            rows.push_back(r);
        }
        return rows;
    }

    // Sound commands by frame.
    std::multimap<int, std::string> Sounds() const {
        std::multimap<int, std::string> out;
        std::ifstream in(dir_ / "s.log");
        for (std::string line; std::getline(in, line);) {
            size_t tab = line.find('\t');
            if (tab != std::string::npos) out.emplace(std::atoi(line.c_str()), line.substr(tab + 1));
        }
        return out;
    }

private:
    fs::path dir_;
};

// 16 x 12 cells with a floor in row 8; the start is in row 7 at the given column.
std::vector<std::string> Flat(int startColumn = 5) {
    std::vector<std::string> rows(12, std::string(16, '.'));
    rows[8] = std::string(16, '#');
    rows[7][static_cast<size_t>(startColumn)] = 'S';
    return rows;
}

TEST(PlayScenario, RunningBrakingAndBothKeys) {
    Scenario s;
    s.WriteGame(Flat(4));
    auto rows = s.Play("100 Right down\n106 Right up\n106 Left down\n112 Right down\n116 Left up\n116 Right up\n", 20);
    ASSERT_GE(rows.size(), 20u);
    std::vector<int> speeds;
    for (const Row& r : rows) speeds.push_back(r.sx);
    // right: 1 2 3 4 4 4; left: 3 2 1 0 -1 -2; both: -1 0 0 0; none: 0 ...
    EXPECT_EQ(std::vector<int>(speeds.begin(), speeds.begin() + 16),
              (std::vector<int>{1, 2, 3, 4, 4, 4, 3, 2, 1, 0, -1, -2, -1, 0, 0, 0}));
}

TEST(PlayScenario, JumpHeightLowCeilingAndTheGroundedFrames) {
    {
        Scenario s;
        s.WriteGame(Flat());
        auto rows = s.Play("110 Space down\n111 Space up\n", 60);
        int lowest = 10000, jumpFrame = -1;
        for (const Row& r : rows) {
            lowest = std::min(lowest, r.y);
            if (jumpFrame < 0 && r.sy < 0) jumpFrame = r.frame;
        }
        EXPECT_EQ(lowest, 224 - 120);
        // The key is seen at frame 110 or, when the player is airborne in its standing cycle, refused.
        ASSERT_GE(jumpFrame, 110);
        const Row& before = rows[static_cast<size_t>(jumpFrame - 100 - 1)];
        EXPECT_FALSE(before.air) << "a jump starts only after a grounded frame";
        EXPECT_EQ(rows.back().y, 224);
    }
    {
        Scenario s;
        auto map = Flat();
        map[6][5] = '#';
        s.WriteGame(map);
        auto rows = s.Play("104 Space down\n", 30);
        for (const Row& r : rows) EXPECT_GE(r.sy, 0) << "frame " << r.frame;
        for (const auto& [frame, command] : s.Sounds()) EXPECT_NE(command, "play SFX_Jump from 0");
    }
}

TEST(PlayScenario, PullInFromTheLeftAndWalkingOffALedge) {
    Scenario s;
    auto map = Flat(0);
    for (size_t c = 9; c < 16; ++c) map[8][c] = '.';
    map[11] = std::string(16, '#');
    s.WriteGame(map);
    auto rows = s.Play("104 Right down\n", 80);
    ASSERT_GE(rows.size(), 80u);
    EXPECT_EQ(rows[0].x, 32);
    EXPECT_EQ(rows[1].x, 64);
    EXPECT_EQ(rows[2].x, 96);
    // The floor ends at x 287: the jump cell shows from the third frame after the last landing.
    size_t lastLanding = 0, firstFallPose = 0;
    for (size_t f = 0; f < rows.size(); ++f) {
        if (rows[f].y == 224 && !rows[f].air) lastLanding = f;
        if (rows[f].y > 224 && rows[f].pose == 2) { firstFallPose = f; break; }
    }
    ASSERT_GT(lastLanding, 0u);
    EXPECT_EQ(firstFallPose, lastLanding + 3);
    EXPECT_EQ(rows[firstFallPose - 1].pose, 0);
    // It lands on the bottom margin (row 8, y 256) above the floor of row 11.
    EXPECT_EQ(rows.back().y, 256);
}

TEST(PlayScenario, WalkersMove2Or3PixelsAFrameAndTurnAtWallsAndGaps) {
    Scenario s;
    std::vector<std::string> map(12, std::string(32, '.'));
    map[4][30] = 'S';  // the player stands apart on a ledge
    map[5] = "...........................#####";
    map[7] = "W.#W.W....W.W...#.W..W..W.W.....";
    map[8] = "###########.####################";
    s.WriteGame(map);
    auto rows = s.Play("", 200);
    ASSERT_GE(rows.size(), 200u);
    const size_t count = 9;
    ASSERT_EQ(rows[0].walkers.size(), count);
    std::set<int> sizes;
    int turns = 0;
    for (size_t f = 1; f < rows.size(); ++f) {
        for (size_t w = 1; w < count; ++w) {
            int dx = rows[f].walkers[w][0] - rows[f - 1].walkers[w][0];
            EXPECT_TRUE(std::abs(dx) == 2 || std::abs(dx) == 3) << "walker " << w << " frame " << rows[f].frame;
            sizes.insert(std::abs(dx));
            turns += rows[f].walkers[w][3] != rows[f - 1].walkers[w][3];
            // The walls at columns 2 and 16, the gap at column 11 and the right edge keep them in.
            int x = rows[f].walkers[w][0];
            EXPECT_TRUE(x > 64 && x <= 1028 - 66 + 3) << "walker " << w << " at " << x;
        }
        // The first walker spawned in column 0 trembles there.
        EXPECT_LE(std::abs(rows[f].walkers[0][0]), 3);
    }
    EXPECT_EQ(sizes, (std::set<int>{2, 3}));
    EXPECT_GT(turns, 4);
}

TEST(PlayScenario, StompingAWalkerBouncesThePlayer) {
    Scenario s;
    std::vector<std::string> map(12, std::string(16, '.'));
    map[3][6] = 'S';
    map[7] = "#....#W#.......#";  // the walker is held between two walls
    map[8] = "################";
    s.WriteGame(map);
    auto rows = s.Play("", 40);
    size_t stomp = 0;
    for (size_t f = 0; f < rows.size() && !stomp; ++f)
        if (rows[f].walkers[0][2] == 2) stomp = f;
    ASSERT_GT(stomp, 0u) << "the falling player meets the walker";
    EXPECT_EQ(rows[stomp].sy, -10);
    EXPECT_TRUE(rows[stomp].air);
    EXPECT_EQ(rows[stomp].mode, 3);
    bool sound = false;
    for (const auto& [frame, command] : s.Sounds()) sound |= frame == rows[stomp].frame && command == "play SFX_Enemy from 0";
    EXPECT_TRUE(sound);
}

TEST(PlayScenario, TimeUpWinsOverTheGoalOfTheSameFrameAndALimitOf0EndsAtOnce) {
    auto map = Flat(4);
    map[7][8] = 'G';
    int goalFrame = 0;
    {
        Scenario s;
        s.WriteGame(map);
        auto rows = s.Play("100 Right down\n", 40);
        for (const Row& r : rows) {
            if (r.mode == 4) { goalFrame = r.frame; break; }
        }
        ASSERT_GT(goalFrame, 100);
    }
    struct Case { int limit; int mode; };
    // Frame 100 + T is the one in which time runs out.
    for (Case c : {Case{goalFrame - 100 + 1, 4}, Case{goalFrame - 100, 5}}) {
        SCOPED_TRACE(c.limit);
        Scenario s;
        s.WriteGame(map, c.limit);
        auto rows = s.Play("100 Right down\n", goalFrame - 100 + 1);
        ASSERT_EQ(rows.back().frame, goalFrame);
        EXPECT_EQ(rows.back().mode, c.mode);
        EXPECT_EQ(rows[rows.size() - 2].mode, 3);
    }
    Scenario zero;
    zero.WriteGame(Flat(), 0);
    auto rows = zero.Play("", 1);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].mode, 5);
    EXPECT_EQ(rows[0].time, -1);
}

TEST(PlayScenario, AFrameReadingOutsideTheGridIsSkippedAndTheNextRuns) {
    Scenario s;
    s.WriteGame(Flat(15));
    auto rows = s.Play("100 Right down\n101 Right up\n101 Left down\n", 6);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_TRUE(rows[0].failed);
    EXPECT_EQ(rows[0].time, 2000);  // the count-down of that frame was skipped
    EXPECT_TRUE(rows[1].failed);
    EXPECT_FALSE(rows[2].failed);
    EXPECT_EQ(rows[2].x, 480);
    EXPECT_EQ(rows[2].time, 1999);
}

}  // namespace
