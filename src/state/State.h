// Every variable the frame procedures share, in one object read and written in place.
// Several can live in one process (tests run instances side by side).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/MapBuffer.h"
#include "core/Surface.h"
#include "state/Constants.h"
#include "state/SaveRecord.h"

namespace lf::state {

struct SkinRect {
    int16_t SrcX = 0, SrcY = 0, DstX = 0, DstY = 0, Width = 0, Height = 0;
};

inline std::array<uint32_t, ColorCount> DefaultColors() {
    return {RGB(255, 255, 255), RGB(0, 0, 0),   RGB(255, 255, 255), RGB(128, 128, 128),
            RGB(255, 0, 0),     RGB(0, 0, 255), RGB(100, 100, 100)};
}

// What a game file sets (header, grid, extension block) and what loading derives from it.
struct GameData {
    std::string GameTitle, GameNote, TileImageFile;
    int16_t TimeLimit = 0;
    int16_t AnimInterval = 0;
    int32_t MapLastRow = -1;  // not limited to 16 bits
    int16_t MapLastCol = -1;
    std::string JumpSoundFile, EnemySoundFile, ClearSoundFile, GameOverSoundFile, BgmFile;
    std::vector<int16_t> MapData;  // row first: MapData[row * (MapLastCol + 1) + col]

    bool HasExtension = false;
    int16_t CustomFlag = 0;
    int16_t SkinMode = 0;
    std::array<uint32_t, ColorCount> Colors = DefaultColors();
    int16_t MaxRunSpeed = 4, MaxFallSpeed = 10, JumpPower = 15, StompBounce = 10;
    std::string SelectSoundFile, AcceptSoundFile;
    std::array<SkinRect, SkinRectCount> SkinRects{};

    std::string GamePath, GameDir;
    int16_t StartX = 0, StartY = 0;

    int Columns() const { return MapLastCol + 1; }
    int64_t Rows() const { return static_cast<int64_t>(MapLastRow) + 1; }
};

struct State {
    // Frame loop
    int16_t GameMode = ModeTitle;
    int32_t FrameCount = 0;
    int32_t FrameStartTime = 0;
    int16_t SkipFrames = 0;

    // Settings
    bool SoundOn = true;
    bool BgmOn = true;
    int16_t KeyJump = 32, KeyExtra = 88, KeyLeft = 37, KeyRight = 39, KeyDown = 40, KeyUp = 38, KeyPause = 81,
            KeySave = 82;
    std::string StartupGame;

    // Key repeat table
    std::array<int32_t, KeyWaitSize> KeyWait{};

    // Palette and surfaces of the window
    std::array<uint32_t, ColorCount> Colors = DefaultColors();
    core::Surface Picture1{ScreenSize, ScreenSize};
    core::MapBuffer Picture2;
    std::shared_ptr<const core::Surface> Picture3 = std::make_shared<core::Surface>();
    core::Surface Picture4{32, 32};
    uint32_t FillColor = RGB(100, 100, 100);  // fill colour of Picture1, used by discs
    std::string WindowTitle = ProgramName;

    // The loaded game
    GameData Game;
    int16_t GameLoaded = 0;
    int16_t MenuCursor = 0;

    // Enemies
    int16_t BouncerLast = -1;
    std::array<int16_t, BouncerCapacity> BouncerAlive{}, BouncerX{}, BouncerY{}, BouncerHomeX{}, BouncerHomeY{},
        BouncerSpeedX{}, BouncerSpeedY{};
    int16_t WalkerLast = -1;
    std::array<int16_t, WalkerCapacity> WalkerState{}, WalkerX{}, WalkerY{};
    std::array<float, WalkerCapacity> WalkerHomeX{}, WalkerHomeY{}, WalkerSpeed{};
    std::array<uint8_t, WalkerCapacity> WalkerFacing{};

    // Player
    int16_t PlayerX = 0, PlayerY = 0, SpeedX = 0, SpeedY = 0;
    bool InAir = false, Walking = false;
    uint8_t Facing = 0, Pose = 0, PlayerFrame = 0;

    // Play frame
    int16_t TimeLeft = 0;
    int32_t SaveNoticeUntil = 0;

    // End of round
    int32_t EndStartFrame = 0;
    int16_t BandHalfHeight = 0;
    int16_t FadeStep = 0;

    // Sound and save
    std::string MciReply;
    SaveRecord SaveRecordValue;

    // Paths: the program's directory and the `system` directory (both end without a separator).
    std::string ProgramDir;
    std::string SystemDir;

    State() { KeyWait.fill(10); }
};

}  // namespace lf::state
