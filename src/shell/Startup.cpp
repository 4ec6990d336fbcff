#include "shell/Startup.h"

#include "game/LoadGame.h"
#include "game/StartRound.h"
#include "platform/Screen.h"
#include "platform/Sound.h"
#include "state/Checked.h"

namespace lf::shell {

using namespace lf::state;

// Placeholder start-up until the settings file and the second-copy check are built.
int Main(Engine& e, const Options& options, const LoopHooks& hooks) {
    e.io.window->SetCloseHandler([&e] { return FormUnload(e); });
    e.io.clock->BeginPeriod();
    e.GameMode = ModeTitle;
    e.Colors = DefaultColors();
    e.Picture4 = platform::BuiltInBackgroundTile();
    platform::SoundOpen(e, e.SystemDir + "/select.wav", "SFX_SystemMenuSelect");
    platform::SoundOpen(e, e.SystemDir + "/ok.wav", "SFX_SystemMenuAccept");
    e.FillColor = e.Colors[6];
    e.KeyWait.fill(10);
    e.FrameCount = 0;
    if (!options.commandLine.empty()) {
        e.io.window->Show();
        game::LoadGame(e, options.commandLine);
        e.GameMode = ModeTitle;
        e.FrameCount = 100;
        if (options.play && e.GameLoaded == 1 && game::StartRound(e, false)) e.GameMode = ModePlay;
    }
    e.io.window->Show();
    RunFrameLoop(e, hooks);
    return 0;
}

}  // namespace lf::shell
