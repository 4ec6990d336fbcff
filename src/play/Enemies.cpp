#include "play/Enemies.h"

#include "engine/Sound.h"
#include "play/PlayerMotion.h"
#include "state/Checked.h"

namespace lf::play {

using state::To16;

namespace {

bool IsWall(const state::Engine& e, int px, int py) { return CellAt(e, px, py) == state::CellWall; }

bool EitherWall(const state::Engine& e, int x1, int y1, int x2, int y2) {
    bool first = IsWall(e, x1, y1);
    bool second = IsWall(e, x2, y2);
    return first || second;
}

// The gap test of a walker in the last row would read below the grid in every frame and stop every
// play frame there; the map's bottom edge counts as ground instead.
bool IsGap(const state::Engine& e, int px, int py) {
    if (py >= 0 && py / 32 > e.Game.MapLastRow) {
        state::MapCell(e, e.Game.MapLastRow, px / 32);  // the column is still checked
        return false;
    }
    return CellAt(e, px, py) == state::CellEmpty;
}

void MoveBouncer(state::Engine& e, int i, bool contact, int outerWidth, int outerHeight) {
    int16_t& x = e.Enemies.Bouncers[i].X;
    int16_t& y = e.Enemies.Bouncers[i].Y;
    int16_t& sx = e.Enemies.Bouncers[i].SpeedX;
    int16_t& sy = e.Enemies.Bouncers[i].SpeedY;
    // 1. Edge rebound before moving, without snapping.
    if (x > outerWidth - 64 || x < 32) sx = To16(-sx);
    if (y > outerHeight - 64 || y < 32) sy = To16(-sy);
    x = To16(x + sx);
    if (EitherWall(e, x, y, x, y + 31)) {
        sx = To16(-sx);
        x = To16((x / 32) * 32 + 32);
    }
    if (EitherWall(e, x + 31, y, x + 31, y + 31)) {
        sx = To16(-sx);
        x = To16((x / 32) * 32);
    }
    y = To16(y + sy);
    if (EitherWall(e, x, y, x + 31, y)) {
        sy = To16(-sy);
        y = To16((y / 32) * 32 + 32);
    }
    if (EitherWall(e, x, y + 31, x + 31, y + 31)) {
        sy = To16(-sy);
        y = To16((y / 32) * 32);
    }
    // 8. Contact needs both distances under 20.
    if (contact && e.Enemies.Bouncers[i].Alive && e.Player.X - 20 < x && x < e.Player.X + 20 && e.Player.Y - 20 < y &&
        y < e.Player.Y + 20)
        e.Loop.Mode = state::GameMode::MissHit;
}

void MoveWalker(state::Engine& e, int i, bool contact, int outerWidth) {
    int16_t& x = e.Enemies.Walkers[i].X;
    const int y = e.Enemies.Walkers[i].Y;
    float& speed = e.Enemies.Walkers[i].Speed;
    // 1. Edge rebound; the facing stays.
    if (x > outerWidth - 66 || x < 32) speed = -speed;
    // 2. The fraction is dropped every frame.
    float moved = static_cast<float>(x) + speed;
    x = state::Round16(moved);
    // 3. Turn at a wall in its own row or a gap under either edge.
    bool wallRight = IsWall(e, x + 31, y);
    bool wallLeft = IsWall(e, x, y + 31);
    bool gapLeft = IsGap(e, x, y + 62);
    bool gapRight = IsGap(e, x + 31, y + 62);
    if (wallRight || wallLeft || gapLeft || gapRight) {
        speed = -speed;
        e.Enemies.Walkers[i].Facing = e.Enemies.Walkers[i].Facing == state::WalkerFacing::Left
                                          ? state::WalkerFacing::Right
                                          : state::WalkerFacing::Left;
    }
    if (!contact) return;
    // 4. Stomp.
    if (e.Player.X - 22 < x && x < e.Player.X + 22 && e.Player.Y - 28 < y && y < e.Player.Y + 31) {
        e.Player.SpeedY = To16(-static_cast<int>(e.Game.StompBounce));
        e.Player.InAir = true;
        e.Player.Walking = false;
        e.Player.Pose = state::PlayerPose::Airborne;
        e.Enemies.Walkers[i].State = state::WalkerState::Stomped;
        engine::SoundPlay(e, "SFX_Enemy");
    }
    // 5. Side hit, measured from where the player is heading.
    int p = e.Player.X + e.Player.SpeedX;
    if (p - 26 < x && x < p + 26 && e.Player.Y - 18 < y && y < e.Player.Y + 18 &&
        e.Enemies.Walkers[i].State == state::WalkerState::Walking)
        e.Loop.Mode = state::GameMode::MissHit;
}

}  // namespace

void MoveBouncers(state::Engine& e, bool contact) {
    int outerWidth = e.Display.MapPicture.OuterWidth();
    int outerHeight = e.Display.MapPicture.OuterHeight();
    for (int i = 0; i <= e.Enemies.BouncerLast && i < state::BouncerCapacity; ++i)
        MoveBouncer(e, i, contact, outerWidth, outerHeight);
}

void MoveWalkers(state::Engine& e, bool contact) {
    int outerWidth = e.Display.MapPicture.OuterWidth();
    for (int i = 0; i <= e.Enemies.WalkerLast && i < state::WalkerCapacity; ++i) {
        if (e.Enemies.Walkers[i].State == state::WalkerState::Walking) MoveWalker(e, i, contact, outerWidth);
    }
}

}  // namespace lf::play
