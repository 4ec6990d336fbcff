/*
 * Runs message boxes and the open-file choice as nested event loops: the caller is blocked while
 * the window gets each SDL event in modal mode and the loop picks out the answer. A file choice
 * first tries a desktop program as a child process and falls back to the chooser drawn in the
 * window when that gives no answer. The loops look at the quit flag without taking it, so it is
 * still set for the code that runs after them.
 */
#include "platform/sdl/SdlDialogs.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/ChooserPicture.h"
#include "core/CodePage.h"
#include "core/FileChooser.h"
#include "core/MessageBoxPicture.h"
#include "platform/QuitSignals.h"
#include "platform/sdl/SdlGamepads.h"
#include "platform/sdl/SdlWindow.h"

namespace lf::platform {

namespace {

// Tries each folder of PATH in turn. Empty entries, which a shell would take as the current
// folder, are skipped: "/usr/bin::/bin" tests two places.
bool IsExecutableOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        // For the last entry end is the length of the string, so start passes it and the loop
        // ends.
        start = end + 1;
    }
    return false;
}

// Starts `args` (looked up on PATH) with its standard output on `stdoutFd`; the child's id, or
// nothing when it could not be started.
std::optional<pid_t> Spawn(std::vector<std::string>& args, int stdoutFd) {
    // The pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
    pid_t child = 0;
    // The copy made by dup2 is not close-on-exec, so the child keeps the pipe as its standard
    // output although the original ends close. These calls return their error and do not report it
    // through errno.
    int failed = posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    if (failed == 0) failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return std::nullopt;
    return child;
}

// Shows a hidden window for as long as the object lives and hides it again on whichever way the
// dialog is left. A window that was already visible, or was closed meanwhile, is left alone.
class ShownForBox {
public:
    explicit ShownForBox(SdlWindow& window) : window_(window), wasHidden_(!window.IsShown()) {
        if (wasHidden_) window_.Show();
    }
    ~ShownForBox() {
        if (wasHidden_ && window_.IsOpen()) window_.Hide();
    }
    ShownForBox(const ShownForBox&) = delete;
    ShownForBox& operator=(const ShownForBox&) = delete;

private:
    SdlWindow& window_;
    bool wasHidden_;
};

// Repeats do not count, so a key still held down from before cannot close the box at once.
// Combinations with Alt, such as Alt+Enter, do not answer it either.
bool IsDismissKey(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
    switch (event.key.keysym.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_ESCAPE:
            return !(event.key.keysym.mod & KMOD_ALT);
        default:
            return false;
    }
}

std::optional<core::ChooserKey> ChooserKeyOf(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_UP:
            return core::ChooserKey::Up;
        case SDL_SCANCODE_DOWN:
            return core::ChooserKey::Down;
        case SDL_SCANCODE_PAGEUP:
            return core::ChooserKey::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return core::ChooserKey::PageDown;
        case SDL_SCANCODE_HOME:
            return core::ChooserKey::Home;
        case SDL_SCANCODE_END:
            return core::ChooserKey::End;
        case SDL_SCANCODE_BACKSPACE:
            return core::ChooserKey::Backspace;
        case SDL_SCANCODE_ESCAPE:
            return core::ChooserKey::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return core::ChooserKey::Enter;
        default:
            return std::nullopt;
    }
}

}  // namespace

void SdlDialogs::MessageBox(const std::string& caption, const std::string& message, BoxIcon icon) {
    if (!window_.IsOpen()) return;
    window_.DeliverPending();
    ShownForBox shown(window_);
    // Drawn once; the loop shows this same picture again after window events.
    core::MessageBoxPicture box = core::DrawMessageBox(window_.Presented(), text_, caption, message, icon);
    window_.ShowPicture(box.picture);
    for (;;) {
        // A quit signal ends the box; the window's loop then turns it into the close request.
        if (QuitSignalPending()) break;
        SDL_Event event;
        // The timeout brings the loop back to the quit flag about every 100 ms even when no event
        // comes.
        if (!SDL_WaitEventTimeout(&event, 100)) continue;
        window_.HandleEvent(event, true);
        // The window handles the event first and may be closed by it; after that there is nothing
        // left to draw on.
        if (!window_.IsOpen()) return;
        if (event.type == SDL_WINDOWEVENT) window_.ShowPicture(box.picture);
        if (IsDismissKey(event)) break;
        if (event.type == SDL_CONTROLLERBUTTONDOWN && PadButtonDismissesBox(event.cbutton.button)) break;
        if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
            // The OK button lies in picture coordinates and the click in window coordinates, so px
            // and py count only when the conversion succeeds.
            int px, py;
            if (window_.ToPicture(event.button.x, event.button.y, px, py) && box.okButton.Contains(px, py)) break;
        }
    }
    window_.ShowPresented();
}

