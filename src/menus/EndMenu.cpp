/*
 * Runs the menu in two calls that share MenuCursor: EndMenuKeys moves the cursor and carries out
 * the accepted choice, and DrawEndMenu paints the result. Both ask SaveExists anew, so "Load" can
 * turn available or grey while the menu is open. A choice leaves the menu by changing Loop.Mode,
 * to Play only after StartRound has returned true.
 */
#include "menus/EndMenu.h"

#include "engine/Keys.h"
#include "engine/Screen.h"
#include "engine/Sound.h"
#include "game/StartRound.h"
#include "menus/MenuKeys.h"
#include "save/SaveFile.h"
#include "state/Checked.h"

namespace lf::menus {

using namespace lf::state;

namespace {

// The accept leaves the jump key's stamp at JumpArmed. Writing 0 clears it, so a later
// ArmedAcceptReleased needs a new press.
void RoundStarted(Engine& e) {
    engine::KeyWaitOf(e, e.Settings.Keys[KeyRole::Jump]) = 0;
    e.Loop.Mode = GameMode::Play;
    engine::PlayMenuSound(e, "SFX_Accept");
}

}  // namespace

// The menu keys. Every move plays the accept sound: this menu has no select sound.
void EndMenuKeys(Engine& e) {
    if (RepeatKey(e, e.Settings.Keys[KeyRole::Down], 10)) {
        e.MenuCursor = To16(e.MenuCursor + 1);
        // The skip comes before the wrap: without a save, 0 steps to 1 and on to 2; from 2 the
        // step gives 3, which wraps to 0.
        if (e.MenuCursor == 1 && !save::SaveExists(e)) e.MenuCursor = 2;
        if (e.MenuCursor == 3) e.MenuCursor = 0;
        engine::PlayMenuSound(e, "SFX_Accept");
    }
    if (RepeatKey(e, e.Settings.Keys[KeyRole::Up], 10)) {
        e.MenuCursor = To16(e.MenuCursor - 1);
        if (e.MenuCursor == 1 && !save::SaveExists(e)) e.MenuCursor = 0;
        if (e.MenuCursor == -1) e.MenuCursor = 2;
        engine::PlayMenuSound(e, "SFX_Accept");
    }
    if (!ArmedAcceptReleased(e)) return;
    switch (e.MenuCursor) {
        case 0:  // "ReStart"
            if (game::StartRound(e, false)) RoundStarted(e);
            break;
        case 1:  // "Load"; a refused save leaves the menu as it is
            if (game::StartRound(e, true)) RoundStarted(e);
            break;
        case 2:  // "Return Main"
            e.Loop.Mode = GameMode::Title;
            engine::KeyWaitOf(e, e.Settings.Keys[KeyRole::Jump]) = 0;
            e.MenuCursor = 0;
            engine::PlayMenuSound(e, "SFX_Accept");
            break;
        default:
            break;
    }
}

// The menu, in full colours or as a frame of its fade out of the band colour.
void DrawEndMenu(Engine& e, bool fullColours) {
    const auto& c = e.Display.Colors;
    bool saved = save::SaveExists(e);
    uint32_t loadColour = saved ? c[ColorRole::Text] : c[ColorRole::Disabled];
    uint32_t disc = c[ColorRole::Cursor], outline = c[ColorRole::Outline], text = c[ColorRole::Text];
    if (!fullColours) {
        // Advanced before its first use, so every colour of one frame is blended with the same
        // step.
        e.Ending.FadeStep = To16(e.Ending.FadeStep + 1);
        auto fade = [&](uint32_t colour) { return engine::BlendColor(colour, c[ColorRole::Band], e.Ending.FadeStep); };
        e.Display.FillColor = fade(c[ColorRole::Cursor]);
        disc = fade(c[ColorRole::Cursor]);
        outline = fade(c[ColorRole::Outline]);
        text = fade(c[ColorRole::Text]);
        loadColour = fade(loadColour);
    }
    // The disc sits 10 below its row's text position: cursor 1 gives 180, beside "Load" at 170.
    engine::FillDisc(e, 60, 160 + 20 * e.MenuCursor, disc);
    engine::DrawOutlinedText(e, 80, 150, 14, outline, text, "ReStart");
    engine::DrawOutlinedText(e, 80, 170, 14, outline, loadColour, "Load");
    engine::DrawOutlinedText(e, 80, 190, 14, outline, text, "Return Main");
}

}  // namespace lf::menus
