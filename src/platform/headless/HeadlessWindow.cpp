/*
 * Settles a requested close: a handler returning false keeps the window open.
 */
#include "platform/headless/HeadlessWindow.h"

namespace lf::platform {

void HeadlessWindow::PumpEvents() {
    if (!closeRequested_ || !open_) return;
    // Cleared before the handler runs, so a refused request is not asked again.
    closeRequested_ = false;
    if (!closeHandler_ || closeHandler_()) open_ = false;
}

}  // namespace lf::platform
