#include "platform/win32/Win32Dialogs.h"

#include <windows.h>
// after windows.h
#include <commdlg.h>
// The interface's MessageBox, not the header's macro for MessageBoxW.
#undef MessageBox

#include <vector>

#include "core/CodePage.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Window.h"

namespace lf::platform {

namespace {

std::wstring WideFromAnsi(const std::string& ansi) { return WideFromUtf8(core::AnsiToUtf8(ansi)); }

// Room for a long path: the dialog fails instead of cutting a path that does not fit.
constexpr size_t PathBufferSize = 32768;

// While a box is up the window ignores drops; its keys go to the box.
class ModalBox {
public:
    explicit ModalBox(Win32Window& window) : window_(window) { window_.SetModal(true); }
    ~ModalBox() { window_.SetModal(false); }
    ModalBox(const ModalBox&) = delete;
    ModalBox& operator=(const ModalBox&) = delete;

private:
    Win32Window& window_;
};

// A hidden window owns no box: the box then stands on its own in front.
HWND Owner(Win32Window& window) {
    HWND hwnd = static_cast<HWND>(window.Handle());
    return hwnd && ::IsWindowVisible(hwnd) ? hwnd : nullptr;
}

}  // namespace

void Win32Dialogs::MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) {
    ModalBox modal(window_);
    HWND owner = Owner(window_);
    UINT style = MB_OK | (icon == BoxIcon::Warning ? MB_ICONEXCLAMATION : MB_ICONINFORMATION);
    if (!owner) style |= MB_SETFOREGROUND;
    ::MessageBoxW(owner, WideFromAnsi(text).c_str(), WideFromAnsi(caption).c_str(), style);
}

std::string Win32Dialogs::ChooseOpenFile(const std::string& title, const std::string& filterName,
                                         const std::string& pattern, const std::string& initialDir) {
    ModalBox modal(window_);
    // Name, NUL, pattern, NUL and the closing NUL of the list.
    std::wstring filter = WideFromAnsi(filterName);
    filter.push_back(L'\0');
    filter += WideFromUtf8(pattern);
    filter.push_back(L'\0');
    const std::wstring dialogTitle = WideFromAnsi(title);
    const std::wstring folder = WideFromUtf8(initialDir);
    std::vector<wchar_t> file(PathBufferSize, L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Owner(window_);
    dialog.hInstance = ::GetModuleHandleW(nullptr);
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = dialogTitle.c_str();
    // The working folder stays where the program started: relative paths keep their meaning.
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    if (!::GetOpenFileNameW(&dialog)) return {};
    return Utf8FromWide(file.data());
}

}  // namespace lf::platform
