/*
 * Builds the page's services and lends them out as plain pointers, so the backend must outlive the
 * Services it returns. The dialogs borrow `files`, which is declared, and so constructed, before
 * them.
 */
#include "platform/web/WebBackend.h"

#include "platform/text/FontText.h"
#include "platform/web/WebDialogs.h"

namespace lf::platform {

WebBackend::WebBackend() : text(MakeFontText()), dialogs(std::make_unique<WebDialogs>(files)) {}

WebBackend::~WebBackend() = default;

Services WebBackend::GetServices() {
    Services services;
    services.clock = &clock;
    services.keyboard = &keyboard;
    services.sound = &sound;
    services.dialogs = dialogs.get();
    services.window = &window;
    services.text = text.get();
    services.images = &images;
    services.files = &files;
    return services;
}

}  // namespace lf::platform
