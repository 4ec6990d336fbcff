// The headless backend: no window and no audio device, on a virtual clock.
#pragma once
#include <memory>

#include "platform/Backend.h"
#include "platform/NativeServices.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessKeyboard.h"
#include "platform/headless/HeadlessSound.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/VirtualClock.h"

namespace lf::platform {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(const BackendOptions& options);
    ~HeadlessBackend() override;
    Services GetServices() override;

    NativeFiles files;
    VirtualClock clock;
    HeadlessKeyboard keyboard;
    HeadlessSound sound{clock, files};
    HeadlessWindow window;
    NativeImageLoader images;
    std::unique_ptr<TextRenderer> text;
    HeadlessDialogs dialogs;  // draws with the members above
};

}  // namespace lf::platform
