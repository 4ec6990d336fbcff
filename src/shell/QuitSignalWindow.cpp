/*
 * Requests a close for a pending quit, then pumps events; an empty callback skips the check.
 */
#include "shell/QuitSignalWindow.h"

namespace lf::shell {

void QuitSignalWindow::PumpEvents() {
    if (takeQuitRequest_ && takeQuitRequest_()) inner_->RequestClose();
    inner_->PumpEvents();
}

}  // namespace lf::shell
