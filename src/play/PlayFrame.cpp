#include "play/PlayFrame.h"

#include <string>

#include "core/Keys.h"
#include "core/Screen.h"
#include "core/Sound.h"
#include "play/Enemies.h"
#include "play/PlayerMotion.h"
#include "save/SaveFile.h"
#include "state/Checked.h"

namespace lf::play {

using namespace lf::state;

namespace {

// The four body points: the box shrunk by 10 at either side and by 15 at top and bottom.
bool BodyTouches(const Engine& e, int16_t value) {
    const int x = e.PlayerX, y = e.PlayerY;
    bool a = CellAt(e, x + 10, y + 15) == value;
    bool b = CellAt(e, x + 10, y + 16) == value;
    bool c = CellAt(e, x + 21, y + 15) == value;
    bool d = CellAt(e, x + 21, y + 16) == value;
    return a || b || c || d;
}

constexpr size_t ReplyCapacity = 255;

}  // namespace

void PlayFrame(Engine& e) {
    // 1. Pause trigger: the pause key or the window losing focus, held back by the repeat table.
    bool inactive = e.io.window && !e.io.window->IsActive();
    bool pauseKey = core::IsKeyDown(e, e.KeyPause);
    int32_t& pauseWait = core::KeyWaitOf(e, e.KeyPause);
    if ((inactive || pauseKey) && pauseWait < e.FrameCount) {
        pauseWait = To32(static_cast<long long>(e.FrameCount) + 30);
        core::SendSoundCommand(e, "pause BGM_Game notify");
        e.GameMode = ModePause;
    }
    // 2. Save: a held key saves in every frame.
    if (core::IsKeyDown(e, e.KeySave)) {
        save::WriteSave(e);
        e.SaveNoticeUntil = To32(static_cast<long long>(e.FrameCount) + 70);
    }
    // 3.-4.
    MovePlayer(e, true);
    MoveBouncers(e, true);
    MoveWalkers(e, true);
    // 5.-7. The last outcome to fire wins.
    if (BodyTouches(e, CellGoal)) e.GameMode = ModeGoal;
    if (e.TimeLeft < 1) e.GameMode = ModeTimeUp;
    if (BodyTouches(e, CellHazard)) e.GameMode = ModeMissHit;
    // 8. Music keep-alive: a track that has ended (or never started) starts again.
    if (e.BgmOn) {
        e.MciReply = core::SendSoundCommand(e, "status BGM_Game mode").substr(0, ReplyCapacity - 1);
        if (e.MciReply.compare(0, 7, "stopped") == 0) core::SendSoundCommand(e, "play BGM_Game from 0");
    }
    // 9.
    e.TimeLeft = To16(e.TimeLeft - 1);
    // 10.
    core::DrawView(e);
    core::DrawObjects(e);
    core::DrawOutlinedText(e, 60, 5, 16, e.Colors[1], e.Colors[2], "Time:" + std::to_string(e.TimeLeft));
    if (e.FrameCount < e.SaveNoticeUntil)
        core::DrawOutlinedText(e, 160, 200, 16, e.Colors[1], e.Colors[2], "Save...");
}

}  // namespace lf::play
