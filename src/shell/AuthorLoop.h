// What the window offers a game's author between turns: a game file or folder dropped onto the
// title menu opens as "Open" would open it, F5 reloads the current game from disk and starts a
// round, and with --watch a change of the game file or its tileset on disk does the same.
#pragma once
#include <optional>
#include <string>

#include "platform/Files.h"
#include "state/Engine.h"

namespace lf::shell {

// The virtual key that reloads: F5, unless it is one of the eight configured keys.
constexpr int ReloadKey = 116;
// Turns between two looks at the watched files' stamps (half a second).
constexpr int WatchPollTurns = 20;

class AuthorLoop {
public:
    AuthorLoop(state::Engine& e, bool watch) : e_(e), watch_(watch) {}
    // Runs before each turn's frame procedure (after the events, with FrameStartTime read).
    void BeforeFrame();

private:
    struct Stamps {
        std::optional<platform::FileStamp> game, tileset;
        bool operator==(const Stamps&) const = default;
    };

    bool OpenDroppedFile();
    bool ReloadKeyPressed();
    bool WatchedFilesChanged();
    Stamps StampsOfGame();
    void ReloadAndStartRound();

    state::Engine& e_;
    bool watch_;
    bool reloadKeyWasDown_ = false;
    int turnsSincePoll_ = 0;
    std::string watchedPath_;  // the game whose stamps are kept; empty before the first look
    Stamps watched_;
};

}  // namespace lf::shell
