#include "game/StartRound.h"

#include "engine/Keys.h"
#include "engine/Sound.h"
#include "save/SaveFile.h"
#include "state/Checked.h"

namespace lf::game {

using state::Round16;

namespace {

double Draw(state::Engine& e) {
    // Without a generator the bouncers' redraw below could never end.
    if (!e.io.random) throw state::Failure("no random generator to place the walkers and bouncers");
    return e.io.random->Next();
}

void ResetWalkers(state::Engine& e) {
    for (int i = 0; i <= e.Enemies.WalkerLast && i < state::WalkerCapacity; ++i) {
        e.Enemies.Walkers[i].State = state::WalkerState::Walking;
        e.Enemies.Walkers[i].X = Round16(e.Enemies.Walkers[i].HomeX);
        e.Enemies.Walkers[i].Y = Round16(e.Enemies.Walkers[i].HomeY);
        e.Enemies.Walkers[i].Speed = static_cast<float>(Draw(e) * 1.5 + 1.5);
        e.Enemies.Walkers[i].Facing = state::WalkerFacing::Right;
    }
}

void ResetBouncers(state::Engine& e) {
    for (int i = 0; i <= e.Enemies.BouncerLast && i < state::BouncerCapacity; ++i) {
        e.Enemies.Bouncers[i].Alive = true;
        e.Enemies.Bouncers[i].X = e.Enemies.Bouncers[i].HomeX;
        e.Enemies.Bouncers[i].Y = e.Enemies.Bouncers[i].HomeY;
        e.Enemies.Bouncers[i].SpeedX = Round16(Draw(e) * 3 + 2);
        // The two speeds always differ, so no bouncer flies at 45 degrees.
        do {
            e.Enemies.Bouncers[i].SpeedY = Round16(Draw(e) * 2 + 2);
        } while (e.Enemies.Bouncers[i].SpeedY == e.Enemies.Bouncers[i].SpeedX);
    }
}

// Enemies spawned close to a resumed position are taken out for this round.
void RemoveNearbyEnemies(state::Engine& e) {
    const int px = e.Player.X, py = e.Player.Y;
    for (int i = 0; i <= e.Enemies.WalkerLast && i < state::WalkerCapacity; ++i) {
        if (px - 64 < e.Enemies.Walkers[i].X && e.Enemies.Walkers[i].X < px + 64 && py - 32 < e.Enemies.Walkers[i].Y &&
            e.Enemies.Walkers[i].Y < py + 32)
            e.Enemies.Walkers[i].State = state::WalkerState::Gone;
    }
    for (int i = 0; i <= e.Enemies.BouncerLast && i < state::BouncerCapacity; ++i) {
        if (px - 96 < e.Enemies.Bouncers[i].X && e.Enemies.Bouncers[i].X < px + 96 &&
            py - 96 < e.Enemies.Bouncers[i].Y && e.Enemies.Bouncers[i].Y < py + 96)
            e.Enemies.Bouncers[i].Alive = false;
    }
}

}  // namespace

bool StartRound(state::Engine& e, bool resume) {
    // 1.-2. Random draws: one per walker, then per bouncer one for X and one or more for Y.
    ResetWalkers(e);
    ResetBouncers(e);
    if (!resume) {
        e.Player.X = e.Game.StartX;
        e.Player.Y = e.Game.StartY;
        e.Round.TimeLeft = e.Game.TimeLimit;
        e.Player.Facing = state::PlayerFacing::Right;
        e.Player.InAir = true;
    } else if (save::SaveExists(e)) {
        // 4. A save that vanished since the menu's test is skipped without a word.
        if (!save::ReadSave(e)) return false;
        const state::SaveRecord& rec = e.LastSave;
        e.Player.X = Round16(rec[1].Number);
        e.Player.Y = Round16(rec[2].Number);
        e.Round.TimeLeft = Round16(rec[3].Number);
        e.Player.InAir = rec[4].Number != 0;
        e.Player.Facing = static_cast<state::PlayerFacing>(
            state::ToByte(static_cast<long long>(state::RoundHalfEven(rec[5].Number))));
        RemoveNearbyEnemies(e);
    }
    // 5. The music starts from its beginning whatever SoundOn says.
    if (e.Settings.BgmOn) engine::SendSoundCommand(e, "play BGM_Game from 0");
    e.Player.Pose = state::PlayerPose::Grounded;
    e.Player.Walking = false;
    e.Player.SpeedX = 0;
    e.Player.SpeedY = 0;
    e.Round.SaveNoticeUntil = e.Loop.FrameCount;
    engine::FlushKeys(e);
    return true;
}

}  // namespace lf::game
