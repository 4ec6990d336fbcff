/*
 * Runs one frame of the option menu: keys first, then the picture, so a changed setting shows in
 * the same frame. The cursor is the MenuCursor shared with the title menu, with 0 for sound, 1 for
 * music and 2 for the way back. RepeatKey paces the keys through their stamps, and SkinMode picks
 * the plain or the skinned drawing.
 */
#include "menus/OptionFrame.h"

#include "engine/Keys.h"
#include "engine/Screen.h"
#include "engine/Sound.h"
#include "menus/MenuKeys.h"
#include "state/Checked.h"

namespace lf::menus {

using namespace lf::state;

namespace {

// Rows lie 20 pixels apart and the disc 10 below each text position: cursor 1 puts it at 190,
// beside "BGM" at 180.
void DrawPlainMenu(Engine& e) {
    const auto& c = e.Display.Colors;
    // The fill colour is the one the title menu left.
    engine::FillDisc(e, 40, 170 + 20 * e.MenuCursor, c[ColorRole::Cursor]);
    engine::DrawOutlinedText(e, 80, 110, 18, c[ColorRole::Outline], c[ColorRole::Text], "Option");
    engine::DrawOutlinedText(e, 60, 160, 14, c[ColorRole::Outline], c[ColorRole::Text], "SOUND");
    engine::DrawOutlinedText(e, 60, 180, 14, c[ColorRole::Outline], c[ColorRole::Text], "BGM");
    engine::DrawOutlinedText(e, 150, 160, 14, c[ColorRole::Outline],
                             e.Settings.SoundOn ? c[ColorRole::On] : c[ColorRole::Off],
                             e.Settings.SoundOn ? "ON" : "OFF");
    engine::DrawOutlinedText(e, 150, 180, 14, c[ColorRole::Outline],
                             e.Settings.BgmOn ? c[ColorRole::On] : c[ColorRole::Off], e.Settings.BgmOn ? "ON" : "OFF");
    engine::DrawOutlinedText(e, 60, 200, 14, c[ColorRole::Outline], c[ColorRole::Text], "OK");
}

// The two fixed rects come first and the state pictures go over them. With the cursor on 0 and
// both settings off, the rects are 0, 9, 11 and 13.
void DrawSkinnedMenu(Engine& e) {
    engine::DrawSkinRect(e, 0);
    engine::DrawSkinRect(e, 9);
    switch (e.MenuCursor) {
        case 0:
            engine::DrawSkinRect(e, e.Settings.SoundOn ? 12 : 11);
            break;
        case 1:
            engine::DrawSkinRect(e, e.Settings.BgmOn ? 15 : 14);
            break;
        case 2:
            engine::DrawSkinRect(e, 16);
            break;
        default:
            break;
    }
    // The item under the cursor shows its state through the cursor picture instead.
    if (!e.Settings.SoundOn && e.MenuCursor != 0) engine::DrawSkinRect(e, 10);
    if (!e.Settings.BgmOn && e.MenuCursor != 1) engine::DrawSkinRect(e, 13);
}

}  // namespace

void OptionFrame(Engine& e) {
    // 1. Down.
    if (RepeatKey(e, e.Settings.Keys[KeyRole::Down], 10)) {
        // The wrap tests the value before the step: from 2 the sum is 3, which becomes 0.
        int16_t before = e.MenuCursor;
        e.MenuCursor = To16(before + 1);
        if (before == 2) e.MenuCursor = 0;
        engine::PlayMenuSound(e, "SFX_Select");
    }
    // 2. Up.
    if (RepeatKey(e, e.Settings.Keys[KeyRole::Up], 10)) {
        // Mirror of the step down: from 0 the difference is -1, which becomes 2.
        int16_t before = e.MenuCursor;
        e.MenuCursor = To16(before - 1);
        if (before == 0) e.MenuCursor = 2;
        engine::PlayMenuSound(e, "SFX_Select");
    }
    // 3. Accept on the press, repeating every 31 frames while held.
    if (RepeatKey(e, e.Settings.Keys[KeyRole::Jump], 30)) {
        switch (e.MenuCursor) {
            case 0:
                e.Settings.SoundOn = !e.Settings.SoundOn;
                break;
            case 1:
                // Only the flag changes here. StartRound and PauseFrame read it when they decide
                // whether to send their play command.
                e.Settings.BgmOn = !e.Settings.BgmOn;
                break;
            case 2:
                // RepeatKey has just moved the jump stamp 30 frames ahead, so a key still held
                // does not arm the title menu's accept at once.
                e.Loop.Mode = GameMode::Title;
                e.MenuCursor = 3;  // the title menu's "Option"
                break;
            default:
                break;
        }
        // After the switch: turning the sound off is silent, turning it on is heard.
        engine::PlayMenuSound(e, "SFX_Accept");
    }
    // 4. Release resets.
    engine::ResetKeyWait(e, e.Settings.Keys[KeyRole::Jump]);
    engine::ResetKeyWait(e, e.Settings.Keys[KeyRole::Up]);
    engine::ResetKeyWait(e, e.Settings.Keys[KeyRole::Down]);

    engine::DrawMenuBackground(e, -1);
    switch (e.Game.SkinMode) {
        // Mode 1 is the plain menu over a tileset picture, so the picture has to be drawn before
        // falling through.
        case 1:
            engine::DrawTilesetPicture(e, 224, 64);
            [[fallthrough]];
        case 0:
            DrawPlainMenu(e);
            break;
        case 2:
            DrawSkinnedMenu(e);
            break;
        // Any other mode shows the background alone, though the keys above still act.
        default:
            break;
    }
}

}  // namespace lf::menus