std::string SdlDialogs::ChooseOpenFile(const std::string& title, const std::string& filterName,
                                       const std::string& pattern, const std::string& initialDir) {
    if (!window_.IsOpen()) return {};
    window_.DeliverPending();
    ShownForBox shown(window_);
    const std::filesystem::path dir = core::ChooserStartFolder(initialDir);

    std::string chosen;
    const char* choice = std::getenv("LEAPFORGE_FILE_CHOOSER");
    bool builtInOnly = choice && std::string(choice) == "builtin";
    // A cancel in the desktop's chooser is an answer too: it returns true with an empty path, and
    // the built-in chooser stays shut. Only the desktop programs get the texts as UTF-8; the
    // built-in chooser takes them unconverted.
    if (builtInOnly ||
        !DesktopChooser(core::AnsiToUtf8(title), core::AnsiToUtf8(filterName), pattern, dir.string(), chosen))
        chosen = BuiltInChooser(title, filterName, pattern, dir);
    window_.ShowPresented();
    return chosen;
}

bool SdlDialogs::DesktopChooser(const std::string& titleUtf8, const std::string& filterUtf8, const std::string& pattern,
                                const std::string& dirUtf8, std::string& result) {
    std::vector<std::string> args;
    // zenity goes first when both are there. The two want the filter in opposite order, name
    // before pattern for zenity and pattern before name for kdialog. The slash at the end of
    // zenity's file name makes it open the folder instead of selecting it in its parent.
    if (IsExecutableOnPath("zenity")) {
        args = {"zenity", "--file-selection", "--title=" + titleUtf8, "--file-filter=" + filterUtf8 + " | " + pattern,
                "--filename=" + dirUtf8 + "/"};
    } else if (IsExecutableOnPath("kdialog")) {
        args = {"kdialog", "--title", titleUtf8, "--getopenfilename", dirUtf8, pattern + "|" + filterUtf8};
    } else {
        return false;
    }
    int out[2];
    // Close-on-exec keeps the pipe's ends out of started programs; a stray copy of the write end
    // would hold off the end of file.
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    std::optional<pid_t> child = Spawn(args, out[1]);
    // Our own write end must go, or read would never see the end of file once the child has
    // exited.
    close(out[1]);
    if (!child) {
        close(out[0]);
        return false;
    }
    std::string output;
    // The chooser is modal: our window only repaints and keeps its key releases while it is open.
    for (bool open = true; open;) {
        pollfd wait{out[0], POLLIN, 0};
        // Waits 50 ms at most, so window events and the quit flag are served while the child is
        // silent.
        int ready = poll(&wait, 1, 50);
        if (ready > 0) {
            // The path may arrive in pieces. A read of 0 bytes means that the write end is closed
            // everywhere, which ends the loop; an interrupted read is tried again.
            char buffer[4096];
            ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n > 0)
                output.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                open = false;
        } else if (ready < 0 && errno != EINTR) {
            open = false;
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) window_.HandleEvent(event, true);
        // The loop still runs until the pipe closes, so the signal may be sent more than once. The
        // child is reaped only below, so its id cannot have passed to another process yet.
        if (QuitSignalPending()) kill(*child, SIGTERM);
    }
    close(out[0]);
    int status = 0;
    // Collects the exit status, without which the child would stay as a zombie.
    while (waitpid(*child, &status, 0) < 0 && errno == EINTR) {
    }
    // Ended by a signal, such as the SIGTERM above. The caller then starts the built-in chooser,
    // which returns empty at its first wait without an event while the quit flag is set.
    if (!WIFEXITED(status)) return false;
    if (WEXITSTATUS(status) == 1) {  // cancelled
        result.clear();
        return true;
    }
    if (WEXITSTATUS(status) != 0) return false;  // could not run: fall back to our own chooser
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    result = output;
    return true;
}

std::string SdlDialogs::BuiltInChooser(const std::string& title, const std::string& filterName,
                                       const std::string& pattern, const std::filesystem::path& dir) {
    core::FileChooser chooser(dir, pattern, core::FolderLister(files_));
    for (;;) {
        window_.ShowPicture(core::DrawChooser(chooser, text_, title, filterName));
        SDL_Event event;
        // The picture is drawn again only after an event, not after an idle wait.
        while (!SDL_WaitEventTimeout(&event, 100))
            if (QuitSignalPending()) return {};
        window_.HandleEvent(event, true);
        if (!window_.IsOpen()) return {};
        // Open means no decision yet: an event that is not for the chooser leaves it so, and the
        // loop goes round again.
        core::ChooserResult result = core::ChooserResult::Open;
        if (event.type == SDL_KEYDOWN && !(event.key.keysym.mod & KMOD_ALT)) {
            if (auto key = ChooserKeyOf(event.key.keysym.scancode)) result = chooser.Press(*key);
        } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
            if (auto key = PadButtonChooserKey(event.cbutton.button)) result = chooser.Press(*key);
        } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
            int px, py;
            // The row must be tested before the cast, since -1 as size_t would be a huge index. A
            // double click arrives as a click count of 2.
            if (window_.ToPicture(event.button.x, event.button.y, px, py) && core::ChooserRowAt(py) >= 0)
                result = chooser.Click(static_cast<size_t>(core::ChooserRowAt(py)), event.button.clicks >= 2);
        } else if (event.type == SDL_MOUSEWHEEL) {
            chooser.Wheel(event.wheel.y);
        }
        if (result == core::ChooserResult::Cancelled) return {};
        if (result == core::ChooserResult::Chosen) return chooser.Chosen();
    }
}

}  // namespace lf::platform
