// Every variable the frame procedures share, in one object read and written in place.
// Several can live in one process (tests run instances side by side).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MapBuffer.h"
#include "core/MapCells.h"
#include "core/Surface.h"
#include "state/Constants.h"
#include "state/GameMode.h"
#include "state/Roles.h"
#include "state/SaveRecord.h"

namespace lf::state {

struct SkinRect {
    int16_t SrcX = 0, SrcY = 0, DstX = 0, DstY = 0, Width = 0, Height = 0;
};

// What a game file sets (header, grid, extension block) and what loading derives from it.
struct GameData {
    std::string GameTitle, GameNote, TileImageFile;
    // The save file's name (UTF-8), made from the title when the title is set (save::SetGameTitle),
    // not in every frame that asks for the save: a title may be megabytes long.
    std::string SaveName = ".sav";  // an empty title's
    int16_t TimeLimit = 0;
    int16_t AnimInterval = 0;
    int32_t MapLastRow = -1;  // not limited to 16 bits
    int16_t MapLastCol = -1;
    // Names as written in the game file (code-page bytes); a load makes BgmFile the native path of
    // the music when it opens it.
    std::string JumpSoundFile, EnemySoundFile, ClearSoundFile, GameOverSoundFile, BgmFile;
    core::MapCells MapData;  // MapLastRow + 1 rows of MapLastCol + 1 cells

    bool HasExtension = false;
    int16_t CustomFlag = 0;
    int16_t SkinMode = 0;
    Palette Colors = DefaultColors();
    int16_t MaxRunSpeed = 4, MaxFallSpeed = 10, JumpPower = 15, StompBounce = 10;
    std::string SelectSoundFile, AcceptSoundFile;
    std::array<SkinRect, SkinRectCount> SkinRects{};

    // Native paths (UTF-8), never converted to the code page: the game file and its folder, the
    // folder ending with its separator.
    std::string GamePath, GameDir;
    int16_t StartX = 0, StartY = 0;

    int Columns() const { return MapLastCol + 1; }
    int64_t Rows() const { return static_cast<int64_t>(MapLastRow) + 1; }
};

// The frame loop's own variables.
struct LoopState {
    GameMode Mode = GameMode::Title;  // takes effect at the next turn
    int32_t FrameCount = 0;
    int32_t FrameStartTime = 0;  // clock reading at the start of the current turn, ms
    int16_t SkipFrames = 0;      // turns still to run without presenting or sleeping
    // The clock moment (microseconds) the last turn slept until; empty after a turn that did not sleep, so the
    // next sleep starts the chain afresh from its own turn.
    std::optional<int64_t> PacedDeadlineUs;
};

// What the settings file keeps between runs.
struct UserSettings {
    bool SoundOn = true;
    bool BgmOn = true;
    KeyBindings Keys = DefaultKeys();
    std::string StartupGame;  // as config.dat holds it: code-page bytes, or UTF-8 (shell/Settings.h)
};

// The palette and the window's off-screen surfaces.
struct DisplayState {
    Palette Colors = DefaultColors();
    core::Surface ScreenBuffer{ScreenSize, ScreenSize};  // redrawn by every frame, then presented
    core::MapBuffer MapPicture;                          // the whole map of the loaded game, drawn once per load
    std::shared_ptr<const core::Surface> Tileset = std::make_shared<core::Surface>();
    // x 0-31 the built-in background tile; x 32-63 the loaded game's tile 11.
    core::Surface MenuBackdrop{32, 32};
    uint32_t FillColor = RGB(100, 100, 100);  // fill colour of the screen buffer, used by discs
    std::string WindowTitle = ProgramName;
    // The game's title as the title screen draws it, worked out again only when the title, the
    // code page or the renderer changes: a title may be far longer than the screen is wide.
    struct {
        std::string title, codePage;
        const void* renderer = nullptr;
        bool known = false;
        int x = 0;
        std::string visible;
    } TitleLine;
};

// Which picture of the player is drawn: Sprite = Pose + Facing (+ the walk phase).
enum class PlayerPose : uint8_t { Grounded = 0, Airborne = 2 };
enum class PlayerFacing : uint8_t { Left = 0, Right = 3 };  // a save may hold any byte here

struct PlayerState {
    int16_t X = 0, Y = 0, SpeedX = 0, SpeedY = 0;
    bool InAir = false, Walking = false;
    PlayerFacing Facing = PlayerFacing::Left;
    PlayerPose Pose = PlayerPose::Grounded;
    uint8_t Sprite = 0;  // tile offset from the player's first picture
};

struct Bouncer {
    int16_t X = 0, Y = 0;
    int16_t HomeX = 0, HomeY = 0;  // where the map places it
    int16_t SpeedX = 0, SpeedY = 0;
    bool Alive = false;
    bool operator==(const Bouncer&) const = default;
};

enum class WalkerState : int16_t { Gone = 0, Walking = 1, Stomped = 2 };
enum class WalkerFacing : uint8_t { Left = 0, Right = 1 };  // tile offset of its picture

struct Walker {
    int16_t X = 0, Y = 0;
    float HomeX = 0, HomeY = 0;  // where the map places it
    float Speed = 0;             // pixels per frame, negative to the left
    WalkerState State = WalkerState::Gone;
    WalkerFacing Facing = WalkerFacing::Left;
    bool operator==(const Walker&) const = default;
};

struct EnemyTables {
    int16_t BouncerLast = -1;  // index of the last bouncer of the map, -1 for none
    std::array<Bouncer, BouncerCapacity> Bouncers{};
    int16_t WalkerLast = -1;
    std::array<Walker, WalkerCapacity> Walkers{};
};

// What the play frame keeps of the running round.
struct RoundState {
    int16_t TimeLeft = 0;
    int32_t SaveNoticeUntil = 0;  // "Save..." is shown while FrameCount is below this
};

// The end-of-round timeline.
struct EndSequence {
    int32_t StartFrame = 0;  // frame the timeline is measured from
    int16_t BandHalfHeight = 0;
    int16_t FadeStep = 0;
};

// Which failed writes the player has been told of in this run: each kind is told once.
struct WriteNotices {
    bool SaveTold = false;
    bool SettingsTold = false;
};

// The program's directory and the `system` directory (both end without a separator), native paths.
struct ProgramPaths {
    std::string ProgramDir;
    std::string SystemDir;
};

struct State {
    LoopState Loop;
    UserSettings Settings;
    std::array<int32_t, KeyWaitSize> KeyWait{};  // key repeat table: per key code, the frame count it waits for
    DisplayState Display;

    GameData Game;
    bool GameLoaded = false;
    int16_t MenuCursor = 0;  // shared by every menu

    PlayerState Player;
    EnemyTables Enemies;
    RoundState Round;
    EndSequence Ending;

    SaveRecord LastSave;  // the record last written or accepted by a read; a resumed round starts from it
    ProgramPaths Paths;
    WriteNotices Notices;

    State() { KeyWait.fill(10); }
};

}  // namespace lf::state
