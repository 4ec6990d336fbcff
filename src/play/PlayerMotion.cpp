#include "play/PlayerMotion.h"

#include <algorithm>
#include <cstdint>

#include "engine/Keys.h"
#include "engine/Sound.h"
#include "state/Checked.h"

namespace lf::play {

using state::To16;
using state::ToByte;

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

bool IsWall(const state::Engine& e, int px, int py) { return CellAt(e, px, py) == state::CellWall; }

// Both points are always read, so a point outside the grid fails the frame even when the other hits.
bool Sensor(const state::Engine& e, int x1, int y1, int x2, int y2) {
    bool first = IsWall(e, x1, y1);
    bool second = IsWall(e, x2, y2);
    return first || second;
}

bool LeftSensor(const state::Engine& e) { return Sensor(e, e.Player.X, e.Player.Y, e.Player.X, e.Player.Y + 31); }
bool RightSensor(const state::Engine& e) {
    return Sensor(e, e.Player.X + 31, e.Player.Y, e.Player.X + 31, e.Player.Y + 31);
}
bool HeadroomSensor(const state::Engine& e) {
    return Sensor(e, e.Player.X, e.Player.Y - 16, e.Player.X + 31, e.Player.Y - 16);
}
bool CeilingSensor(const state::Engine& e) { return Sensor(e, e.Player.X, e.Player.Y, e.Player.X + 31, e.Player.Y); }
bool FloorSensor(const state::Engine& e) {
    return Sensor(e, e.Player.X, e.Player.Y + 31, e.Player.X + 31, e.Player.Y + 31);
}

long long RightMargin(const state::Engine& e) { return 32LL * (e.Game.MapLastCol - 3); }
// The top of the last cell row whose pixels all fit PlayerY: on a map too tall for 16 bits it acts as
// the bottom margin, so a fall of up to 31 pixels a frame lands there instead of overflowing PlayerY.
constexpr long long LowestLandingY = (INT16_MAX + 1LL) / 32 * 32 - 32;

long long BottomMargin(const state::Engine& e) {
    return std::min(32LL * (static_cast<long long>(e.Game.MapLastRow) - 3), LowestLandingY);
}

void SnapToCellRight(state::Engine& e) { e.Player.X = To16((e.Player.X / 32) * 32 + 32); }
void SnapToCellStartX(state::Engine& e) { e.Player.X = To16((e.Player.X / 32) * 32); }

void MoveVertically(state::Engine& e) {
    e.Player.Y = To16(e.Player.Y + e.Player.SpeedY);
    if (e.Player.SpeedY < e.Game.MaxFallSpeed) e.Player.SpeedY = To16(e.Player.SpeedY + 1);
}

void HitCeiling(state::Engine& e) {
    e.Player.Y = To16((e.Player.Y / 32) * 32 + 32);
    e.Player.SpeedY = 0;
    e.Player.Pose = state::PlayerPose::Airborne;
}

void Land(state::Engine& e) {
    e.Player.Y = To16((e.Player.Y / 32) * 32);
    e.Player.SpeedY = 0;
    e.Player.InAir = false;
    e.Player.Pose = state::PlayerPose::Grounded;
}

void ControlledStep(state::Engine& e) {
    const auto& g = e.Game;
    // 1. Horizontal input; both keys or none brake by one.
    bool left = engine::IsKeyDown(e, e.Settings.Keys[state::KeyRole::Left]);
    bool right = engine::IsKeyDown(e, e.Settings.Keys[state::KeyRole::Right]);
    if (left && !right) {
        e.Player.SpeedX = To16(e.Player.SpeedX - 1);
        e.Player.Facing = state::PlayerFacing::Left;
        if (!e.Player.InAir) e.Player.Walking = true;
        if (e.Player.SpeedX < -g.MaxRunSpeed) e.Player.SpeedX = To16(-static_cast<int>(g.MaxRunSpeed));
    } else if (right && !left) {
        e.Player.SpeedX = To16(e.Player.SpeedX + 1);
        e.Player.Facing = state::PlayerFacing::Right;
        if (!e.Player.InAir) e.Player.Walking = true;
        if (e.Player.SpeedX > g.MaxRunSpeed) e.Player.SpeedX = g.MaxRunSpeed;
    } else {
        e.Player.SpeedX = To16(e.Player.SpeedX - Sign(e.Player.SpeedX));
        e.Player.Walking = false;
    }
    e.Player.X = To16(e.Player.X + e.Player.SpeedX);
    // 3. Left wall or left margin.
    bool leftHit = LeftSensor(e);
    if (leftHit || e.Player.X < 96) {
        SnapToCellRight(e);
        e.Player.SpeedX = 0;
    }
    // 4. Right wall or right margin, on the position step 3 left.
    bool rightHit = RightSensor(e);
    if (rightHit || e.Player.X > RightMargin(e)) {
        SnapToCellStartX(e);
        e.Player.SpeedX = 0;
    }
    // 5. Jump: the key is a plain level, so a held key jumps at every landing.
    bool jumpKey = engine::IsKeyDown(e, e.Settings.Keys[state::KeyRole::Jump]);
    bool headroomHit = HeadroomSensor(e);
    if (jumpKey && !e.Player.InAir && !headroomHit) {
        e.Player.SpeedY = To16(-static_cast<int>(g.JumpPower));
        e.Player.Walking = false;
        e.Player.Pose = state::PlayerPose::Airborne;
        engine::SoundPlay(e, "SFX_Jump");
    }
    if (e.Player.SpeedY > 1) {
        e.Player.Walking = false;
        e.Player.Pose = state::PlayerPose::Airborne;
    }
    MoveVertically(e);
    // 8. Ceiling or top margin.
    bool ceilingHit = CeilingSensor(e);
    if (ceilingHit || e.Player.Y < 96) HitCeiling(e);
    // 9. Floor or bottom margin, on the position step 8 left.
    bool floorHit = FloorSensor(e);
    if (floorHit || e.Player.Y > BottomMargin(e))
        Land(e);
    else
        e.Player.InAir = true;
    // 10. The walk phase follows the frame counter, not the distance walked.
    e.Player.Sprite = ToByte(static_cast<int>(e.Player.Pose) + static_cast<int>(e.Player.Facing));
    if (e.Player.Walking) {
        int period = To16(2LL * g.AnimInterval);
        if (period == 0) throw state::Failure("division by zero: AnimInterval is 0");
        e.Player.Sprite = ToByte(e.Player.Sprite + (e.Loop.FrameCount % period) / g.AnimInterval);
    }
}

// The end sequences' drift: no keys, no jump, no side or top margin, friction only on landing.
void UncontrolledStep(state::Engine& e) {
    e.Player.X = To16(e.Player.X + e.Player.SpeedX);
    if (LeftSensor(e)) {
        SnapToCellRight(e);
        e.Player.SpeedX = 0;
    }
    if (RightSensor(e)) {
        SnapToCellStartX(e);
        e.Player.SpeedX = 0;
    }
    if (e.Player.SpeedY > 1) {
        e.Player.Walking = false;
        e.Player.Pose = state::PlayerPose::Airborne;
    }
    MoveVertically(e);
    if (CeilingSensor(e)) HitCeiling(e);
    bool floorHit = FloorSensor(e);
    if (floorHit || e.Player.Y > BottomMargin(e)) {
        Land(e);
        e.Player.SpeedX = To16(e.Player.SpeedX - Sign(e.Player.SpeedX));
    }
}

}  // namespace

void MovePlayer(state::Engine& e, bool controlled) {
    if (controlled)
        ControlledStep(e);
    else
        UncontrolledStep(e);
}

}  // namespace lf::play
