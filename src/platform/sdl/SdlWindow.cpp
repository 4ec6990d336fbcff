/*
 * Opens the window, shows a small picture in it at a whole-number scale and turns SDL events into
 * calls on the keyboard, the pads and the chrome. Present and ShowPicture each upload into a
 * texture of their own and point showing_ at it, and Render draws whatever showing_ points to, so
 * a redraw needs no new pixels. Events pass through HandleEvent, which only notes a close request;
 * PumpEvents acts on it once the queue is empty. After Close the window and renderer pointers are
 * null, and the drawing calls return without doing anything.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/CodePage.h"
#include "platform/sdl/NoDisplay.h"
#include "platform/sdl/SdlGamepads.h"
#include "platform/sdl/SdlKeyboard.h"

namespace lf::platform {

namespace {

constexpr int PictureSize = 224;

// 16 x 16: a figure in red leaping over a stone block, on sky blue. RGBA bytes.
void SetIcon(SDL_Window* window) {
    static const char* const rows[16] = {
        "................", "................", "......rr........", ".....rrrr.......",
        ".....rwwr.......", "......rr........", "....rrrrrr......", "...r.rrrr.r.....",
        ".....rrrr.......", "....rr..rr......", "...rr....rr.....", "..........gggg..",
        "..........gsgg..", "gggggggggggggggg", "ssssssssssssssss", "ssssssssssssssss",
    };
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which is what the byte
    // writes below rely on.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    auto* pixels = static_cast<Uint8*>(icon->pixels);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            Uint8 rgb[3] = {120, 180, 255};
            switch (rows[y][x]) {
                case 'r':
                    rgb[0] = 220, rgb[1] = 40, rgb[2] = 40;
                    break;
                case 'w':
                    rgb[0] = 255, rgb[1] = 255, rgb[2] = 255;
                    break;
                case 'g':
                    rgb[0] = 60, rgb[1] = 170, rgb[2] = 60;
                    break;
                case 's':
                    rgb[0] = 130, rgb[1] = 110, rgb[2] = 90;
                    break;
                default:
                    break;
            }
            // Rows are stepped by the surface's pitch, since SDL may pad them beyond 16 * 4 bytes.
            Uint8* p = pixels + y * icon->pitch + x * 4;
            p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
        }
    }
    SDL_SetWindowIcon(window, icon);
    // SDL has made its own copy of the icon by now, so the surface can go.
    SDL_FreeSurface(icon);
}

}  // namespace

// The destructor does not run when a constructor throws, so each failure below first undoes by
// hand what was already made.
SdlWindow::SdlWindow(int scale, bool fullscreen, SdlKeyboard& keyboard) : keyboard_(keyboard), fullscreen_(fullscreen) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw NoDisplay(SDL_GetError());
    // A present must never wait for the display's refresh; scaling is by whole pixels.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Scales 1 to 8 give a window 224 to 1792 units on a side.
    scale = std::clamp(scale, 1, 8);
    // The window stays hidden until Show. With high DPI allowed, its drawable area can have more
    // pixels than the window has units, so PictureRect and ToPicture ask the renderer for its
    // size.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Leapforge", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, PictureSize * scale,
                               PictureSize * scale, flags);
    if (!window_) {
        // The message is copied before the clean-up, because further SDL calls can replace it.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window: " + error);
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot draw in the window: " + error);
    }
    SetIcon(window_);
    // Presented reads the frame back through a render target. Where the renderer has none, Present
    // stores each picture here instead, and the first size is set now so that Presented has a
    // full-size answer before any frame.
    keepsCopy_ = SDL_RenderTargetSupported(renderer_) != SDL_TRUE;
    if (keepsCopy_) presentedCopy_.Resize(PictureSize, PictureSize);
}

SdlWindow::~SdlWindow() {
    Close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// May run twice, once for a close request and again from the destructor; the nulled pointers make
// the second run do nothing. Textures go before the renderer, because destroying a renderer frees
// its textures and would leave these pointers dangling.
void SdlWindow::Close() {
    for (Picture* picture : {&frame_, &box_}) {
        if (picture->texture) SDL_DestroyTexture(picture->texture);
        *picture = Picture{};
    }
    showing_ = &frame_;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
}

void SdlWindow::Show() {
    if (!window_) return;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    Render();
}

bool SdlWindow::IsShown() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }

void SdlWindow::Hide() {
    if (window_) SDL_HideWindow(window_);
}

void SdlWindow::SetTitle(const std::string& ansiTitle) { ShowTitle(core::AnsiToUtf8(ansiTitle)); }

void SdlWindow::ShowTitle(const std::string& utf8) {
    if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
}

// The scale is 1 when there is no renderer to measure.
int SdlWindow::PictureScale() const {
    int x = 0, y = 0, factor = 1;
    return PictureRect(x, y, factor) ? factor : 1;
}

bool SdlWindow::FastForwardHeld() {
    // The keyboard state follows the delivered events, and the window loses its keys with the focus.
    return IsActive() && SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_TAB] != 0;
}

bool SdlWindow::IsActive() { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }

// Render follows at once, because the new output size changes the factor and the borders.
void SdlWindow::SetFullscreen(bool fullscreen) {
    if (!window_) return;
    fullscreen_ = fullscreen;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    Render();
}

void SdlWindow::HandleEvent(const SDL_Event& event, bool modal) {
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            // Events for another window, or still queued after this one closed, are ignored.
            if (!window_ || event.window.windowID != SDL_GetWindowID(window_)) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closeRequested_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A key let go while another window has the focus sends no key-up here, so the
                    // keyboard must drop its held keys now.
                    keyboard_.ReleaseAll();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    Render();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            // The chrome hears of the press even while a box is open, and auto-repeats reach it
            // too, marked by the flag.
            TellKeyPressed(WindowKeyPress{VirtualKeyOf(key.sym, key.scancode), event.key.repeat != 0,
                                          (key.mod & KMOD_SHIFT) != 0, (key.mod & KMOD_ALT) != 0});
            if (!modal) keyboard_.HandleEvent(event.key);
            break;
        }
        case SDL_KEYUP:
            // Releases pass even while a box is open; otherwise a key held when the box opened
            // would still count as down after it closes.
            keyboard_.HandleEvent(event.key);
            break;
        case SDL_DROPFILE:
            // SDL hands over ownership of the path, so it is copied first and freed in either
            // case. A later drop replaces one not yet taken.
            if (event.drop.file && !modal) dropped_ = std::string(event.drop.file);
            SDL_free(event.drop.file);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            if (pads_) pads_->HandleEvent(event, modal);
            break;
        default:
            break;
    }
}

void SdlWindow::DeliverPending() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event, false);
    // Told once per call, after the queue is empty, even if no event was waiting.
    TellEventsDelivered();
}

void SdlWindow::PumpEvents() {
    DeliverPending();
    // The window's close button and a quit request (SIGINT, the session ending) arrive together
    // as one close, so the close handler sees one request.
    if (!closeRequested_) return;
    // Cleared before the handler runs, so a close requested while it runs is kept for the next
    // PumpEvents. The window stays open if the handler returns false; with no handler it closes.
    closeRequested_ = false;
    if (window_ && (!closeHandler_ || closeHandler_())) Close();
}

void SdlWindow::Present(const core::Surface& picture) {
    // Copied before the upload, so Presented has the picture even if the upload fails.
    if (keepsCopy_) presentedCopy_ = picture;
    if (Upload(frame_, picture)) {
        showing_ = &frame_;
        Render();
    }
    // The handler is moved out before it is called, so it runs once even if it presents a picture
    // itself. It runs after a failed upload as well.
    if (afterFirstPicture_) std::exchange(afterFirstPicture_, nullptr)();
}

void SdlWindow::ShowPicture(const core::Surface& picture) {
    // On failure showing_ stays as it was and nothing is redrawn.
    if (!Upload(box_, picture)) return;
    showing_ = &box_;
    Render();
}

void SdlWindow::ShowPresented() {
    showing_ = &frame_;
    Render();
}

bool SdlWindow::Upload(Picture& into, const core::Surface& picture) {
    if (!renderer_ || picture.Width() <= 0 || picture.Height() <= 0) return false;
    // A texture is kept as long as the size stays the same, so a run of 224 x 224 frames only
    // updates pixels.
    if (!into.texture || into.width != picture.Width() || into.height != picture.Height()) {
        if (into.texture) SDL_DestroyTexture(into.texture);
        // Our colour value has red in its low byte: XBGR as a 32-bit word.
        into.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING,
                                         picture.Width(), picture.Height());
        // If creation failed the size goes back to 0, and PictureRect then falls back to
        // PictureSize.
        into.width = into.texture ? picture.Width() : 0;
        into.height = into.texture ? picture.Height() : 0;
        if (!into.texture) return false;
        SDL_SetTextureScaleMode(into.texture, SDL_ScaleModeNearest);
    }
    // The last argument is the row length in bytes, rows being packed: 224 pixels make 896.
    SDL_UpdateTexture(into.texture, nullptr, picture.Pixels().data(), picture.Width() * 4);
    return true;
}

core::Surface SdlWindow::Presented() {
    if (keepsCopy_) return presentedCopy_;
    if (!renderer_ || !frame_.texture) return core::Surface(PictureSize, PictureSize);
    core::Surface picture(frame_.width, frame_.height);
    // Drawn one to one, unblended, into a target of its own size, the texture gives back its pixels.
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_TARGET, frame_.width, frame_.height);
    if (!target) return picture;
    // The render target and the texture's blend mode are saved here and put back below, so that
    // Render draws to the window as before.
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(frame_.texture, &blend);
    SDL_SetTextureBlendMode(frame_.texture, SDL_BLENDMODE_NONE);
    if (SDL_SetRenderTarget(renderer_, target) == 0) {
        SDL_RenderCopy(renderer_, frame_.texture, nullptr, nullptr);
        // Reads from the current render target, so it has to come before the old target is
        // restored.
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_XBGR8888, picture.Pixels().data(), frame_.width * 4);
    }
    SDL_SetRenderTarget(renderer_, before);
    SDL_SetTextureBlendMode(frame_.texture, blend);
    SDL_DestroyTexture(target);
    // The byte above blue is not ours to read back: colour values leave it 0.
    for (uint32_t& pixel : picture.Pixels()) pixel &= 0xFFFFFFu;
    return picture;
}

// Finds where the shown picture lies in the output, in drawable pixels. Returns false, leaving the
// arguments untouched, when there is no renderer or its size is unknown.
bool SdlWindow::PictureRect(int& x, int& y, int& factor) const {
    int outputW = 0, outputH = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &outputW, &outputH) != 0) return false;
    int w = showing_->width > 0 ? showing_->width : PictureSize;
    int h = showing_->height > 0 ? showing_->height : PictureSize;
    // The largest whole factor that fits the drawable pixels (not the window's points), centred.
    factor = std::max(1, std::min(outputW / w, outputH / h));
    // In a 1920 x 1080 output a 224 x 224 picture gets factor 4, so x is (1920 - 896) / 2 = 512
    // and y is 92. In an output smaller than the picture the factor stays 1 and the offsets turn
    // negative, which crops both sides alike.
    x = (outputW - w * factor) / 2;
    y = (outputH - h * factor) / 2;
    return true;
}

void SdlWindow::Render() {
    if (!renderer_) return;
    // The whole output is cleared each time, since its contents are undefined after a present; the
    // black left around the picture forms the borders.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int x, y, factor;
    if (showing_->texture && PictureRect(x, y, factor)) {
        SDL_Rect target{x, y, showing_->width * factor, showing_->height * factor};
        SDL_RenderCopy(renderer_, showing_->texture, nullptr, &target);
    }
    SDL_RenderPresent(renderer_);
}

bool SdlWindow::ToPicture(int windowX, int windowY, int& pictureX, int& pictureY) const {
    int x, y, factor;
    if (!window_ || !PictureRect(x, y, factor)) return false;
    int windowW = 1, windowH = 1, outputW = 1, outputH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    // Mouse positions are in window units and the picture lies in drawable pixels. With a 448-unit
    // window over 896 pixels, 100 becomes 200, and at factor 4 that is picture column 50.
    int px = windowX * outputW / std::max(1, windowW);
    int py = windowY * outputH / std::max(1, windowH);
    // Tested before dividing, because division rounds towards zero and would turn a point just
    // left of the picture into column 0.
    if (px < x || py < y) return false;
    pictureX = (px - x) / factor;
    pictureY = (py - y) / factor;
    // Past the right or bottom edge the results are already written, so they count only when this
    // returns true.
    return pictureX < std::max(showing_->width, 1) && pictureY < std::max(showing_->height, 1);
}

}  // namespace lf::platform
