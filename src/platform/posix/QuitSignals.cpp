/*
 * Turns the first SIGHUP, SIGTERM or SIGINT into a flag that the program polls and clears. Another
 * one while the flag is still set ends the process by that signal's default action.
 */
#include "platform/QuitSignals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace lf::platform {

namespace {

volatile std::sig_atomic_t pending = 0;

void OnQuitSignal(int number) {
    // The signal is blocked while its handler runs, so the raised one strikes on return.
    if (pending) {
        ::signal(number, SIG_DFL);
        ::raise(number);
        return;
    }
    pending = 1;
}

}  // namespace

void CatchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGHUP, SIGTERM, SIGINT}) ::sigaction(number, &action, nullptr);
}

bool QuitSignalPending() { return pending != 0; }

bool TakeQuitSignal() {
    if (!pending) return false;
    pending = 0;
    return true;
}

}  // namespace lf::platform
