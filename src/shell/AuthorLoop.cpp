#include "shell/AuthorLoop.h"

#include <algorithm>
#include <exception>

#include "core/FileNames.h"
#include "engine/Keys.h"
#include "game/DroppedGame.h"
#include "game/LoadGame.h"
#include "game/StartRound.h"

namespace lf::shell {

using namespace lf::state;

void AuthorLoop::BeforeFrame() {
    // Like a start-up step, a failure here (a round that cannot start) skips the rest of it.
    try {
        if (OpenDroppedFile()) return;
        if (ReloadKeyPressed() || WatchedFilesChanged()) ReloadAndStartRound();
    } catch (const std::exception&) {
    }
}

bool AuthorLoop::OpenDroppedFile() {
    if (!e_.io.window) return false;
    std::optional<std::string> dropped = e_.io.window->TakeDroppedFile();
    // Only the title menu opens games; a drop on any other screen is dropped.
    if (!dropped || e_.Loop.Mode != GameMode::Title) return false;
    game::LoadGame(e_, game::GameFileOfDrop(platform::RequireFiles(e_.io), *dropped));
    // As after the title's "Open": the time of the load and of its box is not frame time.
    e_.Loop.FrameStartTime = e_.io.clock->NowMs();
    return true;
}

bool AuthorLoop::ReloadKeyPressed() {
    // A configured key is the game's: asking about it here would take its presses away.
    const auto& keys = e_.Settings.Keys;
    if (!e_.io.keyboard || std::find(keys.begin(), keys.end(), ReloadKey) != keys.end()) return false;
    const bool down = e_.io.keyboard->Query(ReloadKey);
    const bool pressed = down && !reloadKeyWasDown_;
    reloadKeyWasDown_ = down;
    return pressed && e_.GameLoaded;
}

AuthorLoop::Stamps AuthorLoop::StampsOfGame() {
    platform::FileSystem& files = platform::RequireFiles(e_.io);
    Stamps stamps;
    stamps.game = files.StampOf(core::ResolveNativePath(files, e_.Game.GamePath));
    if (!e_.Game.TileImageFile.empty())
        stamps.tileset = files.StampOf(core::ResolveGameFile(files, e_.Game.GameDir, e_.Game.TileImageFile));
    return stamps;
}

bool AuthorLoop::WatchedFilesChanged() {
    if (!watch_ || !e_.GameLoaded) return false;
    if (watchedPath_ != e_.Game.GamePath) {  // a game opened since the last look: watch it from here on
        watchedPath_ = e_.Game.GamePath;
        watched_ = StampsOfGame();
        turnsSincePoll_ = 0;
        return false;
    }
    if (++turnsSincePoll_ < WatchPollTurns) return false;
    turnsSincePoll_ = 0;
    Stamps now = StampsOfGame();
    // An editor that saves by removing and renaming leaves the game file missing for a moment.
    return now.game && now != watched_;
}

void AuthorLoop::ReloadAndStartRound() {
    game::LoadOutcome outcome = game::LoadGameOutcome(e_, e_.Game.GamePath);
    e_.Loop.FrameStartTime = e_.io.clock->NowMs();
    // The files as this load found them, failed or not: one change gives one reload, one box.
    if (watch_) {
        watchedPath_ = e_.Game.GamePath;
        watched_ = StampsOfGame();
        turnsSincePoll_ = 0;
    }
    if (outcome.result != game::LoadOutcome::Loaded || !game::StartRound(e_, false)) return;
    engine::KeyWaitOf(e_, e_.Settings.Keys[KeyRole::Jump]) = 0;
    e_.Loop.Mode = GameMode::Play;
}

}  // namespace lf::shell
