// The headless backend: no window and no audio device, on a virtual clock.
#pragma once
#include <memory>

#include "core/SoundModel.h"
#include "platform/Backend.h"
#include "platform/NativeServices.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessKeyboard.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/VirtualClock.h"

namespace lf::platform {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(const BackendOptions& options);
    ~HeadlessBackend() override;
    Services GetServices() override;

private:
    std::unique_ptr<FileSystem> ownedFiles_ = MakeNativeFiles();
    std::unique_ptr<ImageLoader> ownedImages_ = MakeNativeImages();

public:
    FileSystem& files = *ownedFiles_;
    VirtualClock clock;
    HeadlessKeyboard keyboard;
    core::SoundModel sound{clock, files};
    HeadlessWindow window;
    ImageLoader& images = *ownedImages_;
    std::unique_ptr<TextRenderer> text;
    HeadlessDialogs dialogs;  // draws with the members above
};

}  // namespace lf::platform
