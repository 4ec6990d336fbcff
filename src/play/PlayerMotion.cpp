#include "play/PlayerMotion.h"

#include "core/Keys.h"
#include "core/Sound.h"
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

bool LeftSensor(const state::Engine& e) { return Sensor(e, e.PlayerX, e.PlayerY, e.PlayerX, e.PlayerY + 31); }
bool RightSensor(const state::Engine& e) {
    return Sensor(e, e.PlayerX + 31, e.PlayerY, e.PlayerX + 31, e.PlayerY + 31);
}
bool HeadroomSensor(const state::Engine& e) {
    return Sensor(e, e.PlayerX, e.PlayerY - 16, e.PlayerX + 31, e.PlayerY - 16);
}
bool CeilingSensor(const state::Engine& e) { return Sensor(e, e.PlayerX, e.PlayerY, e.PlayerX + 31, e.PlayerY); }
bool FloorSensor(const state::Engine& e) {
    return Sensor(e, e.PlayerX, e.PlayerY + 31, e.PlayerX + 31, e.PlayerY + 31);
}

long long RightMargin(const state::Engine& e) { return 32LL * (e.Game.MapLastCol - 3); }
long long BottomMargin(const state::Engine& e) { return 32LL * (static_cast<long long>(e.Game.MapLastRow) - 3); }

void SnapToCellRight(state::Engine& e) { e.PlayerX = To16((e.PlayerX / 32) * 32 + 32); }
void SnapToCellStartX(state::Engine& e) { e.PlayerX = To16((e.PlayerX / 32) * 32); }

void MoveVertically(state::Engine& e) {
    e.PlayerY = To16(e.PlayerY + e.SpeedY);
    if (e.SpeedY < e.Game.MaxFallSpeed) e.SpeedY = To16(e.SpeedY + 1);
}

void HitCeiling(state::Engine& e) {
    e.PlayerY = To16((e.PlayerY / 32) * 32 + 32);
    e.SpeedY = 0;
    e.Pose = 2;
}

void Land(state::Engine& e) {
    e.PlayerY = To16((e.PlayerY / 32) * 32);
    e.SpeedY = 0;
    e.InAir = false;
    e.Pose = 0;
}

void ControlledStep(state::Engine& e) {
    const auto& g = e.Game;
    // 1. Horizontal input; both keys or none brake by one.
    bool left = core::IsKeyDown(e, e.KeyLeft);
    bool right = core::IsKeyDown(e, e.KeyRight);
    if (left && !right) {
        e.SpeedX = To16(e.SpeedX - 1);
        e.Facing = 0;
        if (!e.InAir) e.Walking = true;
        if (e.SpeedX < -g.MaxRunSpeed) e.SpeedX = To16(-static_cast<int>(g.MaxRunSpeed));
    } else if (right && !left) {
        e.SpeedX = To16(e.SpeedX + 1);
        e.Facing = 3;
        if (!e.InAir) e.Walking = true;
        if (e.SpeedX > g.MaxRunSpeed) e.SpeedX = g.MaxRunSpeed;
    } else {
        e.SpeedX = To16(e.SpeedX - Sign(e.SpeedX));
        e.Walking = false;
    }
    // 2.
    e.PlayerX = To16(e.PlayerX + e.SpeedX);
    // 3. Left wall or left margin.
    bool leftHit = LeftSensor(e);
    if (leftHit || e.PlayerX < 96) {
        SnapToCellRight(e);
        e.SpeedX = 0;
    }
    // 4. Right wall or right margin, on the position step 3 left.
    bool rightHit = RightSensor(e);
    if (rightHit || e.PlayerX > RightMargin(e)) {
        SnapToCellStartX(e);
        e.SpeedX = 0;
    }
    // 5. Jump: the key is a plain level, so a held key jumps at every landing.
    bool jumpKey = core::IsKeyDown(e, e.KeyJump);
    bool headroomHit = HeadroomSensor(e);
    if (jumpKey && !e.InAir && !headroomHit) {
        e.SpeedY = To16(-static_cast<int>(g.JumpPower));
        e.Walking = false;
        e.Pose = 2;
        core::SoundPlay(e, "SFX_Jump");
    }
    // 6.
    if (e.SpeedY > 1) {
        e.Walking = false;
        e.Pose = 2;
    }
    // 7.
    MoveVertically(e);
    // 8. Ceiling or top margin.
    bool ceilingHit = CeilingSensor(e);
    if (ceilingHit || e.PlayerY < 96) HitCeiling(e);
    // 9. Floor or bottom margin, on the position step 8 left.
    bool floorHit = FloorSensor(e);
    if (floorHit || e.PlayerY > BottomMargin(e)) Land(e);
    else e.InAir = true;
    // 10. The walk phase follows the frame counter, not the distance walked.
    e.PlayerFrame = ToByte(e.Pose + e.Facing);
    if (e.Walking) {
        int period = To16(2LL * g.AnimInterval);
        if (period == 0) throw state::Failure("division by zero: AnimInterval is 0");
        e.PlayerFrame = ToByte(e.PlayerFrame + (e.FrameCount % period) / g.AnimInterval);
    }
}

// The end sequences' drift: no keys, no jump, no side or top margin, friction only on landing.
void UncontrolledStep(state::Engine& e) {
    e.PlayerX = To16(e.PlayerX + e.SpeedX);
    if (LeftSensor(e)) {
        SnapToCellRight(e);
        e.SpeedX = 0;
    }
    if (RightSensor(e)) {
        SnapToCellStartX(e);
        e.SpeedX = 0;
    }
    if (e.SpeedY > 1) {
        e.Walking = false;
        e.Pose = 2;
    }
    MoveVertically(e);
    if (CeilingSensor(e)) HitCeiling(e);
    bool floorHit = FloorSensor(e);
    if (floorHit || e.PlayerY > BottomMargin(e)) {
        Land(e);
        e.SpeedX = To16(e.SpeedX - Sign(e.SpeedX));
    }
}

}  // namespace

int16_t CellAt(const state::Engine& e, int px, int py) { return state::MapCell(e, py / 32, px / 32); }

void MovePlayer(state::Engine& e, bool controlled) {
    if (controlled) ControlledStep(e);
    else UncontrolledStep(e);
}

}  // namespace lf::play
