#include "shell/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "game/ItemReader.h"

namespace lf::shell {

namespace {

const char* SwitchText(bool on) { return on ? "#TRUE#" : "#FALSE#"; }

// Writes all of `text` to `fd`, retrying short writes; false on any error.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string SettingsPath(const state::Engine& e) { return e.Paths.SystemDir + "/config.dat"; }

std::string SettingsText(const state::Engine& e) {
    std::string text;
    text += SwitchText(e.Settings.SoundOn);
    text += ',';
    text += SwitchText(e.Settings.BgmOn);
    for (int16_t key : e.Settings.Keys) {
        text += ',';
        text += std::to_string(key);
    }
    // Written unchanged: a quote inside the name is not escaped.
    text += ",\"" + e.Settings.StartupGame + "\"\r\n";
    return text;
}

void ReadSettingsText(state::Engine& e, std::string text) {
    try {
        game::ItemReader reader(std::move(text));
        // Each item lands in its setting as soon as it is read, so a failure keeps the earlier ones.
        e.Settings.SoundOn = reader.ReadBoolean();
        e.Settings.BgmOn = reader.ReadBoolean();
        for (int16_t& key : e.Settings.Keys) key = reader.ReadInt16();
        e.Settings.StartupGame = reader.ReadText();
    } catch (const std::exception&) {
        // The first missing or unreadable item ends the reading; the rest keep their defaults.
    }
}

bool ReadSettings(state::Engine& e) {
    std::ifstream in(SettingsPath(e), std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ReadSettingsText(e, std::move(text));
    return true;
}

void WriteSettings(state::Engine& e) {
    // A first run has no system directory yet.
    if (::mkdir(e.Paths.SystemDir.c_str(), 0777) != 0 && errno != EEXIST) return;

    // The new content goes to a temporary file that replaces config.dat only once it is complete
    // and on disk, so a crash or a full disk leaves the previous settings in place.
    const std::string target = SettingsPath(e);
    const std::string temp = target + ".new." + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    bool ok = WriteAll(fd, SettingsText(e)) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return;
    }
    // Make the rename itself durable.
    int dirFd = ::open(e.Paths.SystemDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace lf::shell
