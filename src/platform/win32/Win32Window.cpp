/*
 * Runs the program's single window: creates it, turns its messages into key, drop and close
 * events, and paints the last presented picture. The window procedure finds the object through the
 * window's user data and hands messages to HandleMessage, which mostly records what happened.
 * PumpEvents then delivers the messages, polls the pads and settles a pending close. Present keeps
 * both the picture and its converted pixels, so any later paint can redraw without the caller. A
 * null window_ means closed, and most methods then do nothing.
 */
#include "platform/win32/Win32Window.h"

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <cwchar>
#include <iterator>
#include <stdexcept>

#include "core/CodePage.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Gamepads.h"
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/WindowPicture.h"

namespace lf::platform {

namespace {

constexpr int PictureSize = 224;
// RaiseOtherCopy also recognises another process's window by this name.
constexpr wchar_t ClassName[] = L"LeapforgeWindow";
// Has no sizing border or maximise box, so the user cannot resize the window. The constructor
// measures the frame with this style and SetFullscreen restores it, so both must use the same one.
constexpr DWORD WindowedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

HWND Hwnd(void* handle) { return static_cast<HWND>(handle); }

// Bridges the C callback to the object. The creation call's last argument arrives with WM_NCCREATE
// and is kept in the window's user data.
LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* window = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Handle() is still null while CreateWindowExW runs and null again once Close has begun, so
    // messages of creation and destruction take the default path instead of reaching a half-built
    // or closing object.
    if (window && window->Handle() == hwnd) return window->HandleMessage(message, wParam, lParam);
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterWindowClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    windowClass.lpszClassName = ClassName;
    // A second window of the same class (a test) finds it registered already.
    if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("cannot register the window class");
}

// The high bit is "down now"; the low bit is only the toggle state.
bool ShiftDown() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace

Win32Window::Win32Window(int scale, bool fullscreen, Win32Keyboard& keyboard) : keyboard_(keyboard) {
    // The window's pixels are the screen's, not stretched by the system's DPI setting.
    ::SetProcessDPIAware();
    RegisterWindowClass();
    // This is the client area's side, 448 at scale 2; AdjustWindowRectEx then grows the rectangle
    // by the caption and borders to get the outer size that CreateWindowExW takes.
    const int side = PictureSize * ClampScale(scale);
    RECT frame{0, 0, side, side};
    ::AdjustWindowRectEx(&frame, WindowedStyle, FALSE, WS_EX_ACCEPTFILES);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Starts as the window's own size, so if the work area cannot be read the window simply lands
    // at 0, 0.
    RECT work{0, 0, width, height};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Centred in the work area: 1920 wide with a window of 678 gives 621. The zero floor keeps the
    // left and top edges, and with them the caption, on screen when the window is larger than the
    // area.
    const int x = work.left + std::max(0L, (work.right - work.left - width) / 2);
    const int y = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
    // The window procedure knows this object from the first message on.
    window_ = ::CreateWindowExW(WS_EX_ACCEPTFILES, ClassName, L"Leapforge", WindowedStyle, x, y, width, height, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), this);
    if (!window_) throw std::runtime_error("cannot open a window (error " + std::to_string(::GetLastError()) + ")");
    // Size and pixels must exist before the first paint, which SetFullscreen below can already
    // cause.
    presented_.Resize(PictureSize, PictureSize);
    FillDib(presented_, dib_);
    if (fullscreen) SetFullscreen(true);
}

// The window holds a plain pointer to this object, so it must not outlive it.
Win32Window::~Win32Window() { Close(); }

void Win32Window::Close() {
    // Makes a second close, such as the destructor's after an explicit one, harmless.
    if (!window_) return;
    HWND hwnd = Hwnd(window_);
    window_ = nullptr;  // messages of the destruction go to the default procedure
    ::DestroyWindow(hwnd);
}

void Win32Window::Show() {
    if (!window_) return;
    ::ShowWindow(Hwnd(window_), SW_SHOW);
    ::SetForegroundWindow(Hwnd(window_));
    // Draws at once instead of waiting for a paint message.
    Repaint();
}

void Win32Window::SetTitle(const std::string& ansiTitle) { ShowTitle(core::AnsiToUtf8(ansiTitle)); }

void Win32Window::ShowTitle(const std::string& utf8) {
    if (window_) ::SetWindowTextW(Hwnd(window_), WideFromUtf8(utf8).c_str());
}

