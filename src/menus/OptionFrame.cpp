#include "menus/OptionFrame.h"

#include "menus/MenuKeys.h"
#include "platform/Keys.h"
#include "platform/Screen.h"
#include "platform/Sound.h"
#include "state/Checked.h"

namespace lf::menus {

using namespace lf::state;

namespace {

void DrawPlainMenu(Engine& e) {
    const auto& c = e.Colors;
    // The fill colour is the one the title menu left.
    platform::FillDisc(e, 40, 170 + 20 * e.MenuCursor, c[6]);
    platform::DrawOutlinedText(e, 80, 110, 18, c[1], c[2], "Option");
    platform::DrawOutlinedText(e, 60, 160, 14, c[1], c[2], "SOUND");
    platform::DrawOutlinedText(e, 60, 180, 14, c[1], c[2], "BGM");
    platform::DrawOutlinedText(e, 150, 160, 14, c[1], e.SoundOn ? c[4] : c[5], e.SoundOn ? "ON" : "OFF");
    platform::DrawOutlinedText(e, 150, 180, 14, c[1], e.BgmOn ? c[4] : c[5], e.BgmOn ? "ON" : "OFF");
    platform::DrawOutlinedText(e, 60, 200, 14, c[1], c[2], "OK");
}

void DrawSkinnedMenu(Engine& e) {
    platform::DrawSkinRect(e, 0);
    platform::DrawSkinRect(e, 9);
    switch (e.MenuCursor) {
        case 0: platform::DrawSkinRect(e, e.SoundOn ? 12 : 11); break;
        case 1: platform::DrawSkinRect(e, e.BgmOn ? 15 : 14); break;
        case 2: platform::DrawSkinRect(e, 16); break;
        default: break;
    }
    // The item under the cursor shows its state through the cursor picture instead.
    if (!e.SoundOn && e.MenuCursor != 0) platform::DrawSkinRect(e, 10);
    if (!e.BgmOn && e.MenuCursor != 1) platform::DrawSkinRect(e, 13);
}

}  // namespace

void OptionFrame(Engine& e) {
    // 1. Down.
    if (RepeatKey(e, e.KeyDown, 10)) {
        int16_t before = e.MenuCursor;
        e.MenuCursor = To16(before + 1);
        if (before == 2) e.MenuCursor = 0;
        platform::PlayMenuSound(e, "SFX_Select");
    }
    // 2. Up.
    if (RepeatKey(e, e.KeyUp, 10)) {
        int16_t before = e.MenuCursor;
        e.MenuCursor = To16(before - 1);
        if (before == 0) e.MenuCursor = 2;
        platform::PlayMenuSound(e, "SFX_Select");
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
        platform::PlayMenuSound(e, "SFX_Accept");
    }
    // 4. Release resets.
    platform::ResetKeyWait(e, e.KeyJump);
    platform::ResetKeyWait(e, e.KeyUp);
    platform::ResetKeyWait(e, e.KeyDown);

    // 5.
    platform::DrawMenuBackground(e, -1);
    // 6.
    switch (e.Game.SkinMode) {
        case 1: platform::DrawTilesetPicture(e, 224, 64); [[fallthrough]];
        case 0: DrawPlainMenu(e); break;
        case 2: DrawSkinnedMenu(e); break;
        default: break;
    }
}

}  // namespace lf::menus
