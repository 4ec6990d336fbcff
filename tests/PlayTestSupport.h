// Small engines for the play and save tests: a map from text rows, scripted random numbers,
// recorded sound commands and message boxes, held keys.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "platform/headless/HeadlessKeyboard.h"
#include "state/Engine.h"
#include "support/NativePlatform.h"
#include "support/TempDir.h"

namespace lf::testing {

// Hands out the queued values in order, so a test can fix the outcome of each draw it cares about.
// The draw count includes those answered by the fallback.
class ScriptedRandom : public platform::Random {
public:
    std::deque<double> values;
    int draws = 0;
    double Next() override {
        ++draws;
        // Must come before front() and pop_front(), which are undefined on an empty deque.
        if (values.empty()) return 0.25;
        double v = values.front();
        values.pop_front();
        return v;
    }
};

class RecordingSound : public platform::SoundService {
public:
    std::vector<std::string> commands;
    std::string reply;
    std::string Send(const std::string& command) override {
        commands.push_back(command);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "status BGM_Game mode" gets the reply, while commands such as "play" get an empty
        // string.
        return command.rfind("status", 0) == 0 ? reply : std::string();
    }
    int Count(const std::string& command) const {
        int n = 0;
        // The comparison adds 1 or 0. The whole command must match, so a longer command with the
        // same beginning is not counted.
        for (const auto& c : commands) n += c == command;
        return n;
    }
};

struct ShownBox {
    std::string caption, text;  // UTF-8
};

class RecordingDialogs : public platform::Dialogs {
public:
    std::vector<ShownBox> boxes;
    void MessageBox(const std::string& caption, const std::string& text, platform::BoxIcon) override {
        // The strings arrive in the ANSI code page; converting them here lets tests compare with
        // UTF-8 literals.
        boxes.push_back({core::AnsiToUtf8(caption), core::AnsiToUtf8(text)});
    }
    // Returns an empty path at once, so a test never waits for someone to choose a file.
    std::string ChooseOpenFile(const std::string&, const std::string&, const std::string&,
                               const std::string&) override {
        return {};
    }
};

// Only the focus state can be varied, through the active field. The close handler is dropped and
// closing does nothing, so IsOpen stays true even after Close.
class FakeWindow : public platform::Window {
public:
    bool active = true;
    void PumpEvents() override {}
    void SetCloseHandler(std::function<bool()>) override {}
    void Present(const core::Surface&) override {}
    void SetTitle(const std::string&) override {}
    bool IsActive() override { return active; }
    void Show() override {}
    void Close() override {}
    bool IsOpen() const override { return true; }
    void RequestClose() override {}
};

// Cell letters: '.' empty, 'S' start, '#' wall, 'H' hazard, 'B' bouncer, 'W' walker, 'G' goal,
// a digit stands for its value (decoration from 7 on).
inline int16_t CellOf(char c) {
    switch (c) {
        case '.':
            return state::CellEmpty;
        case 'S':
            return state::CellStart;
        case '#':
            return state::CellWall;
        case 'H':
            return state::CellHazard;
        case 'B':
            return state::CellBouncer;
        case 'W':
            return state::CellWalker;
        case 'G':
            return state::CellGoal;
        default:
            // '7' gives 7. There is no range check, so a map should hold only digits and the
            // letters handled above.
            return static_cast<int16_t>(c - '0');
    }
}

// An engine over a map, with the start cell and the enemies collected as loading collects them.
struct PlayEngine {
    // The engine holds raw pointers to the members below, so all of them must live exactly as long
    // as it does.
    state::Engine e;
    platform::HeadlessKeyboard keyboard;
    ScriptedRandom random;
    RecordingSound sound;
    RecordingDialogs dialogs;
    FakeWindow window;
    platform::NativeFiles files;
    TempDir temp;
    // Has to be declared after temp, since members are initialised in declaration order and this
    // one reads temp's path.
    std::filesystem::path dir = temp.path();

