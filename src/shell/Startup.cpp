#include "shell/Startup.h"

#include <exception>
#include <iostream>

#include "core/CodePage.h"
#include "core/FileNames.h"
#include "engine/Screen.h"
#include "engine/Sound.h"
#include "game/LoadGame.h"
#include "game/StartRound.h"
#include "shell/AuthorLoop.h"
#include "shell/Settings.h"
#include "shell/SingleInstance.h"
#include "shell/WriteLeftovers.h"
#include "state/Checked.h"

namespace lf::shell {

using namespace lf::state;

namespace {

// Start-up runs every step under one rule: a step that fails is skipped and the next one runs.
template <typename Step>
void RunStep(Step&& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

// A file of the system directory, as the platform's services take paths: native text.
std::string SystemFile(const Engine& e, const std::string& nativeName) { return e.Paths.SystemDir + "/" + nativeName; }

void LoadNamedGame(Engine& e, const std::string& nativePath) {
    RunStep([&] { e.io.window->Show(); });
    RunStep([&] { game::LoadGame(e, nativePath); });
    e.Loop.Mode = GameMode::Title;
    e.Loop.FrameCount = 100;
}

}  // namespace

int Main(Engine& e, const Options& options, const LoopHooks& hooks) {
    // 1. A second copy ends before anything is shown, opened, read or written. The lock is held
    // until Main returns.
    SingleInstance instance;
    if (!instance.Acquire(e.Paths.SystemDir)) {
        std::cerr << "leapforge: another copy is already running with the system directory " << e.Paths.SystemDir
                  << "\n";
        // Started from a desktop, stderr reaches no one: the box says it, and the running copy comes forward.
        if (!options.headless) {
            RunStep([&] { e.io.window->RaiseOtherCopy(); });
            if (e.io.dialogs)
                RunStep([&] {
                    e.io.dialogs->MessageBox(
                        "Leapforge",
                        core::Utf8ToAnsi("Leapforge: another copy is already running with the system directory ") +
                            core::PathForDisplay(e.Paths.SystemDir) + ".",
                        platform::BoxIcon::Information);
                });
        }
        RunStep([&] { e.io.window->Close(); });
        return AnotherCopyRunningStatus;
    }
    e.io.window->SetCloseHandler([&e] { return OnCloseRequest(e); });
    // No other copy writes into the system directory now: what a crashed write left there goes.
    RunStep([&] { RemoveWriteLeftovers(platform::RequireFiles(e.io), e.Paths.SystemDir); });

    // 2. The random generator is seeded by the caller, before Main.
    e.Loop.Mode = GameMode::Title;
    e.Display.Colors = DefaultColors();
    RunStep([&] { e.Display.MenuBackdrop = engine::BuiltInBackgroundTile(); });
    RunStep([&] { e.io.window->SetTitle(e.Display.WindowTitle); });
    RunStep([&] { engine::SoundOpen(e, SystemFile(e, "select.wav"), "SFX_SystemMenuSelect"); });
    RunStep([&] { engine::SoundOpen(e, SystemFile(e, "ok.wav"), "SFX_SystemMenuAccept"); });
    e.Display.FillColor = e.Display.Colors[ColorRole::Cursor];
    e.KeyWait.fill(10);
    e.Loop.FrameCount = 0;
    e.GameLoaded = false;
    e.Settings.SoundOn = true;
    e.Settings.BgmOn = true;
    e.Settings.Keys[KeyRole::Jump] = 32;
    e.Settings.Keys[KeyRole::Extra] = 88;
    e.Settings.Keys[KeyRole::Left] = 37;
    e.Settings.Keys[KeyRole::Right] = 39;
    e.Settings.Keys[KeyRole::Down] = 40;
    e.Settings.Keys[KeyRole::Up] = 38;
    e.Settings.Keys[KeyRole::Pause] = 81;
    e.Settings.Keys[KeyRole::Save] = 82;
    e.Settings.StartupGame.clear();

    // 10. The argument text, compared exactly.
    const std::string& commandLine = options.commandLine;
    if (commandLine == "/develop") {
        RunStep([&] {
            e.io.dialogs->MessageBox(ProgramTitle, core::Utf8ToAnsi("開発者向けモードで起動しています。"),
                                     platform::BoxIcon::Information);
        });
    } else if (!commandLine.empty()) {
        LoadNamedGame(e, commandLine);
    }

    RunStep([&] {
        if (ReadSettings(e) && !e.Settings.StartupGame.empty())
            LoadNamedGame(e, SystemFile(e, NativeStartupGame(e.Settings.StartupGame)));
    });

    RunStep([&] { e.io.window->Show(); });

    // A convenience of the runner: straight into a round of the named game.
    if (options.play && e.GameLoaded) {
        RunStep([&] {
            if (game::StartRound(e, false)) e.Loop.Mode = GameMode::Play;
        });
    }

    AuthorLoop author(e, options.watch);
    LoopHooks withAuthor = hooks;
    withAuthor.beforeFrame = [&author, inner = hooks.beforeFrame] {
        if (inner) inner();
        author.BeforeFrame();
    };
    RunFrameLoop(e, withAuthor);
    return 0;
}

}  // namespace lf::shell
