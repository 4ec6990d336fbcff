// The console's Ctrl+C, Ctrl+Break and close events as quit requests.
#include <windows.h>

#include <atomic>

#include "platform/QuitSignals.h"

namespace lf::platform {

namespace {

std::atomic<bool> pending{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    // A second request before the first was taken ends the program at once: the default handler.
    if (pending.exchange(true)) return FALSE;
    return TRUE;
}

}  // namespace

void CatchQuitSignals() { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool QuitSignalPending() { return pending.load(); }

bool TakeQuitSignal() { return pending.exchange(false); }

}  // namespace lf::platform
