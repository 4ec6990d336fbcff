// The headless backend: no window and no audio device, on a virtual clock.
#pragma once
#include <memory>

#include "platform/Backend.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessKeyboard.h"
#include "platform/headless/HeadlessSound.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/VirtualClock.h"
#include "platform/image/ImageFileLoader.h"
#include "platform/posix/PosixFiles.h"

namespace lf::platform {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(const BackendOptions& options);
    ~HeadlessBackend() override;
    Services GetServices() override;

    PosixFiles files;
    VirtualClock clock;
    HeadlessKeyboard keyboard;
    HeadlessSound sound{clock, files};
    HeadlessWindow window;
    ImageFileLoader images;
    std::unique_ptr<TextRenderer> text;
    HeadlessDialogs dialogs;  // draws with the members above
};

}  // namespace lf::platform
