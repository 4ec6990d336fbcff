#include "platform/sdl/SdlDialogs.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "core/CodePage.h"
#include "platform/sdl/SdlWindow.h"

namespace lf::platform {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}
constexpr uint32_t Black = Rgb(0, 0, 0);
constexpr uint32_t White = Rgb(255, 255, 255);
constexpr uint32_t Face = Rgb(236, 236, 236);
constexpr uint32_t Edge = Rgb(96, 96, 96);
constexpr uint32_t TitleBar = Rgb(40, 70, 150);
constexpr uint32_t Highlight = Rgb(50, 100, 200);
constexpr int TextPoints = 9;
constexpr int LineHeight = 14;

void Fill(core::Surface& s, int x, int y, int w, int h, uint32_t color) {
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) s.Set(col, row, color);
}

void Frame(core::Surface& s, int x, int y, int w, int h, uint32_t color) {
    Fill(s, x, y, w, 1, color);
    Fill(s, x, y + h - 1, w, 1, color);
    Fill(s, x, y, 1, h, color);
    Fill(s, x + w - 1, y, 1, h, color);
}

void Text(TextRenderer* text, core::Surface& s, int x, int y, uint32_t color, const std::string& ansi) {
    if (text) text->DrawText(s, x, y, TextPoints, color, ansi);
}

// A 24 x 24 sign: a yellow triangle with "!" for warnings, a blue disc with "i" for information.
void DrawSign(core::Surface& s, int x, int y, BoxIcon icon) {
    for (int row = 0; row < 24; ++row) {
        for (int col = 0; col < 24; ++col) {
            if (icon == BoxIcon::Warning) {
                int half = row / 2 + 1;  // the triangle widens downwards from the apex at col 11.5
                int dist = col < 12 ? 11 - col : col - 12;
                if (row >= 1 && row <= 22 && dist < half)
                    s.Set(x + col, y + row, dist >= half - 1 || row == 22 ? Black : Rgb(250, 200, 0));
            } else {
                int dx = 2 * col - 23, dy = 2 * row - 23;
                if (dx * dx + dy * dy <= 23 * 23) s.Set(x + col, y + row, Rgb(30, 90, 200));
            }
        }
    }
    uint32_t mark = icon == BoxIcon::Warning ? Black : White;
    if (icon == BoxIcon::Warning) {
        Fill(s, x + 11, y + 8, 2, 8, mark);
        Fill(s, x + 11, y + 18, 2, 2, mark);
    } else {
        Fill(s, x + 11, y + 5, 2, 2, mark);
        Fill(s, x + 11, y + 9, 2, 10, mark);
    }
}

// One character of ANSI text at a time, double-byte characters whole.
std::vector<std::string> Characters(const std::string& ansi) {
    std::vector<std::string> out;
    for (char16_t code : core::AnsiCharacterCodes(ansi)) {
        if (code < 256) out.emplace_back(1, static_cast<char>(code));
        else out.push_back({static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});
    }
    return out;
}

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
        start = end + 1;
    }
    return false;
}

struct Entry {
    std::string name;  // UTF-8 as the file system has it
    bool directory = false;
};

std::vector<Entry> ListFolder(const fs::path& dir, const std::string& pattern) {
    std::vector<Entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        bool directory = it->is_directory(typeError);
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        if (ChooserShows(name, directory, pattern)) entries.push_back({name, directory});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.directory != b.directory) return a.directory;
        return a.name < b.name;
    });
    if (dir.has_parent_path() && dir != dir.root_path()) entries.insert(entries.begin(), {"..", true});
    return entries;
}

// The last characters of a text that fit `width` pixels, with "..." in front when cut.
std::string FitFromEnd(TextRenderer* text, const std::string& ansi, int width) {
    if (!text || TextWidth(*text, ansi, TextPoints) <= width) return ansi;
    std::vector<std::string> chars = Characters(ansi);
    for (size_t skip = 1; skip < chars.size(); ++skip) {
        std::string tail = "...";
        for (size_t i = skip; i < chars.size(); ++i) tail += chars[i];
        if (TextWidth(*text, tail, TextPoints) <= width) return tail;
    }
    return "...";
}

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

bool IsDismissKey(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
    switch (event.key.keysym.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_ESCAPE: return !(event.key.keysym.mod & KMOD_ALT);
        default: return false;
    }
}

}  // namespace

int TextWidth(TextRenderer& text, const std::string& ansi, int pointSize) {
    if (ansi.empty()) return 0;
    int height = pointSize * 3 + 8;
    core::Surface scratch(static_cast<int>(ansi.size()) * (pointSize * 2 + 4) + 8, height, 0);
    text.DrawText(scratch, 0, 0, pointSize, 1, ansi);
    int right = 0;
    for (int y = 0; y < scratch.Height(); ++y)
        for (int x = scratch.Width() - 1; x >= right; --x)
            if (scratch.At(x, y) != 0) {
                right = x + 1;
                break;
            }
    return right;
}

