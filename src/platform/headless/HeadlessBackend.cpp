#include "platform/headless/HeadlessBackend.h"

namespace lf::platform {

HeadlessBackend::HeadlessBackend(const BackendOptions& options)
    : text(MakeNativeText()), dialogs(window, text.get(), files, options.hasAnswer, options.answerDialog) {
    // The boxes are drawn over the last picture only to be saved as the dialog shots.
    window.SetKeepsPresented(!options.dialogShots.empty());
}

HeadlessBackend::~HeadlessBackend() = default;

Services HeadlessBackend::GetServices() {
    Services services;
    services.clock = &clock;
    services.keyboard = &keyboard;
    services.sound = &sound;
    services.dialogs = &dialogs;
    services.window = &window;
    services.text = text.get();
    services.images = &images;
    services.files = &files;
    return services;
}

}  // namespace lf::platform
