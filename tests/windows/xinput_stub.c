/* A stand-in for XInput in the Windows tests. XInputGetState answers the pad states a test sets
   through StubSetPad (StubAskCount tells how often a slot was asked), or, when the environment
   names a file in LEAPFORGE_XINPUT_STATES, slot 0 as that file says at the moment it is asked: one
   line "BUTTONS X Y" (XInput's button mask in hex, the left stick) for a pad plugged in, no file
   for none. The program itself loads it as xinput1_4.dll that way (tests/wine/gamepad.sh). */
#include <windows.h>
/* after windows.h */
#include <stdio.h>
#include <stdlib.h>
#include <xinput.h>

static XINPUT_STATE states[XUSER_MAX_COUNT];
static int connected[XUSER_MAX_COUNT];
static int asked[XUSER_MAX_COUNT];

/* Slot 0 from the states file; 0 when there is none or it holds no state. */
static int ReadStatesFile(XINPUT_STATE* state) {
    const char* path = getenv("LEAPFORGE_XINPUT_STATES");
    FILE* file = path ? fopen(path, "r") : NULL;
    unsigned buttons = 0;
    int x = 0, y = 0, read = 0;
    if (!file) return 0;
    read = fscanf(file, "%x %d %d", &buttons, &x, &y);
    fclose(file);
    if (read != 3) return 0;
    ZeroMemory(state, sizeof *state);
    state->Gamepad.wButtons = (WORD)buttons;
    state->Gamepad.sThumbLX = (SHORT)x;
    state->Gamepad.sThumbLY = (SHORT)y;
    return 1;
}

__declspec(dllexport) DWORD WINAPI XInputGetState(DWORD slot, XINPUT_STATE* state) {
    if (slot >= XUSER_MAX_COUNT || !state) return ERROR_BAD_ARGUMENTS;
    ++asked[slot];
    if (getenv("LEAPFORGE_XINPUT_STATES"))
        return slot == 0 && ReadStatesFile(state) ? ERROR_SUCCESS : ERROR_DEVICE_NOT_CONNECTED;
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
