/* A stand-in for XInput in the Windows tests: XInputGetState answers the pad states the test sets
   through StubSetPad, and StubAskCount tells how often a slot was asked. */
#include <windows.h>
/* after windows.h */
#include <xinput.h>

static XINPUT_STATE states[XUSER_MAX_COUNT];
static int connected[XUSER_MAX_COUNT];
static int asked[XUSER_MAX_COUNT];

__declspec(dllexport) DWORD WINAPI XInputGetState(DWORD slot, XINPUT_STATE* state) {
    if (slot >= XUSER_MAX_COUNT || !state) return ERROR_BAD_ARGUMENTS;
    ++asked[slot];
    if (!connected[slot]) return ERROR_DEVICE_NOT_CONNECTED;
    *state = states[slot];
    return ERROR_SUCCESS;
}

__declspec(dllexport) void StubSetPad(DWORD slot, int isConnected, WORD buttons, SHORT stickX, SHORT stickY) {
    if (slot >= XUSER_MAX_COUNT) return;
    connected[slot] = isConnected;
    ++states[slot].dwPacketNumber;
    states[slot].Gamepad.wButtons = buttons;
    states[slot].Gamepad.sThumbLX = stickX;
    states[slot].Gamepad.sThumbLY = stickY;
}

__declspec(dllexport) int StubAskCount(DWORD slot) { return slot < XUSER_MAX_COUNT ? asked[slot] : -1; }