    explicit PlayEngine(const std::vector<std::string>& rows) {
        e.io.keyboard = &keyboard;
        e.io.random = &random;
        e.io.sound = &sound;
        e.io.dialogs = &dialogs;
        e.io.window = &window;
        e.io.files = &files;
        e.Paths.SystemDir = (dir / "system").string();
        e.Game.GameTitle = "Test Game";
        e.Game.AnimInterval = 4;
        e.Game.TimeLimit = 1000;
        SetMap(rows);
        e.Loop.FrameCount = 100;
        e.Loop.Mode = state::GameMode::Play;
    }
    // A copied engine would still point at the keyboard, sound and other services of the object it
    // came from.
    PlayEngine(const PlayEngine&) = delete;
    PlayEngine& operator=(const PlayEngine&) = delete;

    void SetMap(const std::vector<std::string>& rows) {
        auto& g = e.Game;
        // Both fields hold the last index, not a size: 12 rows of 16 cells give 11 and 15. An
        // empty map gives -1 for both and an empty MapData.
        g.MapLastRow = static_cast<int32_t>(rows.size()) - 1;
        g.MapLastCol = static_cast<int16_t>(rows.empty() ? -1 : static_cast<int>(rows[0].size()) - 1);
        // The width comes from the first row alone, so all rows must have the same length; a
        // longer one would spill into the cells of the next.
        g.MapData.assign(rows.size() * static_cast<size_t>(g.MapLastCol + 1), 0);
        // -1 means no enemies. The counters are raised before each use, so the first enemy found
        // goes into slot 0, and calling SetMap again starts over.
        e.Enemies.BouncerLast = -1;
        e.Enemies.WalkerLast = -1;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                int16_t v = CellOf(rows[r][c]);
                // Cells are stored row by row: row 7, column 5 of a 16-column map is at 7 x 16 + 5
                // = 117. Start and enemy cells keep their value here as well as being collected
                // below.
                g.MapData[r * static_cast<size_t>(g.MapLastCol + 1) + c] = v;
                int16_t x = static_cast<int16_t>(32 * c), y = static_cast<int16_t>(32 * r);
                if (v == state::CellStart) {
                    // With several start cells the last in reading order wins; with none the
                    // earlier start position stays.
                    g.StartX = x;
                    g.StartY = y;
                } else if (v == state::CellBouncer) {
                    ++e.Enemies.BouncerLast;
                    e.Enemies.Bouncers[e.Enemies.BouncerLast].Alive = true;
                    // Only the home position is set; a test that needs the enemy at a certain
                    // place must set its current position itself.
                    e.Enemies.Bouncers[e.Enemies.BouncerLast].HomeX = x;
                    e.Enemies.Bouncers[e.Enemies.BouncerLast].HomeY = y;
                } else if (v == state::CellWalker) {
                    ++e.Enemies.WalkerLast;
                    e.Enemies.Walkers[e.Enemies.WalkerLast].State = state::WalkerState::Walking;
                    e.Enemies.Walkers[e.Enemies.WalkerLast].HomeX = x;
                    e.Enemies.Walkers[e.Enemies.WalkerLast].HomeY = y;
                }
            }
        }
        // Width comes first, with one unit per map cell: 16 by 12 for the map above.
        e.Display.MapPicture.Resize(g.MapLastCol + 1, g.MapLastRow + 1);
    }

    // The key stays down across frames until Release is called for it.
    void Hold(int key) { keyboard.Inject(key, true); }
    void Release(int key) { keyboard.Inject(key, false); }
    // Changes the position only; speed and the airborne flag keep their values. The constructor
    // does not move the player to the start cell, so tests call this themselves.
    void Place(int x, int y) {
        e.Player.X = static_cast<int16_t>(x);
        e.Player.Y = static_cast<int16_t>(y);
    }
};

}  // namespace lf::testing
