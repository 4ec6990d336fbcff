/*
 * Runs the engine inside a test, with the headless backend's services except for sound, dialogs
 * and random numbers, which go to objects that log calls or replay a script. Both constructors go
 * through UseServices; the default one gets there by Reset, the other then builds a round from
 * text rows with SetMap. Tests fill the scripted values and replies, run frames against the shared
 * engine state, and read the logs afterwards.
 */
#include "support/EngineFixture.h"

#include <algorithm>

#include "GameFixtures.h"
#include "core/CodePage.h"
#include "save/SaveCodec.h"
#include "save/SaveFile.h"

namespace lf::testing {

namespace fs = std::filesystem;

double ScriptedRandom::Next() {
    ++draws;
    if (values.empty()) return 0.25;
    double v = values.front();
    values.pop_front();
    return v;
}

std::string RecordingSound::Send(const std::string& command) {
    commands.push_back(command);
    // rfind with position 0 matches only at the start, so "play status" gets the empty answer.
    return command.rfind("status", 0) == 0 ? statusReply : std::string();
}

int RecordingSound::Count(const std::string& command) const {
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

void RecordingDialogs::MessageBox(const std::string& caption, const std::string& text, platform::BoxIcon icon) {
    boxes.push_back({core::AnsiToUtf8(caption), core::AnsiToUtf8(text), icon});
}

std::string RecordingDialogs::ChooseOpenFile(const std::string& title, const std::string& filterName,
                                             const std::string& pattern, const std::string& initialDir) {
    asked.push_back({core::AnsiToUtf8(title), core::AnsiToUtf8(filterName), pattern, initialDir});
    return answer;
}

bool QueryLogKeyboard::Query(int virtualKey) {
    queries.push_back(virtualKey);
    return inner_.Query(virtualKey);
}

void QueryLogKeyboard::SetKeyObserver(std::function<void(int, bool)> observer) {
    inner_.SetKeyObserver(std::move(observer));
}

int16_t CellOf(char c) {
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
            // '7' gives 7. Nothing checks the character, so rows must hold only the letters above
            // and digits.
            return static_cast<int16_t>(c - '0');
    }
}

EngineFixture::EngineFixture() { Reset(); }

EngineFixture::EngineFixture(const std::vector<std::string>& rows) {
    UseServices();
    save::SetGameTitle(e.Game, "Test Game");
    e.Game.AnimInterval = 4;
    e.Game.TimeLimit = 1000;
    SetMap(rows);
    e.Loop.Mode = state::GameMode::Play;
}

void EngineFixture::Reset() {
    fs::remove_all(dir / "system");
    fs::create_directories(dir / "system");
    // Only the State part of the engine is replaced. UseServices has to follow, to set the paths
    // and frame count again on the fresh state. Scripted random values, the status reply and the
    // log of asked files survive a reset.
    static_cast<state::State&>(e) = state::State{};
    sound.commands.clear();
    dialogs.boxes.clear();
    UseServices();
}

void EngineFixture::UseServices() {
    // The whole set is copied first; done after the three lines below, it would put the backend's
    // own services back.
    e.io = backend.GetServices();
    e.io.sound = &sound;
    e.io.dialogs = &dialogs;
    e.io.random = &random;
    e.Paths.SystemDir = (dir / "system").string();
    e.Paths.ProgramDir = dir.string();
    e.Loop.FrameCount = 100;
}

// The width comes from the first row, so every row must be that long. Three rows of eight give
// last row 2, last column 7 and 24 cells; an 'S' at row 1, column 0 lands at index 8 and starts at
// (0, 32).
void EngineFixture::SetMap(const std::vector<std::string>& rows) {
    auto& g = e.Game;
    g.MapLastRow = static_cast<int32_t>(rows.size()) - 1;
    g.MapLastCol = static_cast<int16_t>(rows.empty() ? -1 : static_cast<int>(rows[0].size()) - 1);
    g.MapData =
        core::MapCells(std::vector<int16_t>(rows.size() * static_cast<size_t>(g.MapLastCol + 1), 0), g.Columns());
    // -1 means no enemies: the increment before each use puts the first one at index 0.
    e.Enemies.BouncerLast = -1;
    e.Enemies.WalkerLast = -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            int16_t v = CellOf(rows[r][c]);
            g.MapData[r * static_cast<size_t>(g.MapLastCol + 1) + c] = v;
            int16_t x = static_cast<int16_t>(32 * c), y = static_cast<int16_t>(32 * r);
            if (v == state::CellStart) {
                g.StartX = x;
                g.StartY = y;
            } else if (v == state::CellBouncer) {
                auto& bouncer = e.Enemies.Bouncers[++e.Enemies.BouncerLast];
                bouncer.Alive = true;
                bouncer.HomeX = x;
                bouncer.HomeY = y;
            } else if (v == state::CellWalker) {
                auto& walker = e.Enemies.Walkers[++e.Enemies.WalkerLast];
                walker.State = state::WalkerState::Walking;
                walker.HomeX = x;
                walker.HomeY = y;
            }
        }
    }
    e.Display.MapPicture.Resize(g.MapLastCol + 1, g.MapLastRow + 1);
}

void EngineFixture::PretendLoaded(bool withSave, const std::string& title) {
    e.GameLoaded = true;
    // Set before SavePath is asked, since a save is named after its game's title.
    save::SetGameTitle(e.Game, title);
    if (withSave) WriteFile(save::SavePath(e), "not a valid save");
}

void EngineFixture::Place(int x, int y) {
    e.Player.X = static_cast<int16_t>(x);
    e.Player.Y = static_cast<int16_t>(y);
}

}  // namespace lf::testing
