#include "platform/headless/HeadlessBackend.h"

#include "platform/text/FontText.h"

namespace lf::platform {

HeadlessBackend::HeadlessBackend(const BackendOptions& options)
    : dialogs(options.hasAnswer, options.answerDialog), text(MakeFontText()) {}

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