std::vector<std::string> WrapText(TextRenderer& text, const std::string& ansi, int pointSize, int maxWidth) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& c : Characters(ansi)) {
        if (c == "\r") continue;
        if (c == "\n") {
            lines.push_back(line);
            line.clear();
        } else if (!line.empty() && TextWidth(text, line + c, pointSize) > maxWidth) {
            lines.push_back(line);
            line = c == " " ? std::string() : c;  // a blank at the break is dropped
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

bool ChooserShows(const std::string& name, bool isDirectory, const std::string& pattern) {
    if (isDirectory) return true;
    if (pattern.empty() || pattern == "*" || pattern == "*.*") return true;
    if (pattern.rfind("*.", 0) != 0) return name == pattern;
    std::string extension = pattern.substr(1);
    if (name.size() <= extension.size()) return false;
    std::string tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), extension.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

core::Surface DrawMessageBox(const core::Surface& background, TextRenderer* text, const std::string& caption,
                       const std::string& message, BoxIcon icon, int okButton[4]) {
    core::Surface s = background;
    if (s.Width() == 0) s.Resize(224, 224);
    for (uint32_t& pixel : s.Pixels()) pixel = (pixel >> 1) & 0x7F7F7F;  // dim what lies behind

    const int width = std::min(208, s.Width());
    std::vector<std::string> lines = text ? WrapText(*text, message, TextPoints, width - 48) : std::vector<std::string>{message};
    const int bodyHeight = std::max(24, static_cast<int>(lines.size()) * LineHeight) + 16;
    const int height = 18 + bodyHeight + 26;
    const int x = (s.Width() - width) / 2;
    const int y = std::max(0, (s.Height() - height) / 2);

    Fill(s, x, y, width, height, Face);
    Frame(s, x, y, width, height, Edge);
    Fill(s, x + 1, y + 1, width - 2, 17, TitleBar);
    Text(text, s, x + 5, y + 3, White, FitFromEnd(text, caption, width - 10));
    DrawSign(s, x + 8, y + 18 + 8, icon);
    for (size_t i = 0; i < lines.size(); ++i)
        Text(text, s, x + 40, y + 18 + 8 + static_cast<int>(i) * LineHeight, Black, lines[i]);

    okButton[2] = 52;
    okButton[3] = 18;
    okButton[0] = x + (width - okButton[2]) / 2;
    okButton[1] = y + height - 22;
    Fill(s, okButton[0], okButton[1], okButton[2], okButton[3], White);
    Frame(s, okButton[0], okButton[1], okButton[2], okButton[3], Black);
    Frame(s, okButton[0] + 1, okButton[1] + 1, okButton[2] - 2, okButton[3] - 2, Highlight);
    int okWidth = text ? TextWidth(*text, "OK", TextPoints) : 0;
    Text(text, s, okButton[0] + (okButton[2] - okWidth) / 2, okButton[1] + 3, Black, "OK");
    return s;
}

void SdlDialogs::MessageBox(const std::string& caption, const std::string& message, BoxIcon icon) {
    if (!window_.IsOpen()) return;
    window_.DeliverPending();
    ShownForBox shown(window_);
    int ok[4];
    core::Surface box = DrawMessageBox(window_.Presented(), text_, caption, message, icon, ok);
    window_.ShowPicture(box);
    for (;;) {
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 100)) continue;
        window_.HandleEvent(event, true);
        if (!window_.IsOpen()) return;
        if (event.type == SDL_WINDOWEVENT) window_.ShowPicture(box);
        if (IsDismissKey(event)) break;
        if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
            int px, py;
            if (window_.ToPicture(event.button.x, event.button.y, px, py) && px >= ok[0] && px < ok[0] + ok[2] &&
                py >= ok[1] && py < ok[1] + ok[3])
                break;
        }
    }
    window_.ShowPresented();
}

std::string SdlDialogs::ChooseOpenFile(const std::string& title, const std::string& filterName,
                                       const std::string& pattern, const std::string& initialDir) {
    if (!window_.IsOpen()) return {};
    window_.DeliverPending();
    ShownForBox shown(window_);
    // The program's directory arrives as a native path; a code-page path is taken too.
    std::error_code ec;
    std::string dir = initialDir;
    if (!fs::is_directory(dir, ec)) dir = core::AnsiToUtf8(initialDir);
    if (!fs::is_directory(dir, ec)) dir = fs::current_path(ec).string();
    const std::string titleUtf8 = core::AnsiToUtf8(title);
    const std::string filterUtf8 = core::AnsiToUtf8(filterName);

    std::string chosen;
    const char* choice = std::getenv("LEAPFORGE_FILE_CHOOSER");
    bool builtInOnly = choice && std::string(choice) == "builtin";
    if (builtInOnly || !DesktopChooser(titleUtf8, filterUtf8, pattern, dir, chosen))
        chosen = BuiltInChooser(titleUtf8, filterUtf8, pattern, dir);
    window_.ShowPresented();
    return chosen.empty() ? std::string() : core::Utf8ToAnsi(chosen);
}

