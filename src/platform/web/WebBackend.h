// The page's backend: the canvas window, the page's keys, the browser's clock, text with the
// page's font, pictures, and files on the in-memory file system the page keeps in IndexedDB.
#pragma once
#include <memory>

#include "core/SoundPlayback.h"
#include "platform/Backend.h"
#include "platform/image/ImageFileLoader.h"
#include "platform/web/WebClock.h"
#include "platform/web/WebFiles.h"
#include "platform/web/WebKeyboard.h"
#include "platform/web/WebSound.h"
#include "platform/web/WebWindow.h"

namespace lf::platform {

class WebBackend : public Backend {
public:
    WebBackend();
    ~WebBackend() override;
    Services GetServices() override;
    WindowHost* GetWindowHost() override { return &window; }
    void SetVolume(int level) override { soundPlayer.SetVolume(level); }

    WebFiles files;
    WebClock clock;
    WebKeyboard keyboard;
    WebWindow window{keyboard, files};
    ImageFileLoader images;
    std::unique_ptr<TextRenderer> text;
    // The sound model answers, as in a headless run; web/sound.js makes the sound.
    WebSound soundPlayer;
    core::SoundPlayback sound{clock, files, &soundPlayer};
    std::unique_ptr<Dialogs> dialogs;
};

}  // namespace lf::platform
