// leapforge --configure-keys: asks for the eight keys in turn in the window and writes them to
// config.dat, every other setting as it was.
#pragma once
#include <array>
#include <cstdint>
#include <deque>

#include "core/VirtualKeys.h"
#include "state/Engine.h"

namespace lf::shell {

// Where the set-up takes its keys from.
class KeyPresses {
public:
    virtual ~KeyPresses() = default;
    // Waits for the next key that goes down: its virtual-key code, or -1 once the window is closed.
    virtual int Next() = 0;
};

// The presses the engine's keyboard reports (its key observer), waiting on the window's events.
// Shift, Ctrl and Alt count as their shared codes (16, 17, 18), so either side will do in play.
class ObservedKeyPresses : public KeyPresses {
public:
    explicit ObservedKeyPresses(state::Engine& e);
    ~ObservedKeyPresses() override;
    ObservedKeyPresses(const ObservedKeyPresses&) = delete;
    ObservedKeyPresses& operator=(const ObservedKeyPresses&) = delete;
    int Next() override;

private:
    state::Engine& e_;
    std::deque<int> pending_;
};

// The eight prompts' names, in the settings file's order (KeyJump first), UTF-8.
extern const std::array<const char*, 8> KeySetupNames;
constexpr int KeepKey = core::vk::Escape;  // keeps the key as it is

// Draws the prompt for key number `index` (0 to 7) onto the screen buffer; `keys` are the codes so far.
void DrawKeySetup(state::Engine& e, int index, const std::array<int16_t, 8>& keys);
// Reads config.dat, asks for each key in turn (showing each prompt in the window) and writes
// config.dat. False, with config.dat untouched, when the window closed before the last key or
// config.dat could not be written.
bool RunKeySetup(state::Engine& e, KeyPresses& presses);

}  // namespace lf::shell
