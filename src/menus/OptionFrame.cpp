#include "menus/OptionFrame.h"

#include "menus/MenuKeys.h"
#include "core/Keys.h"
#include "core/Screen.h"
#include "core/Sound.h"
#include "state/Checked.h"

namespace lf::menus {

using namespace lf::state;

namespace {

void DrawPlainMenu(Engine& e) {
    const auto& c = e.Colors;
    // The fill colour is the one the title menu left.
    core::FillDisc(e, 40, 170 + 20 * e.MenuCursor, c[6]);
    core::DrawOutlinedText(e, 80, 110, 18, c[1], c[2], "Option");
    core::DrawOutlinedText(e, 60, 160, 14, c[1], c[2], "SOUND");
    core::DrawOutlinedText(e, 60, 180, 14, c[1], c[2], "BGM");
    core::DrawOutlinedText(e, 150, 160, 14, c[1], e.SoundOn ? c[4] : c[5], e.SoundOn ? "ON" : "OFF");
    core::DrawOutlinedText(e, 150, 180, 14, c[1], e.BgmOn ? c[4] : c[5], e.BgmOn ? "ON" : "OFF");
    core::DrawOutlinedText(e, 60, 200, 14, c[1], c[2], "OK");
}

void DrawSkinnedMenu(Engine& e) {
    core::DrawSkinRect(e, 0);
    core::DrawSkinRect(e, 9);
    switch (e.MenuCursor) {
        case 0: core::DrawSkinRect(e, e.SoundOn ? 12 : 11); break;
        case 1: core::DrawSkinRect(e, e.BgmOn ? 15 : 14); break;
        case 2: core::DrawSkinRect(e, 16); break;
        default: break;
    }
    // The item under the cursor shows its state through the cursor picture instead.
    if (!e.SoundOn && e.MenuCursor != 0) core::DrawSkinRect(e, 10);
    if (!e.BgmOn && e.MenuCursor != 1) core::DrawSkinRect(e, 13);
}

}  // namespace

void OptionFrame(Engine& e) {
    // 1. Down.
    if (RepeatKey(e, e.KeyDown, 10)) {
        int16_t before = e.MenuCursor;
        e.MenuCursor = To16(before + 1);
        if (before == 2) e.MenuCursor = 0;
        core::PlayMenuSound(e, "SFX_Select");
    }
    // 2. Up.
    if (RepeatKey(e, e.KeyUp, 10)) {
        int16_t before = e.MenuCursor;
        e.MenuCursor = To16(before - 1);
        if (before == 0) e.MenuCursor = 2;
        core::PlayMenuSound(e, "SFX_Select");
    }
    // 3. Accept on the press, repeating every 31 frames while held.
    if (RepeatKey(e, e.KeyJump, 30)) {
        switch (e.MenuCursor) {
            case 0: e.SoundOn = !e.SoundOn; break;
            case 1: e.BgmOn = !e.BgmOn; break;
            case 2:
                e.GameMode = ModeTitle;
                e.MenuCursor = 3;  // the title menu's "Option"
                break;
            default: break;
        }
        // After the switch: turning the sound off is silent, turning it on is heard.
        core::PlayMenuSound(e, "SFX_Accept");
    }
    // 4. Release resets.
    core::ResetKeyWait(e, e.KeyJump);
    core::ResetKeyWait(e, e.KeyUp);
    core::ResetKeyWait(e, e.KeyDown);

    // 5.
    core::DrawMenuBackground(e, -1);
    // 6.
    switch (e.Game.SkinMode) {
        case 1: core::DrawTilesetPicture(e, 224, 64); [[fallthrough]];
        case 0: DrawPlainMenu(e); break;
        case 2: DrawSkinnedMenu(e); break;
        default: break;
    }
}

}  // namespace lf::menus
