#include "platform/web/WebBackend.h"

#include <emscripten.h>

#include "core/CodePage.h"
#include "platform/text/FontText.h"

namespace lf::platform {

namespace {

EM_JS(void, lf_web_alert, (const char* caption, const char* text), {
    const message = UTF8ToString(caption) + "\n\n" + UTF8ToString(text);
    if (typeof alert == = 'function') alert(message);
});

// The browser's own alert for boxes, and no file chooser (games come by drop, picker or button).
class AlertDialogs : public Dialogs {
public:
    void MessageBox(const std::string& caption, const std::string& text, BoxIcon) override {
        lf_web_alert(core::AnsiToUtf8(caption).c_str(), core::AnsiToUtf8(text).c_str());
    }
    std::string ChooseOpenFile(const std::string&, const std::string&, const std::string&,
                               const std::string&) override {
        return {};
    }
};

}  // namespace

WebBackend::WebBackend() : text(MakeFontText()), dialogs(std::make_unique<AlertDialogs>()) {}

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
