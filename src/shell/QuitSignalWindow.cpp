#include "shell/QuitSignalWindow.h"

#include "core/QuitSignal.h"

namespace lf::shell {

void QuitSignalWindow::PumpEvents() {
    if (core::TakeQuitSignal()) inner_->RequestClose();
    inner_->PumpEvents();
}

}  // namespace lf::shell
