#include "play/EndFrame.h"

#include <string>

#include "engine/Keys.h"
#include "engine/Screen.h"
#include "engine/Sound.h"
#include "menus/EndMenu.h"
#include "play/Enemies.h"
#include "play/PlayerMotion.h"
#include "save/SaveFile.h"
#include "state/Checked.h"

namespace lf::play {

using namespace lf::state;

namespace {

constexpr uint8_t MissSprite = 6;

// 1. Entry of a sequence, in the one call that finds an outcome mode.
void EnterSequence(Engine& e) {
    const int32_t f = e.Loop.FrameCount;
    if (e.Loop.Mode == GameMode::Goal) {
        e.Loop.Mode = GameMode::Clear;
        e.Ending.StartFrame = To32(static_cast<long long>(f) + 30);
        e.MenuCursor = 0;
        engine::SoundPlay(e, "SFX_Clear");
        engine::SoundStop(e, "BGM_Game");
        e.Ending.BandHalfHeight = 0;
        e.Ending.FadeStep = 0;
        save::DeleteSave(e);
        return;
    }
    // Time up or a miss: the player is kicked upwards and falls out of the view. The cursor stays
    // where the round began, so a round begun with "Load" offers "Load" again.
    bool timeUp = e.Loop.Mode == GameMode::TimeUp;
    e.Loop.Mode = timeUp ? GameMode::TimeOver : GameMode::Miss;
    e.Ending.StartFrame = f;
    e.Player.Sprite = MissSprite;
    int16_t k = Round16(e.io.random->Next() * -4.0);
    e.Player.SpeedY = To16(k - (timeUp ? 4 : 6));
    engine::SoundPlay(e, "SFX_GameOver");
    engine::SoundStop(e, "BGM_Game");
    e.Ending.BandHalfHeight = 0;
    e.Ending.FadeStep = 0;
}

void DrawCaption(Engine& e) {
    const auto& c = e.Display.Colors;
    switch (e.Loop.Mode) {
        case GameMode::Clear:
            engine::DrawOutlinedText(e, 50, 50, 40, c[ColorRole::Outline], c[ColorRole::Text], "Clear");
            break;
        case GameMode::TimeOver:
            engine::DrawOutlinedText(e, 5, 70, 34, c[ColorRole::Outline], c[ColorRole::Text], "Time Over");
            break;
        case GameMode::Miss:
            engine::DrawOutlinedText(e, 50, 50, 40, c[ColorRole::Outline], c[ColorRole::Text], "Miss !");
            break;
        default:
            break;  // left the sequence earlier in this call
    }
}

}  // namespace

void EndFrame(Engine& e) {
    const auto& c = e.Display.Colors;
    const long long f = e.Loop.FrameCount;
    if (e.Loop.Mode == GameMode::Goal || e.Loop.Mode == GameMode::TimeUp || e.Loop.Mode == GameMode::MissHit)
        EnterSequence(e);
    // 2. Only the lost rounds move on; the cleared world stands still. A player that falls out of
    // the map makes every later move fail; that must not hold the sequence up, or the menu would
    // never come and the title never return, so a failed move ends only the moves of this frame.
    if (e.Loop.Mode == GameMode::TimeOver || e.Loop.Mode == GameMode::Miss) {
        try {
            MovePlayer(e, false);
        } catch (const Failure&) {
        }
        try {
            MoveBouncers(e, false);
            MoveWalkers(e, false);
        } catch (const Failure&) {
        }
    }
    engine::DrawView(e);
    engine::DrawObjects(e);
    // 4. The timeline, measured from Ending.StartFrame.
    const long long start = e.Ending.StartFrame;
    if (start + 500 < f) e.Loop.Mode = GameMode::Title;
    if (start + 30 < f) {
        if (f < start + 50) e.Ending.BandHalfHeight = To16(e.Ending.BandHalfHeight + 2);
        const int h = e.Ending.BandHalfHeight;
        engine::FillBox(e, 0, 180 - h, 224, 180 + h, c[ColorRole::Band]);
        engine::FillBox(e, 0, 180 - h, 224, 179 - h, c[ColorRole::Outline]);
        engine::FillBox(e, 0, 179 + h, 224, 180 + h, c[ColorRole::Outline]);
        if (start + 50 < f) menus::EndMenuKeys(e);
        engine::ResetKeyWait(e, e.Settings.Keys[KeyRole::Jump]);
        engine::ResetKeyWait(e, e.Settings.Keys[KeyRole::Up]);
        engine::ResetKeyWait(e, e.Settings.Keys[KeyRole::Down]);
    }
    if (start + 45 < f) menus::DrawEndMenu(e, start + 60 < f);
    engine::DrawOutlinedText(e, 60, 5, 16, c[ColorRole::Outline], c[ColorRole::Text],
                             "Time:" + std::to_string(e.Round.TimeLeft));
    DrawCaption(e);
}

}  // namespace lf::play
