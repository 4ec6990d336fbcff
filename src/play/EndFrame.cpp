#include "play/EndFrame.h"

#include <string>

#include "game/StartRound.h"
#include "menus/MenuKeys.h"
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

constexpr uint8_t MissSprite = 6;

// 1. Entry of a sequence, in the one call that finds an outcome mode.
void EnterSequence(Engine& e) {
    const int32_t f = e.FrameCount;
    if (e.GameMode == ModeGoal) {
        e.GameMode = ModeClear;
        e.EndStartFrame = To32(static_cast<long long>(f) + 30);
        e.MenuCursor = 0;
        core::SoundPlay(e, "SFX_Clear");
        core::SoundStop(e, "BGM_Game");
        e.BandHalfHeight = 0;
        e.FadeStep = 0;
        save::DeleteSave(e);
        return;
    }
    // Time up or a miss: the player is kicked upwards and falls out of the view. The cursor stays
    // where the round began, so a round begun with "Load" offers "Load" again.
    bool timeUp = e.GameMode == ModeTimeUp;
    e.GameMode = timeUp ? ModeTimeOver : ModeMiss;
    e.EndStartFrame = f;
    e.PlayerFrame = MissSprite;
    int16_t k = Round16(e.io.random->Next() * -4.0);
    e.SpeedY = To16(k - (timeUp ? 4 : 6));
    core::SoundPlay(e, "SFX_GameOver");
    core::SoundStop(e, "BGM_Game");
    e.BandHalfHeight = 0;
    e.FadeStep = 0;
}

void RoundStarted(Engine& e) {
    core::KeyWaitOf(e, e.KeyJump) = 0;
    e.GameMode = ModePlay;
    core::PlayMenuSound(e, "SFX_Accept");
}

// 5. The menu keys. Every move plays the accept sound: this menu has no select sound.
void MenuKeys(Engine& e) {
    if (menus::RepeatKey(e, e.KeyDown, 10)) {
        e.MenuCursor = To16(e.MenuCursor + 1);
        if (e.MenuCursor == 1 && !save::SaveExists(e)) e.MenuCursor = 2;
        if (e.MenuCursor == 3) e.MenuCursor = 0;
        core::PlayMenuSound(e, "SFX_Accept");
    }
    if (menus::RepeatKey(e, e.KeyUp, 10)) {
        e.MenuCursor = To16(e.MenuCursor - 1);
        if (e.MenuCursor == 1 && !save::SaveExists(e)) e.MenuCursor = 0;
        if (e.MenuCursor == -1) e.MenuCursor = 2;
        core::PlayMenuSound(e, "SFX_Accept");
    }
    if (!menus::ArmedAcceptReleased(e)) return;
    switch (e.MenuCursor) {
        case 0:  // "ReStart"
            if (game::StartRound(e, false)) RoundStarted(e);
            break;
        case 1:  // "Load"; a refused save leaves the menu as it is
            if (game::StartRound(e, true)) RoundStarted(e);
            break;
        case 2:  // "Return Main"
            e.GameMode = ModeTitle;
            core::KeyWaitOf(e, e.KeyJump) = 0;
            e.MenuCursor = 0;
            core::PlayMenuSound(e, "SFX_Accept");
            break;
        default: break;
    }
}

// 6. The menu, in full colours or as a frame of its fade out of the band colour.
void DrawMenu(Engine& e, bool fullColours) {
    const auto& c = e.Colors;
    bool saved = save::SaveExists(e);
    uint32_t loadColour = saved ? c[2] : c[3];
    uint32_t disc = c[6], outline = c[1], text = c[2];
    if (!fullColours) {
        e.FadeStep = To16(e.FadeStep + 1);
        auto fade = [&](uint32_t colour) { return core::BlendColor(colour, c[0], e.FadeStep); };
        e.FillColor = fade(c[6]);
        disc = fade(c[6]);
        outline = fade(c[1]);
        text = fade(c[2]);
        loadColour = fade(loadColour);
    }
    core::FillDisc(e, 60, 160 + 20 * e.MenuCursor, disc);
    core::DrawOutlinedText(e, 80, 150, 14, outline, text, "ReStart");
    core::DrawOutlinedText(e, 80, 170, 14, outline, loadColour, "Load");
    core::DrawOutlinedText(e, 80, 190, 14, outline, text, "Return Main");
}

void DrawCaption(Engine& e) {
    const auto& c = e.Colors;
    switch (e.GameMode) {
        case ModeClear: core::DrawOutlinedText(e, 50, 50, 40, c[1], c[2], "Clear"); break;
        case ModeTimeOver: core::DrawOutlinedText(e, 5, 70, 34, c[1], c[2], "Time Over"); break;
        case ModeMiss: core::DrawOutlinedText(e, 50, 50, 40, c[1], c[2], "Miss !"); break;
        default: break;  // left the sequence earlier in this call
    }
}

}  // namespace

void EndFrame(Engine& e) {
    const auto& c = e.Colors;
    const long long f = e.FrameCount;
    // 1.
    if (e.GameMode == ModeGoal || e.GameMode == ModeTimeUp || e.GameMode == ModeMissHit) EnterSequence(e);
    // 2. Only the lost rounds move on; the cleared world stands still. A player that falls out of
    // the map makes every later move fail; that must not hold the sequence up, or the menu would
    // never come and the title never return, so a failed move ends only the moves of this frame.
    if (e.GameMode == ModeTimeOver || e.GameMode == ModeMiss) {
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
    // 3.
    core::DrawView(e);
    core::DrawObjects(e);
    // 4. The timeline, measured from EndStartFrame.
    const long long start = e.EndStartFrame;
    // T1.
    if (start + 500 < f) e.GameMode = ModeTitle;
    // T2.
    if (start + 30 < f) {
        if (f < start + 50) e.BandHalfHeight = To16(e.BandHalfHeight + 2);
        const int h = e.BandHalfHeight;
        core::FillBox(e, 0, 180 - h, 224, 180 + h, c[0]);
        core::FillBox(e, 0, 180 - h, 224, 179 - h, c[1]);
        core::FillBox(e, 0, 179 + h, 224, 180 + h, c[1]);
        if (start + 50 < f) MenuKeys(e);
        core::ResetKeyWait(e, e.KeyJump);
        core::ResetKeyWait(e, e.KeyUp);
        core::ResetKeyWait(e, e.KeyDown);
    }
    // T3.
    if (start + 45 < f) DrawMenu(e, start + 60 < f);
    // T4.
    core::DrawOutlinedText(e, 60, 5, 16, c[1], c[2], "Time:" + std::to_string(e.TimeLeft));
    // T5.
    DrawCaption(e);
}

}  // namespace lf::play
