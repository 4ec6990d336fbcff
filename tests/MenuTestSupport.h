// An engine on headless services for the menu and end-of-round tests: its own system directory,
// a sound service that records every command, scripted keys and boxes, frames run one by one.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/Random.h"
#include "platform/headless/HeadlessBackend.h"
#include "save/SaveFile.h"
#include "state/Engine.h"
#include "support/TempDir.h"

namespace menutest {

namespace fs = std::filesystem;

class RecordingSound : public lf::platform::SoundService {
public:
    std::string Send(const std::string& command) override {
        commands.push_back(command);
        return {};
    }
    // Commands that start `alias` playing ("play ALIAS from 0").
    int Plays(const std::string& alias) const {
        return static_cast<int>(std::count(commands.begin(), commands.end(), "play " + alias + " from 0"));
    }
    bool Sent(const std::string& command) const {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }
    std::vector<std::string> commands;
};

class RecordingDialogs : public lf::platform::Dialogs {
public:
    struct Box {
        std::string caption, text;
        lf::platform::BoxIcon icon;
    };
    void MessageBox(const std::string& caption, const std::string& text, lf::platform::BoxIcon icon) override {
        boxes.push_back({caption, text, icon});
    }
    std::string ChooseOpenFile(const std::string&, const std::string&, const std::string&,
                               const std::string&) override {
        ++fileDialogs;
        return answer;
    }
    std::vector<Box> boxes;
    int fileDialogs = 0;
    std::string answer;
};

// Keys of the headless backend, with a log of every query in order: each query clears that key's
// press latch, so which keys a frame asks about, and in what order, changes what later queries see.
class QueryLogKeyboard : public lf::platform::Keyboard {
public:
    explicit QueryLogKeyboard(lf::platform::Keyboard& inner) : inner_(inner) {}
    bool Query(int virtualKey) override {
        queries.push_back(virtualKey);
        return inner_.Query(virtualKey);
    }
    void Inject(int virtualKey, bool down) override { inner_.Inject(virtualKey, down); }
    void SetKeyObserver(std::function<void(int, bool)> observer) override {
        inner_.SetKeyObserver(std::move(observer));
    }
    std::vector<int> queries;

private:
    lf::platform::Keyboard& inner_;
};

struct MenuFixture : ::testing::Test {
    lf::platform::HeadlessBackend backend{lf::platform::BackendOptions{}};
    RecordingSound sound;
    RecordingDialogs dialogs;
    lf::core::SeededRandom random{1};
    lf::state::Engine e;
    lf::testing::TempDir temp;
    fs::path dir = temp.path();

    void SetUp() override {
        temp.Clear();
        Reset();
    }
    // A fresh state and an empty system directory (for tables of cases in one test).
    void Reset() {
        fs::remove_all(dir / "system");
        fs::create_directories(dir / "system");
        static_cast<lf::state::State&>(e) = lf::state::State{};
        sound.commands.clear();
        dialogs.boxes.clear();
        e.io = backend.GetServices();
        e.io.sound = &sound;
        e.io.dialogs = &dialogs;
        e.io.random = &random;
        e.Paths.SystemDir = (dir / "system").string();
        e.Paths.ProgramDir = dir.string();
        e.Loop.FrameCount = 100;
    }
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

    // A loaded game (as far as the menus look at it) with or without a save file.
    void PretendLoaded(bool withSave, const std::string& title = "Demo") {
        e.GameLoaded = true;
        e.Game.GameTitle = title;
        if (withSave) WriteFile(lf::save::SavePath(e), "not a valid save");
    }
    static void WriteFile(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace menutest
