// SIGHUP, SIGTERM and SIGINT (on Windows: Ctrl+C, Ctrl+Break and the console closing) as a
// request to quit: the handler only notes the signal, and the
// loops that wait (the frame loop through the window, modal boxes) turn it into a close request.
#pragma once

namespace lf::platform {

// Installs the handlers. A second signal while the first is still pending ends the program at once
// with the signal's default action, for a run that cannot reach a point where it looks.
void CatchQuitSignals();
// A signal arrived that no one has taken yet.
bool QuitSignalPending();
// Takes the pending signal: true when there was one.
bool TakeQuitSignal();

}  // namespace lf::platform
