/*
 * Runs the key set-up as a dialogue of eight prompts. RunKeySetup loads the settings, draws one
 * prompt at a time and waits in Next for a code, gathering the answers in a local array that
 * reaches the engine's settings only after the eighth. ObservedKeyPresses links the keyboard's
 * observer to that wait through a queue, so presses that come in faster than the prompts are kept
 * in order.
 */
#include "shell/KeySetup.h"

#include "core/CodePage.h"
#include "core/VirtualKeys.h"
#include "engine/Screen.h"
#include "shell/Settings.h"

namespace lf::shell {

const std::array<const char*, 8> KeySetupNames = {
    "ジャンプ / Jump", "予備 / Extra", "左 / Left",      "右 / Right",
    "下 / Down",       "上 / Up",      "ポーズ / Pause", "セーブ / Save",
};

namespace {

// The pointers lead into the engine's own settings, so one array serves both to read the old codes
// and to store the new ones.
std::array<int16_t*, 8> KeySettings(state::Engine& e) {
    std::array<int16_t*, 8> keys{};
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = &e.Settings.Keys.Values[i];
    return keys;
}

void Text(state::Engine& e, int x, int y, int size, uint32_t color, const std::string& utf8) {
    engine::DrawOutlinedText(e, x, y, size, e.Display.Colors[state::ColorRole::Outline], color, core::Utf8ToAnsi(utf8));
}

}  // namespace

ObservedKeyPresses::ObservedKeyPresses(state::Engine& e) : e_(e) {
    e_.io.keyboard->SetKeyObserver([this](int key, bool down) {
        if (!down || core::IsSharedModifier(key)) return;  // the shared code follows its side's own
        // Left or right Shift is queued as 16, for example.
        if (const core::SidedModifier* modifier = core::SidedModifierOf(key)) key = modifier->shared;
        pending_.push_back(key);
    });
}

// The observer holds this object's address, so it must be gone before the queue is.
ObservedKeyPresses::~ObservedKeyPresses() { e_.io.keyboard->SetKeyObserver(nullptr); }

int ObservedKeyPresses::Next() {
    for (;;) {
        e_.io.window->PumpEvents();
        // The queue is looked at before the window's state, so a press already queued is still
        // handed out after the window closes.
        if (!pending_.empty()) {
            int key = pending_.front();
            pending_.pop_front();
            return key;
        }
        if (!e_.io.window->IsOpen()) return -1;
        e_.io.clock->SleepMs(10);
    }
}

void DrawKeySetup(state::Engine& e, int index, const std::array<int16_t, 8>& keys) {
    const auto& c = e.Display.Colors;
    engine::FillBox(e, 0, 0, state::ScreenSize, state::ScreenSize, c[state::ColorRole::Cursor]);
    Text(e, 8, 6, 12, c[state::ColorRole::Text], "キー設定 / Keys");
    for (int i = 0; i < 8; ++i) {
        // Rows run from 28 to 133 (28 + 15 * 7), above the prompt at 158.
        int y = 28 + 15 * i;
        uint32_t color = i == index ? c[state::ColorRole::On] : c[state::ColorRole::Text];
        if (i == index) Text(e, 4, y, 10, color, ">");
        Text(e, 14, y, 10, color, KeySetupNames[static_cast<size_t>(i)]);
        Text(e, 130, y, 10, color, core::VirtualKeyName(keys[static_cast<size_t>(i)]));
    }
    const std::string name = KeySetupNames[static_cast<size_t>(index)];
    Text(e, 8, 158, 10, c[state::ColorRole::Text], name + ": press a key");
    Text(e, 8, 176, 10, c[state::ColorRole::Text],
         "現在 / Now: " + core::VirtualKeyName(keys[static_cast<size_t>(index)]));
    Text(e, 8, 196, 10, c[state::ColorRole::Text], "Esc: そのまま / keep");
}

bool RunKeySetup(state::Engine& e, KeyPresses& presses) {
    ReadSettings(e);
    std::array<int16_t, 8> keys{};
    auto settings = KeySettings(e);
    for (size_t i = 0; i < 8; ++i) keys[i] = *settings[i];
    e.io.window->SetTitle(core::Utf8ToAnsi("Leapforge - キー設定 / Keys"));
    e.io.window->Show();
    for (int index = 0; index < 8; ++index) {
        DrawKeySetup(e, index, keys);
        engine::PresentFrame(e);
        int key = presses.Next();
        // Leaving here drops the answers so far, as they are still only in the local array.
        if (key < 0) return false;
        if (key != KeepKey) keys[static_cast<size_t>(index)] = static_cast<int16_t>(key);
    }
    for (size_t i = 0; i < 8; ++i) *settings[i] = keys[i];
    return WriteSettings(e);
}

}  // namespace lf::shell