bool Win32Window::IsActive() { return window_ && ::GetForegroundWindow() == Hwnd(window_); }

bool Win32Window::FastForwardHeld() {
    // GetKeyState follows the messages delivered so far, and the window loses its keys with the focus.
    return IsActive() && (::GetKeyState(VK_TAB) & 0x8000) != 0;
}

int Win32Window::PictureScale() const {
    RECT client{};
    // With no client area to measure, the factor falls back to 1.
    if (!window_ || !::GetClientRect(Hwnd(window_), &client)) return 1;
    return FitPicture(client.right, client.bottom, presented_.Width(), presented_.Height()).factor;
}

void Win32Window::SetFullscreen(bool fullscreen) {
    // Leaving early when nothing changes also protects windowedRect_: a second switch to full
    // screen would overwrite the saved place with the monitor's rectangle.
    if (!window_ || fullscreen == fullscreen_) return;
    HWND hwnd = Hwnd(window_);
    fullscreen_ = fullscreen;
    if (fullscreen_) {
        RECT rect{};
        ::GetWindowRect(hwnd, &rect);
        windowedRect_[0] = rect.left, windowedRect_[1] = rect.top, windowedRect_[2] = rect.right,
        windowedRect_[3] = rect.bottom;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        ::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
        // The whole monitor, including the part under the taskbar, unlike the work area used at
        // the start.
        const RECT& area = monitor.rcMonitor;
        // The new style replaces the old one entirely, so the visible bit is carried over. The
        // constructor can come here while the window is still hidden, and it must stay so until
        // Show.
        const LONG visible = ::GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE;
        ::SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP) | visible);
        ::SetWindowPos(hwnd, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                       SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        // Same care for the visible bit on the way back; SWP_FRAMECHANGED makes the system work
        // out the frame again after the style change.
        const LONG visible = ::GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE;
        ::SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WindowedStyle) | visible);
        ::SetWindowPos(hwnd, nullptr, windowedRect_[0], windowedRect_[1], windowedRect_[2] - windowedRect_[0],
                       windowedRect_[3] - windowedRect_[1], SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_NOZORDER);
    }
    Repaint();
}

void Win32Window::PumpEvents() {
    MSG message;
    // The null window filter takes messages for every window of this thread, so boxes are served
    // too.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // The pads are told whether a box is open.
    if (pads_) pads_->Poll(modal_);
    TellEventsDelivered();
    // The close box and a quit request arrive as one close, so the close handler sees one request.
    if (!closeRequested_) return;
    // Cleared before the handler runs, so a request made during it survives to the next pump.
    closeRequested_ = false;
    // Without a handler the close goes ahead; a handler that returns false keeps the window open,
    // and the next request asks again.
    if (window_ && (!closeHandler_ || closeHandler_())) Close();
}

void Win32Window::Present(const core::Surface& picture) {
    // An empty picture is ignored and the previous one stays on show.
    if (picture.Width() <= 0 || picture.Height() <= 0) return;
    presented_ = picture;
    // Paint reads the size from presented_ and the pixels from dib_, so the two must change
    // together.
    FillDib(presented_, dib_);
    Repaint();
}

void Win32Window::Repaint() {
    if (!window_) return;
    HDC dc = ::GetDC(Hwnd(window_));
    if (!dc) return;
    Paint(dc);
    ::ReleaseDC(Hwnd(window_), dc);
}

void Win32Window::Paint(void* deviceContext) {
    HDC dc = static_cast<HDC>(deviceContext);
    RECT client{};
    ::GetClientRect(Hwnd(window_), &client);
    const int w = presented_.Width(), h = presented_.Height();
    // For a 1920 x 1080 client area and a 224 x 224 picture the factor is 4: 896 pixels a side,
    // placed at 512, 92.
    const PicturePlacement at = FitPicture(client.right, client.bottom, w, h);
    // Only the bands around the picture are filled black, so the picture itself never flickers.
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    // Top and bottom span the full width and the sides only the picture's height, so no pixel is
    // filled twice. In the example above the bands end at y 92, start at y 988, end at x 512 and
    // start at x 1408.
    const RECT bands[4] = {
        {0, 0, client.right, at.y},
        {0, at.y + h * at.factor, client.right, client.bottom},
        {0, at.y, at.x, at.y + h * at.factor},
        {at.x + w * at.factor, at.y, client.right, at.y + h * at.factor},
    };
    for (const RECT& band : bands)
        if (band.right > band.left && band.bottom > band.top) ::FillRect(dc, &band, black);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A positive height would mean rows stored from the bottom up and show the picture upside
    // down.
    info.bmiHeader.biHeight = -h;  // top down
    info.bmiHeader.biPlanes = 1;
    // One 32-bit word a pixel, so rows need no padding and dib_ can be passed as it is.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchDIBits(dc, at.x, at.y, w * at.factor, h * at.factor, 0, 0, w, h, dib_.data(), &info, DIB_RGB_COLORS,
                    SRCCOPY);
}

