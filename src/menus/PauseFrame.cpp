#include "menus/PauseFrame.h"

#include "engine/Keys.h"
#include "engine/Screen.h"
#include "engine/Sound.h"
#include "menus/MenuKeys.h"

namespace lf::menus {

using namespace lf::state;

void PauseFrame(Engine& e) {
    const auto& c = e.Display.Colors;
    // 1. Abandon the round. Play reads the jump key without its stamp, so a jump held into the
    // pause acts here at once.
    if (RepeatKey(e, e.Settings.Keys[KeyRole::Jump], 30)) {
        e.Loop.Mode = GameMode::Title;
        engine::SoundPlay(e, "SFX_Accept");
    }
    // 2. Resume; it runs after step 1 and wins when both keys act in one frame.
    if (RepeatKey(e, e.Settings.Keys[KeyRole::Pause], 30)) {
        e.Loop.Mode = GameMode::Play;
        if (e.Settings.BgmOn) engine::SendSoundCommand(e, "play BGM_Game notify");
        engine::SoundPlay(e, "SFX_Accept");
    }
    engine::ResetKeyWait(e, e.Settings.Keys[KeyRole::Pause]);
    engine::ResetKeyWait(e, e.Settings.Keys[KeyRole::Jump]);
    // 4.-5. The frozen scene.
    engine::DrawView(e);
    engine::DrawObjects(e);
    // 6.-11. Caption and the help band.
    engine::DrawOutlinedText(e, 90, 5, 16, c[ColorRole::Outline], c[ColorRole::Text], "Pause");
    engine::FillBox(e, 0, 140, 224, 200, c[ColorRole::Band]);
    engine::FillBox(e, 0, 139, 224, 140, c[ColorRole::Outline]);
    engine::FillBox(e, 0, 200, 224, 201, c[ColorRole::Outline]);
    engine::DrawOutlinedText(e, 20, 150, 14, c[ColorRole::Outline], c[ColorRole::Text], "PauseKey : Resume");
    engine::DrawOutlinedText(e, 20, 170, 14, c[ColorRole::Outline], c[ColorRole::Text], "JumpKey  : Return Main");
}

}  // namespace lf::menus
