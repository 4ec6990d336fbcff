#include "game/StartRound.h"

#include "core/Keys.h"
#include "core/Sound.h"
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
    for (int i = 0; i <= e.WalkerLast && i < state::WalkerCapacity; ++i) {
        e.WalkerState[i] = 1;
        e.WalkerX[i] = Round16(e.WalkerHomeX[i]);
        e.WalkerY[i] = Round16(e.WalkerHomeY[i]);
        e.WalkerSpeed[i] = static_cast<float>(Draw(e) * 1.5 + 1.5);
        e.WalkerFacing[i] = 1;
    }
}

void ResetBouncers(state::Engine& e) {
    for (int i = 0; i <= e.BouncerLast && i < state::BouncerCapacity; ++i) {
        e.BouncerAlive[i] = 1;
        e.BouncerX[i] = e.BouncerHomeX[i];
        e.BouncerY[i] = e.BouncerHomeY[i];
        e.BouncerSpeedX[i] = Round16(Draw(e) * 3 + 2);
        // The two speeds always differ, so no bouncer flies at 45 degrees.
        do {
            e.BouncerSpeedY[i] = Round16(Draw(e) * 2 + 2);
        } while (e.BouncerSpeedY[i] == e.BouncerSpeedX[i]);
    }
}

// Enemies spawned close to a resumed position are taken out for this round.
void RemoveNearbyEnemies(state::Engine& e) {
    const int px = e.PlayerX, py = e.PlayerY;
    for (int i = 0; i <= e.WalkerLast && i < state::WalkerCapacity; ++i) {
        if (px - 64 < e.WalkerX[i] && e.WalkerX[i] < px + 64 && py - 32 < e.WalkerY[i] && e.WalkerY[i] < py + 32)
            e.WalkerState[i] = 0;
    }
    for (int i = 0; i <= e.BouncerLast && i < state::BouncerCapacity; ++i) {
        if (px - 96 < e.BouncerX[i] && e.BouncerX[i] < px + 96 && py - 96 < e.BouncerY[i] && e.BouncerY[i] < py + 96)
            e.BouncerAlive[i] = 0;
    }
}

}  // namespace

bool StartRound(state::Engine& e, bool resume) {
    // 1.-2. Random draws: one per walker, then per bouncer one for X and one or more for Y.
    ResetWalkers(e);
    ResetBouncers(e);
    if (!resume) {
        // 3.
        e.PlayerX = e.Game.StartX;
        e.PlayerY = e.Game.StartY;
        e.TimeLeft = e.Game.TimeLimit;
        e.Facing = 3;
        e.InAir = true;
    } else if (save::SaveExists(e)) {
        // 4. A save that vanished since the menu's test is skipped without a word.
        if (!save::ReadSave(e)) return false;
        const state::SaveRecord& rec = e.SaveRecordValue;
        e.PlayerX = Round16(rec[1].Number);
        e.PlayerY = Round16(rec[2].Number);
        e.TimeLeft = Round16(rec[3].Number);
        e.InAir = rec[4].Number != 0;
        e.Facing = state::ToByte(static_cast<long long>(state::RoundHalfEven(rec[5].Number)));
        RemoveNearbyEnemies(e);
    }
    // 5. The music starts from its beginning whatever SoundOn says.
    if (e.BgmOn) core::SendSoundCommand(e, "play BGM_Game from 0");
    // 6.
    e.Pose = 0;
    e.Walking = false;
    e.SpeedX = 0;
    e.SpeedY = 0;
    e.SaveNoticeUntil = e.FrameCount;
    core::FlushKeys(e);
    return true;
}

}  // namespace lf::game
