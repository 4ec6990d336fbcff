#include "play/PlayFrame.h"

#include <string>

#include "engine/Keys.h"
#include "engine/Screen.h"
#include "engine/Sound.h"
#include "play/Enemies.h"
#include "play/PlayerMotion.h"
#include "save/SaveFile.h"
#include "state/Checked.h"

namespace lf::play {

using namespace lf::state;

namespace {

// The four body points: the box shrunk by 10 at either side and by 15 at top and bottom.
bool BodyTouches(const Engine& e, int16_t value) {
    const int x = e.Player.X, y = e.Player.Y;
    bool a = CellAt(e, x + 10, y + 15) == value;
    bool b = CellAt(e, x + 10, y + 16) == value;
    bool c = CellAt(e, x + 21, y + 15) == value;
    bool d = CellAt(e, x + 21, y + 16) == value;
    return a || b || c || d;
}

}  // namespace

void PlayFrame(Engine& e) {
    // 1. Pause trigger: the pause key or the window losing focus, held back by the repeat table.
    bool inactive = e.io.window && !e.io.window->IsActive();
    bool pauseKey = engine::IsKeyDown(e, e.Settings.Keys[KeyRole::Pause]);
    int32_t& pauseWait = engine::KeyWaitOf(e, e.Settings.Keys[KeyRole::Pause]);
    if ((inactive || pauseKey) && pauseWait < e.Loop.FrameCount) {
        pauseWait = To32(static_cast<long long>(e.Loop.FrameCount) + 30);
        engine::SendSoundCommand(e, "pause BGM_Game notify");
        e.Loop.Mode = GameMode::Pause;
    }
    // 2. Save: a held key saves in every frame.
    if (engine::IsKeyDown(e, e.Settings.Keys[KeyRole::Save])) {
        save::WriteSave(e);
        e.Round.SaveNoticeUntil = To32(static_cast<long long>(e.Loop.FrameCount) + 70);
    }
    MovePlayer(e, true);
    MoveBouncers(e, true);
    MoveWalkers(e, true);
    // 5.-7. The last outcome to fire wins.
    if (BodyTouches(e, CellGoal)) e.Loop.Mode = GameMode::Goal;
    if (e.Round.TimeLeft < 1) e.Loop.Mode = GameMode::TimeUp;
    if (BodyTouches(e, CellHazard)) e.Loop.Mode = GameMode::MissHit;
    // 8. Music keep-alive: a track that has ended (or never started) starts again.
    if (e.Settings.BgmOn) {
        std::string reply = engine::SendSoundCommand(e, "status BGM_Game mode");
        if (reply.starts_with("stopped")) engine::SendSoundCommand(e, "play BGM_Game from 0");
    }
    e.Round.TimeLeft = To16(e.Round.TimeLeft - 1);
    engine::DrawView(e);
    engine::DrawObjects(e);
    const auto& c = e.Display.Colors;
    engine::DrawOutlinedText(e, 60, 5, 16, c[ColorRole::Outline], c[ColorRole::Text],
                             "Time:" + std::to_string(e.Round.TimeLeft));
    if (e.Loop.FrameCount < e.Round.SaveNoticeUntil)
        engine::DrawOutlinedText(e, 160, 200, 16, c[ColorRole::Outline], c[ColorRole::Text], "Save...");
}

}  // namespace lf::play
