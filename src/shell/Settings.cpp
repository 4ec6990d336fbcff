#include "shell/Settings.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "core/CodePage.h"
#include "core/FileBounds.h"
#include "core/NativePath.h"
#include "engine/WriteNotice.h"
#include "game/ItemReader.h"

namespace lf::shell {

namespace {

const char* SwitchText(bool on) { return on ? "#TRUE#" : "#FALSE#"; }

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

std::string NativeStartupGame(const std::string& stored) {
    if (core::IsUtf8(stored) && !core::FitsCodePage(stored)) return stored;
    return core::AnsiToUtf8(stored);
}

bool ReadSettings(state::Engine& e) {
    std::optional<std::string> text =
        platform::RequireFiles(e.io).ReadFileUpTo(SettingsPath(e), core::MaxSettingsBytes);
    if (!text) return false;
    ReadSettingsText(e, std::move(*text));
    return true;
}

bool WriteSettings(state::Engine& e) {
    platform::FileSystem& files = platform::RequireFiles(e.io);
    const std::string path = SettingsPath(e);
    // A crash or a full disk leaves the previous settings in place; the player is told once.
    auto failed = [&](const std::string& reason) {
        engine::TellFailedWrite(e, engine::WrittenFile::Settings, path, reason);
        return false;
    };
    // A first run has no system directory yet; only the directory itself is made, not its parents.
    if (files.KindOf(e.Paths.SystemDir) != platform::FileKind::Directory) {
        std::string dir = e.Paths.SystemDir;
        while (dir.size() > 1 && (dir.back() == '/' || dir.back() == std::filesystem::path::preferred_separator))
            dir.pop_back();
        const std::string parent = core::Utf8FromPath(core::PathFromUtf8(dir).parent_path());
        const platform::FileKind parentKind = parent.empty() ? platform::FileKind::Directory : files.KindOf(parent);
        if (parentKind != platform::FileKind::Directory)
            return failed(
                std::generic_category().message(parentKind == platform::FileKind::Missing ? ENOENT : ENOTDIR));
        if (!files.CreateDirectories(e.Paths.SystemDir)) return failed(files.LastError());
    }
    if (!files.ReplaceFile(path, SettingsText(e))) return failed(files.LastError());
    return true;
}

}  // namespace lf::shell