bool SdlDialogs::DesktopChooser(const std::string& titleUtf8, const std::string& filterUtf8, const std::string& pattern,
                                const std::string& dirUtf8, std::string& result) {
    std::vector<std::string> args;
    if (IsExecutableOnPath("zenity")) {
        args = {"zenity", "--file-selection", "--title=" + titleUtf8, "--file-filter=" + filterUtf8 + " | " + pattern,
                "--filename=" + dirUtf8 + "/"};
    } else if (IsExecutableOnPath("kdialog")) {
        args = {"kdialog", "--title", titleUtf8, "--getopenfilename", dirUtf8, pattern + "|" + filterUtf8};
    } else {
        return false;
    }
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string output;
    // The chooser is modal: our window only repaints and keeps its key releases while it is open.
    for (bool open = true; open;) {
        pollfd wait{out[0], POLLIN, 0};
        int ready = poll(&wait, 1, 50);
        if (ready > 0) {
            char buffer[4096];
            ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n > 0) output.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR) open = false;
        } else if (ready < 0 && errno != EINTR) {
            open = false;
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) window_.HandleEvent(event, true);
    }
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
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

std::string SdlDialogs::BuiltInChooser(const std::string& titleUtf8, const std::string& filterUtf8,
                                       const std::string& pattern, const std::string& dirUtf8) {
    fs::path dir = fs::path(dirUtf8).lexically_normal();
    std::vector<Entry> entries = ListFolder(dir, pattern);
    size_t selected = 0, top = 0;
    const int listTop = 50, rows = 12;
    const std::string title = core::Utf8ToAnsi(titleUtf8), filter = core::Utf8ToAnsi(filterUtf8);

    auto draw = [&] {
        core::Surface s(224, 224, Face);
        Fill(s, 0, 0, 224, 18, TitleBar);
        Text(text_, s, 5, 3, White, title);
        Text(text_, s, 4, 20, Black, filter);
        Text(text_, s, 4, 34, Edge, FitFromEnd(text_, core::Utf8ToAnsi(dir.string()), 216));
        Frame(s, 2, listTop - 2, 220, rows * LineHeight + 4, Edge);
        if (selected < top) top = selected;
        if (selected >= top + rows) top = selected - rows + 1;
        for (size_t i = top; i < entries.size() && i < top + rows; ++i) {
            int y = listTop + static_cast<int>(i - top) * LineHeight;
            bool current = i == selected;
            if (current) Fill(s, 3, y - 1, 218, LineHeight, Highlight);
            std::string label = core::Utf8ToAnsi(entries[i].name) + (entries[i].directory ? "/" : "");
            Text(text_, s, 6, y, current ? White : Black, FitFromEnd(text_, label, 212));
        }
        window_.ShowPicture(s);
    };
    auto open = [&](const fs::path& next) {
        dir = next.lexically_normal();
        entries = ListFolder(dir, pattern);
        selected = top = 0;
    };
    draw();
    for (;;) {
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 100)) continue;
        window_.HandleEvent(event, true);
        if (!window_.IsOpen()) return {};
        bool activate = false;
        if (event.type == SDL_KEYDOWN && !(event.key.keysym.mod & KMOD_ALT)) {
            size_t last = entries.empty() ? 0 : entries.size() - 1;
            switch (event.key.keysym.scancode) {
                case SDL_SCANCODE_UP: if (selected > 0) --selected; break;
                case SDL_SCANCODE_DOWN: if (selected < last) ++selected; break;
                case SDL_SCANCODE_PAGEUP: selected = selected > rows ? selected - rows : 0; break;
                case SDL_SCANCODE_PAGEDOWN: selected = std::min(last, selected + rows); break;
                case SDL_SCANCODE_HOME: selected = 0; break;
                case SDL_SCANCODE_END: selected = last; break;
                case SDL_SCANCODE_BACKSPACE: if (dir.has_parent_path() && dir != dir.root_path()) open(dir.parent_path()); break;
                case SDL_SCANCODE_ESCAPE: return {};
                case SDL_SCANCODE_RETURN:
                case SDL_SCANCODE_KP_ENTER: activate = true; break;
                default: break;
            }
        } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
            int px, py;
            if (window_.ToPicture(event.button.x, event.button.y, px, py) && py >= listTop &&
                py < listTop + rows * LineHeight) {
                size_t row = top + static_cast<size_t>((py - listTop) / LineHeight);
                if (row < entries.size()) {
                    selected = row;
                    activate = event.button.clicks >= 2;
                }
            }
        } else if (event.type == SDL_MOUSEWHEEL) {
            if (event.wheel.y > 0 && selected > 0) --selected;
            if (event.wheel.y < 0 && selected + 1 < entries.size()) ++selected;
        }
        if (activate && selected < entries.size()) {
            const Entry& entry = entries[selected];
            if (entry.name == "..") open(dir.parent_path());
            else if (entry.directory) open(dir / entry.name);
            else return (dir / entry.name).string();
        }
        draw();
    }
}

}  // namespace lf::platform