// The chrome hears only presses, and before the key query does; the keyboard gets presses, repeats
// and releases alike.
void Win32Window::KeyMessage(bool down, uintptr_t wParam, intptr_t lParam) {
    // Bit 30: the key was down already (an auto-repeat); bit 29: Alt is held.
    if (down)
        TellKeyPressed(WindowKeyPress{VirtualKeyOfMessage(wParam, lParam), (lParam & (1 << 30)) != 0, ShiftDown(),
                                      (lParam & (1 << 29)) != 0});
    keyboard_.HandleMessage(down, wParam, lParam);
}

void Win32Window::DropFiles(void* drop) {
    HDROP files = static_cast<HDROP>(drop);
    const UINT count = ::DragQueryFileW(files, 0xFFFFFFFF, nullptr, 0);
    // Several at once: the last one, as several drops in a row leave the last.
    if (count > 0 && !modal_) {
        const UINT last = count - 1;
        // The length query leaves out the terminating null, while the copy needs room for it; the
        // extra one in the next call is the string's own terminator.
        std::wstring path(::DragQueryFileW(files, last, nullptr, 0), L'\0');
        ::DragQueryFileW(files, last, path.data(), static_cast<UINT>(path.size() + 1));
        // Replaces a path the program has not taken yet.
        dropped_ = Utf8FromWide(path);
    }
    ::DragFinish(files);
}

// Returning here ends a message's handling; a break passes it on to the default procedure as well.
intptr_t Win32Window::HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
    HWND hwnd = Hwnd(window_);
    switch (message) {
        case WM_CLOSE:
            // Closing waits for the close handler, asked by the next PumpEvents.
            closeRequested_ = true;
            return 0;
        case WM_PAINT: {
            // BeginPaint marks the area as painted; without it the system would keep sending
            // WM_PAINT.
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(hwnd, &paint);
            if (dc) Paint(dc);
            ::EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // Paint covers the whole client area
        case WM_KILLFOCUS:
            // Releases the held keys here because their key-up messages will not arrive, then lets
            // the default handling run too.
            keyboard_.ReleaseAll();
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            KeyMessage(message == WM_KEYDOWN, wParam, lParam);
            return 0;
        // Keys pressed with Alt held, and F10, arrive as these messages; they feed the same path
        // so the program sees them as ordinary keys.
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            KeyMessage(message == WM_SYSKEYDOWN, wParam, lParam);
            // Alt+F4 still closes; Alt and F10 alone would open the absent menu and swallow keys.
            if (message == WM_SYSKEYDOWN && wParam == VK_F4) break;
            return 0;
        case WM_SYSCHAR:
            return 0;  // no beep for Alt+letter
        case WM_DROPFILES:
            DropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Walks the top-level windows until one matches. The lambda captures nothing, as a C callback
// requires, so the result travels through the LPARAM.
void Win32Window::RaiseOtherCopy() {
    HWND other = nullptr;
    ::EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t name[64] = {};
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            // Skips this process's own window, hidden windows and other classes; TRUE goes on to
            // the next window, FALSE below stops at the first match.
            if (process == ::GetCurrentProcessId() || !::IsWindowVisible(window) ||
                !::GetClassNameW(window, name, static_cast<int>(std::size(name))) || std::wcscmp(name, ClassName) != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&other));
    if (!other) return;
    // Only a minimised window is restored, so one in full screen keeps its size.
    if (::IsIconic(other)) ::ShowWindow(other, SW_RESTORE);
    // The copy just started is the foreground program, which may hand the foreground on.
    ::SetForegroundWindow(other);
}

}  // namespace lf::platform
