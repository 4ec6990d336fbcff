/*
 * Runs one frame of the title menu: cursor moves, then an accept on the jump key's release, then
 * the drawing. Accept switches Loop.Mode, starts a round or loads a game, and the drawing that
 * follows already uses the state it left. The accept test has to come before the release resets,
 * because these overwrite the armed stamp it looks for. SkinMode selects between text, a tileset
 * picture with text, and skin rects; the text title is laid out once and kept in
 * Display.TitleLine.
 */
#include "menus/TitleFrame.h"

#include <algorithm>
#include <string>

#include "core/CodePage.h"
#include "core/TextLayout.h"
#include "engine/Keys.h"
#include "engine/Screen.h"
#include "engine/Sound.h"
#include "game/LoadGame.h"
#include "game/StartRound.h"
#include "menus/MenuKeys.h"
#include "save/SaveFile.h"
#include "state/Checked.h"

namespace lf::menus {

using namespace lf::state;

namespace {

constexpr int ExitWaitMs = 500;

// A save alone is not enough: StartRound puts back the enemies of the loaded game, so one must be
// loaded. Without it the save is not even looked for.
bool LoadAvailable(Engine& e) { return e.GameLoaded && save::SaveExists(e); }

// Called only after StartRound returned true. The 0 takes the place of JumpArmed, so the accept
// just used up cannot fire again.
void RoundStarted(Engine& e) {
    engine::KeyWaitOf(e, e.Settings.Keys[KeyRole::Jump]) = 0;
    e.Loop.Mode = GameMode::Play;
    engine::PlayMenuSound(e, "SFX_Accept");
}

// Lets the accept sound play and the window stay responsive before the loop ends the program.
void ExitWait(Engine& e) {
    // Counted from the start of the frame, not from this call: a frame begun at 1000 ends the wait
    // at 1500, even if the call comes at 1012. The sum is widened first so that it cannot overflow
    // 32 bits.
    const long long until = static_cast<long long>(e.Loop.FrameStartTime) + ExitWaitMs;
    for (;;) {
        long long now = e.io.clock->NowMs();
        if (now >= until) break;
        if (e.io.window) {
            e.io.window->PumpEvents();
            // A close accepted during the wait has written the settings already; nothing is left to wait for.
            if (!e.io.window->IsOpen()) break;
        }
        // Short sleeps keep the events pumped. The rest is above 0 here because of the break
        // above; with 3 ms left it sleeps 3, not 5.
        e.io.clock->SleepMs(static_cast<int32_t>(std::min<long long>(5, until - now)));
    }
}

void Accept(Engine& e) {
    switch (e.MenuCursor) {
        case 0:  // "Start"
            // With no game loaded the accept does nothing and makes no sound.
            if (e.GameLoaded && game::StartRound(e, false)) RoundStarted(e);
            break;
        case 1:  // "Load": availability was settled when the cursor got here
            if (game::StartRound(e, true)) RoundStarted(e);
            break;
        case 2:  // "Open": the time in the dialog is not frame time
            // The empty path makes LoadGame ask with the dialog. Cancelled or failed, the loaded
            // game stays, and the menu goes on with its cursor on "Open".
            game::LoadGame(e, "");
            e.Loop.FrameStartTime = e.io.clock->NowMs();
            break;
        case 3:  // "Option"
            e.Loop.Mode = GameMode::Option;
            // The option menu uses the same cursor, so it is set to that menu's first item.
            e.MenuCursor = 0;
            engine::PlayMenuSound(e, "SFX_Accept");
            break;
        case 4:  // "Exit"
            e.Loop.Mode = GameMode::Quit;
            engine::PlayMenuSound(e, "SFX_Accept");
            // The sound has to be started before this call, which holds the frame until the time
            // is up or the window is closed.
            ExitWait(e);
            break;
        default:
            break;
    }
}

constexpr int TitleY = 40, TitleSize = 18;

// The title centred on 12 pixels a character, cut to the characters that can reach the screen.
const auto& TitleLine(Engine& e) {
    auto& line = e.Display.TitleLine;
    const std::string& title = e.Game.GameTitle;
    // The kept line holds only while everything it was computed from is unchanged: the code page
    // decides how many characters the bytes make, and the renderer how wide they are. Loading a
    // game with another title therefore renews it without an explicit reset.
    if (line.known && line.renderer == e.io.text && line.codePage == core::CodePageName() && line.title == title)
        return line;
    line.title = title;
    line.codePage = core::CodePageName();
    line.renderer = e.io.text;
    line.known = true;
    // Characters are counted, not bytes, since a character may take more than one byte in the code
    // page.
    const int characters = static_cast<int>(core::AnsiCharacterCodes(title).size());
    // Five characters start at 60, fifteen at -60, left of the screen; VisiblePart then returns
    // the part to draw and its own x. Without a renderer the whole title is kept.
    core::PlacedText placed{120 - 12 * characters, title};
    // The outline is drawn one pixel to either side.
    if (e.io.text) placed = core::VisiblePart(*e.io.text, placed, TitleSize, ScreenSize + 1);
    line.x = placed.x;
    line.visible = std::move(placed.ansi);
    return line;
}

void DrawCommonMenu(Engine& e) {
    const auto& c = e.Display.Colors;
    // The plain option menu draws its disc without setting FillColor and relies on this value.
    e.Display.FillColor = c[ColorRole::Cursor];
    engine::FillDisc(e, 80, 130 + 20 * e.MenuCursor, c[ColorRole::Cursor]);
    struct Item {
        int y;
        const char* text;
        bool available;
    };
    // The order must match the cursor values in Accept, since the disc is placed by number: cursor
    // 3 gives 190, beside "Option" at 180.
    const Item items[] = {{120, "Start", e.GameLoaded},
                          {140, "Load", LoadAvailable(e)},
                          {160, "Open", true},
                          {180, "Option", true},
                          {200, "Exit", true}};
    for (const Item& item : items)
        engine::DrawOutlinedText(e, 100, item.y, 14, c[ColorRole::Outline],
                                 item.available ? c[ColorRole::Text] : c[ColorRole::Disabled], item.text);
}

void DrawSkinnedMenu(Engine& e) {
    bool saved = save::SaveExists(e);
    engine::DrawSkinRect(e, 0);
    engine::DrawSkinRect(e, 1);
    // Without a save the "Load" item is drawn by rect 3, or by rect 4 below when the cursor is on
    // it, which can happen if the save vanishes while the cursor rests there.
    if (!saved && e.MenuCursor != 1) engine::DrawSkinRect(e, 3);
    switch (e.MenuCursor) {
        case 0:
            engine::DrawSkinRect(e, 2);
            break;
        case 1:
            engine::DrawSkinRect(e, saved ? 5 : 4);
            break;
        case 2:
            engine::DrawSkinRect(e, 6);
            break;
        case 3:
            engine::DrawSkinRect(e, 7);
            break;
        case 4:
            engine::DrawSkinRect(e, 8);
            break;
        default:
            break;
    }
}

}  // namespace

void TitleFrame(Engine& e) {
    const auto& c = e.Display.Colors;
    // 1. Down.
    if (RepeatKey(e, e.Settings.Keys[KeyRole::Down], 10)) {
        e.MenuCursor = To16(e.MenuCursor + 1);
        // Item 1 is passed over before the wrap is tested: with no save, 0 goes to 2. From 4 the
        // step gives 5, which becomes 0.
        if (e.MenuCursor == 1 && !LoadAvailable(e)) e.MenuCursor = 2;
        if (e.MenuCursor == 5) e.MenuCursor = 0;
        engine::PlayMenuSound(e, "SFX_Select");
    }
    // 2. Up.
    if (RepeatKey(e, e.Settings.Keys[KeyRole::Up], 10)) {
        e.MenuCursor = To16(e.MenuCursor - 1);
        if (e.MenuCursor == 1 && !LoadAvailable(e)) e.MenuCursor = 0;
        // From 0 the step up gives -1, which becomes 4, "Exit".
        if (e.MenuCursor == -1) e.MenuCursor = 4;
        engine::PlayMenuSound(e, "SFX_Select");
    }
    // 3. Accept on the release.
    if (ArmedAcceptReleased(e)) Accept(e);
    // 4. Release resets.
    engine::ResetKeyWait(e, e.Settings.Keys[KeyRole::Jump]);
    engine::ResetKeyWait(e, e.Settings.Keys[KeyRole::Up]);
    engine::ResetKeyWait(e, e.Settings.Keys[KeyRole::Down]);

    engine::DrawMenuBackground(e, +1);
    switch (e.Game.SkinMode) {
        case 0: {
            const auto& title = TitleLine(e);
            engine::DrawOutlinedText(e, title.x, TitleY, TitleSize, c[ColorRole::Outline], c[ColorRole::Text],
                                     title.visible);
            engine::DrawOutlinedText(e, 55, 95, 14, c[ColorRole::Outline], c[ColorRole::Text],
                                     std::string(ProgramName) + ProgramVersion);
            DrawCommonMenu(e);
            break;
        }
        case 1:
            // The picture takes the place of the title and program name, which this mode does not
            // write.
            engine::DrawTilesetPicture(e, 0, 64);
            DrawCommonMenu(e);
            break;
        case 2:
            DrawSkinnedMenu(e);
            break;
        default:
            break;  // the background only
    }
}

}  // namespace lf::menus
