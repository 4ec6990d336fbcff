#include "platform/win32/Win32Sound.h"

#include <windows.h>
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/CodePage.h"
#include "core/FileNames.h"
#include "core/SoundLength.h"
#include "core/SoundModel.h"
#include "core/Volume.h"
#include "platform/win32/WideText.h"

namespace lf::platform {

namespace {

std::string FileHead(const std::string& nativePath) {
    std::ifstream in(std::filesystem::path(WideFromUtf8(nativePath)), std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof head);
    return std::string(head, static_cast<size_t>(in.gcount()));
}

// MCI takes Windows' separators in an element name.
std::wstring BackslashPath(const std::string& nativePath) {
    std::wstring path = WideFromUtf8(nativePath);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

std::wstring ShortPath(const std::wstring& path) {
    const DWORD size = ::GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::wstring shortPath(size, L'\0');
    const DWORD written = ::GetShortPathNameW(path.c_str(), shortPath.data(), size);
    if (written == 0 || written >= size) return {};
    shortPath.resize(written);
    return shortPath;
}

// Aliases are code-page bytes (folded to lower case by the parser).
std::wstring WideAlias(const std::string& alias) { return WideFromUtf8(core::AnsiToUtf8(alias)); }

bool Starts(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string MciDeviceTypeOf(const std::string& head) {
    if (head.size() >= 12 && head.compare(0, 4, "RIFF") == 0) {
        if (head.compare(8, 4, "WAVE") == 0) return "waveaudio";
        if (head.compare(8, 4, "RMID") == 0) return "sequencer";
    }
    if (head.compare(0, 4, "MThd") == 0) return "sequencer";
    return {};
}

std::wstring MciCommandText(const core::SoundCommand& command, const std::string& nativePath,
                            const std::string& deviceType) {
    const std::wstring alias = WideAlias(command.alias);
    switch (command.verb) {
        case core::SoundVerb::Invalid:
            return {};
        case core::SoundVerb::Open: {
            std::wstring text = L"open \"" + BackslashPath(nativePath) + L"\"";
            if (!deviceType.empty()) text += L" type " + WideFromUtf8(deviceType);
            return text + L" alias " + alias;
        }
        case core::SoundVerb::Close:
            return L"close " + alias;
        case core::SoundVerb::CloseAll:
            return L"close all";
        case core::SoundVerb::Play:
            return L"play " + alias + (command.fromStart ? L" from 0" : L"");
        case core::SoundVerb::Pause:
            return L"pause " + alias;
        case core::SoundVerb::Resume:
            // The sequencer has no resume; a play without "from" continues on every device.
            return L"play " + alias;
        case core::SoundVerb::Stop:
            return L"stop " + alias;
        case core::SoundVerb::StatusMode:
            return L"status " + alias + L" mode";
    }
    return {};
}

bool SystemHasSoundOutput() { return ::waveOutGetNumDevs() > 0 || ::midiOutGetNumDevs() > 0; }

Win32Sound::Win32Sound(Clock& clock, FileSystem& files, bool useMci)
    : files_(files), device_(useMci), silent_(std::make_unique<core::SoundModel>(clock, files)) {}

Win32Sound::~Win32Sound() {
    if (device_ && !aliases_.empty()) Mci(L"close all");
}

bool Win32Sound::Mci(const std::wstring& text, std::wstring* reply) {
    wchar_t buffer[256] = {};
    const MCIERROR error = ::mciSendStringW(text.c_str(), buffer, 255, nullptr);
    if (reply) *reply = buffer;
    return error == 0;
}

void Win32Sound::SetVolume(int level) {
    const DWORD channel = static_cast<DWORD>(core::ScaledVolume(level, 0xFFFF));
    const DWORD both = channel | channel << 16;
    for (UINT id = 0; id < ::waveOutGetNumDevs(); ++id)
        ::waveOutSetVolume(reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(id)), both);
    for (UINT id = 0; id < ::midiOutGetNumDevs(); ++id)
        ::midiOutSetVolume(reinterpret_cast<HMIDIOUT>(static_cast<UINT_PTR>(id)), both);
}

void Win32Sound::Open(const core::SoundCommand& command, const std::string& text) {
    if (aliases_.count(command.alias)) return;  // an open alias keeps its earlier file
    const std::string path = core::ResolveNativePath(files_, command.file);
    // A FIFO or a device would keep MCI waiting; such a file binds nothing.
    if (files_.KindOf(path) != FileKind::File) return;
    const std::string type = MciDeviceTypeOf(FileHead(path));
    // MCI opens an alias even for a device type with no output behind it (Wine does), and such an
    // alias would answer "stopped" at once: it is timed instead.
    const bool noOutput =
        (type == "waveaudio" && ::waveOutGetNumDevs() == 0) || (type == "sequencer" && ::midiOutGetNumDevs() == 0);
    bool opened = !noOutput && Mci(MciCommandText(command, path, type));
    if (!opened && !noOutput) {
        // A path MCI cannot take whole (too long, or beyond the characters it passes on).
        const std::wstring shortPath = ShortPath(BackslashPath(path));
        if (!shortPath.empty() && shortPath != BackslashPath(path))
            opened = Mci(MciCommandText(command, Utf8FromWide(shortPath), type));
    }
    if (opened) {
        aliases_[command.alias] = Alias{};
        return;
    }
    silent_->Send(text);
    if (silent_->IsBound(command.alias)) aliases_[command.alias] = Alias{.timedOnly = true};
}

const char* Win32Sound::Status(const core::SoundCommand& command, Alias& alias) {
    std::wstring reply;
    core::SoundCommand status = command;
    status.verb = core::SoundVerb::StatusMode;
    Mci(MciCommandText(status), &reply);
    if (Starts(reply, L"playing")) {
        alias.paused = false;
        return core::StatusPlaying;
    }
    // The sequencer may answer "stopped" while paused; its position is kept all the same.
    if (alias.paused && (Starts(reply, L"paused") || Starts(reply, L"stopped"))) return core::StatusPaused;
    alias.paused = false;
    return core::StatusStopped;
}

void Win32Sound::Play(const core::SoundCommand& command, Alias& alias) {
    if (!command.fromStart) {
        const char* status = Status(command, alias);
        if (status == core::StatusPaused) return Resume(command, alias);
        if (status == core::StatusPlaying) return;
        // Continuing a sound that ran to its end plays nothing.
        if (alias.playedSinceRewind) return;
    }
    alias.paused = false;
    alias.playedSinceRewind = true;
    core::SoundCommand fromStart = command;
    fromStart.fromStart = true;
    Mci(MciCommandText(fromStart));
}

void Win32Sound::Pause(const core::SoundCommand& command, Alias& alias) {
    if (Status(command, alias) != core::StatusPlaying) return;
    if (Mci(MciCommandText(command))) alias.paused = true;
}

void Win32Sound::Resume(const core::SoundCommand& command, Alias& alias) {
    if (Status(command, alias) != core::StatusPaused) return;
    core::SoundCommand resume = command;
    resume.verb = core::SoundVerb::Resume;
    alias.paused = false;
    Mci(MciCommandText(resume));
}

void Win32Sound::Stop(const core::SoundCommand& command, Alias& alias) {
    alias.paused = false;
    alias.playedSinceRewind = false;
    Mci(MciCommandText(command));
    Mci(L"seek " + WideAlias(command.alias) + L" to start");
}

std::string Win32Sound::Send(const std::string& text) {
    if (!device_) return silent_->Send(text);
    const core::SoundCommand command = core::ParseSoundCommand(text);
    switch (command.verb) {
        case core::SoundVerb::Invalid:
            return {};
        case core::SoundVerb::Open:
            Open(command, text);
            return {};
        case core::SoundVerb::CloseAll:
            if (!aliases_.empty()) Mci(MciCommandText(command));
            silent_->Send(text);
            aliases_.clear();
            return {};
        default:
            break;
    }
    auto found = aliases_.find(command.alias);
    if (found == aliases_.end()) return {};
    Alias& alias = found->second;
    if (alias.timedOnly) {
        std::string reply = silent_->Send(text);
        if (command.verb == core::SoundVerb::Close) aliases_.erase(found);
        return reply;
    }
    switch (command.verb) {
        case core::SoundVerb::Close:
            Mci(MciCommandText(command));
            aliases_.erase(found);
            break;
        case core::SoundVerb::Play:
            Play(command, alias);
            break;
        case core::SoundVerb::Pause:
            Pause(command, alias);
            break;
        case core::SoundVerb::Resume:
            Resume(command, alias);
            break;
        case core::SoundVerb::Stop:
            Stop(command, alias);
            break;
        case core::SoundVerb::StatusMode:
            return Status(command, alias);
        default:
            break;
    }
    return {};
}

}  // namespace lf::platform
