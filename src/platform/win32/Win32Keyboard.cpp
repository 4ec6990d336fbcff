#include "platform/win32/Win32Keyboard.h"

#include "core/VirtualKeys.h"

namespace lf::platform {

namespace {

namespace vk = core::vk;

// The scan code of the right Shift; the left one is 0x2A. Right Ctrl and Alt are extended keys.
constexpr int RightShiftScanCode = 0x36;

}  // namespace

int VirtualKeyOfMessage(uintptr_t wParam, intptr_t lParam) {
    const int key = static_cast<int>(wParam & 0xFF);
    const int scanCode = static_cast<int>((static_cast<uintptr_t>(lParam) >> 16) & 0xFF);
    const bool extended = ((static_cast<uintptr_t>(lParam) >> 24) & 1) != 0;
    switch (key) {
        case vk::Shift:
            return scanCode == RightShiftScanCode ? vk::RightShift : vk::LeftShift;
        case vk::Ctrl:
            return extended ? vk::RightCtrl : vk::LeftCtrl;
        case vk::Alt:
            return extended ? vk::RightAlt : vk::LeftAlt;
        case 0xFF:  // the system's "no key" (some keyboards' extra keys)
            return 0;
        default:
            return key;
    }
}

void Win32Keyboard::HandleMessage(bool down, uintptr_t wParam, intptr_t lParam) {
    keys_.Key(VirtualKeyOfMessage(wParam, lParam), down);
}

}  // namespace lf::platform
