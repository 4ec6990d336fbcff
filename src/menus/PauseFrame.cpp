#include "menus/PauseFrame.h"

#include "core/Keys.h"
#include "core/Screen.h"
#include "core/Sound.h"
#include "menus/MenuKeys.h"

namespace lf::menus {

using namespace lf::state;

void PauseFrame(Engine& e) {
    const auto& c = e.Display.Colors;
    // 1. Abandon the round. Play reads the jump key without its stamp, so a jump held into the
    // pause acts here at once.
    if (RepeatKey(e, e.Settings.Keys[KeyRole::Jump], 30)) {
        e.Loop.Mode = GameMode::Title;
        core::SoundPlay(e, "SFX_Accept");
    }
    // 2. Resume; it runs after step 1 and wins when both keys act in one frame.
    if (RepeatKey(e, e.Settings.Keys[KeyRole::Pause], 30)) {
        e.Loop.Mode = GameMode::Play;
        if (e.Settings.BgmOn) core::SendSoundCommand(e, "play BGM_Game notify");
        core::SoundPlay(e, "SFX_Accept");
    }
    core::ResetKeyWait(e, e.Settings.Keys[KeyRole::Pause]);
    core::ResetKeyWait(e, e.Settings.Keys[KeyRole::Jump]);
    // 4.-5. The frozen scene.
    core::DrawView(e);
    core::DrawObjects(e);
    // 6.-11. Caption and the help band.
    core::DrawOutlinedText(e, 90, 5, 16, c[ColorRole::Outline], c[ColorRole::Text], "Pause");
    core::FillBox(e, 0, 140, 224, 200, c[ColorRole::Band]);
    core::FillBox(e, 0, 139, 224, 140, c[ColorRole::Outline]);
    core::FillBox(e, 0, 200, 224, 201, c[ColorRole::Outline]);
    core::DrawOutlinedText(e, 20, 150, 14, c[ColorRole::Outline], c[ColorRole::Text], "PauseKey : Resume");
    core::DrawOutlinedText(e, 20, 170, 14, c[ColorRole::Outline], c[ColorRole::Text], "JumpKey  : Return Main");
}

}  // namespace lf::menus
