// An engine on the headless backend's services, run in the test's own process, for the tests of
// the frame procedures: a directory of its own, a sound service and dialogs that record what they
// are sent, scripted random numbers, keys injected as a key script injects them, frames run one by
// one. Either as the title menu finds it (empty state, an empty system directory) or with a round
// in play on a map given as text rows.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/HeadlessBackend.h"
#include "state/Engine.h"
#include "support/TempDir.h"

namespace lf::testing {

// Random numbers from `values` in turn, then 0.25 for ever.
class ScriptedRandom : public platform::Random {
public:
    double Next() override;
    std::deque<double> values;
    int draws = 0;
};

// Every command in order; "status" commands are answered with `statusReply`, the others with nothing.
class RecordingSound : public platform::SoundService {
public:
    std::string Send(const std::string& command) override;
    int Count(const std::string& command) const;
    bool Sent(const std::string& command) const { return Count(command) > 0; }
    // Commands that start `alias` playing ("play ALIAS from 0").
    int Plays(const std::string& alias) const { return Count("play " + alias + " from 0"); }

    std::vector<std::string> commands;
    std::string statusReply;
};

// A message box as the player saw it: caption and text in UTF-8, converted from the code page in
// force when the box was shown.
struct ShownBox {
    std::string caption, text;
    platform::BoxIcon icon;
};

// What the open-file dialog was asked with: the title and the filter name in UTF-8 (as boxes are),
// the pattern and the initial folder as given.
struct AskedFile {
    std::string title, filterName, pattern, initialDir;
};

// Boxes are recorded and answered at once; the open-file dialog is recorded and returns `answer`.
class RecordingDialogs : public platform::Dialogs {
public:
    void MessageBox(const std::string& caption, const std::string& text, platform::BoxIcon icon) override;
    std::string ChooseOpenFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                               const std::string& initialDir) override;

    std::vector<ShownBox> boxes;
    std::vector<AskedFile> asked;
    std::string answer;
};

// Keys of another keyboard, with a log of every query in order: each query clears that key's
// press latch, so which keys a frame asks about, and in what order, changes what later queries see.
class QueryLogKeyboard : public platform::Keyboard {
public:
    explicit QueryLogKeyboard(platform::Keyboard& inner) : inner_(inner) {}
    bool Query(int virtualKey) override;
    void Inject(int virtualKey, bool down) override { inner_.Inject(virtualKey, down); }
    void SetKeyObserver(std::function<void(int, bool)> observer) override;

    std::vector<int> queries;

private:
    platform::Keyboard& inner_;
};

// Cell letters: '.' empty, 'S' start, '#' wall, 'H' hazard, 'B' bouncer, 'W' walker, 'G' goal,
// a digit stands for its value (decoration from 7 on).
int16_t CellOf(char c);

class EngineFixture {
public:
    // The title menu's engine: an empty state, the program's folder the test's directory, an
    // empty system directory in it.
    EngineFixture();
    // A round in play on `rows` (CellOf), the start cell and the enemies collected as loading
    // collects them. The system directory is named, not made: the first write makes it.
    explicit EngineFixture(const std::vector<std::string>& rows);
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    // A fresh state and an empty system directory, for tables of cases that run through one fixture.
    void Reset();
    // Replaces the map, its start cell and its enemies.
    void SetMap(const std::vector<std::string>& rows);
    // A loaded game (as far as the menus look at it), with a save file that does not read or none.
    void PretendLoaded(bool withSave, const std::string& title = "Demo");
    // The player at (x, y) in map pixels.
    void Place(int x, int y);

    void Down(int key) { e.io.keyboard->Inject(key, true); }
    void Up(int key) { e.io.keyboard->Inject(key, false); }
    void Tap(int key) {
        Down(key);
        Up(key);
    }
    // One frame of `procedure`, counted as the loop counts it.
    template <typename Procedure>
    void Frame(Procedure procedure) {
        procedure(e);
        ++e.Loop.FrameCount;
    }
    template <typename Procedure>
    void Frames(Procedure procedure, int count) {
        for (int i = 0; i < count; ++i) Frame(procedure);
    }

    platform::HeadlessBackend backend{platform::BackendOptions{}};
    platform::HeadlessWindow& window = backend.window;
    RecordingSound sound;
    RecordingDialogs dialogs;
    ScriptedRandom random;
    state::Engine e;
    TempDir temp;
    std::filesystem::path dir = temp.path();

private:
    void UseServices();
};

// The fixture for TEST_F. SetUp starts again in an empty directory, for fixtures that run a table
// of cases through their own SetUp.
struct EngineTest : ::testing::Test, EngineFixture {
    void SetUp() override {
        temp.Clear();
        Reset();
    }
};

}  // namespace lf::testing
