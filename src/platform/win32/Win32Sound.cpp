/*
 * Plays sounds by turning each action into an MCI command string and sending it through Mci. Load
 * recognises the file type from its first bytes, opens the file under an alias and asks its
 * length; Act then addresses that alias. The set of opened aliases ties these together: it refuses
 * a second load of an alias, and it tells the destructor whether anything needs closing. Volume
 * goes around MCI, straight to the output devices.
 */
#include "platform/win32/Win32Sound.h"

#include <windows.h>
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

#include <algorithm>
#include <cwchar>

#include "core/CodePage.h"
#include "core/Volume.h"
#include "platform/win32/WideText.h"

namespace lf::platform {

namespace {

// MCI takes Windows' separators in an element name.
std::wstring BackslashPath(const std::string& nativePath) {
    std::wstring path = WideFromUtf8(nativePath);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

std::wstring ShortPath(const std::wstring& path) {
    // Asked without a buffer, the call returns the size with the terminating null; the second call
    // returns the length without it. A second result not below the size means the path no longer
    // fits, and the empty string tells the caller there is no short form.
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

}  // namespace

std::string MciDeviceTypeOf(const std::string& head) {
    // A RIFF file has its form type at bytes 8 to 11, after the tag and a four-byte size, so fewer
    // than 12 bytes cannot be told apart. A standard MIDI file needs only its first four bytes.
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
            // The quotes keep a path with spaces one word. A wave file gives: open "C:\my
            // sounds\a.wav" type waveaudio alias a. Without a device type the "type" part is left
            // out, and MCI chooses by the file's name.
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

Win32Sound::~Win32Sound() {
    // One command closes every alias, and a player that opened nothing sends none.
    if (!opened_.empty()) Mci(L"close all");
}

bool Win32Sound::Mci(const std::wstring& text, std::wstring* reply) {
    // Zeroed, and passed as one character shorter than it is, so the reply is a terminated string,
    // empty when MCI writes nothing.
    wchar_t buffer[256] = {};
    const MCIERROR error = ::mciSendStringW(text.c_str(), buffer, 255, nullptr);
    if (reply) *reply = buffer;
    return error == 0;
}

bool Win32Sound::Send(core::SoundVerb verb, const std::string& alias, bool fromStart) {
    // The file stays empty because the verbs sent this way need only the alias; an open is built
    // in Load.
    return Mci(MciCommandText(core::SoundCommand{.verb = verb, .alias = alias, .file = {}, .fromStart = fromStart}));
}

void Win32Sound::SetVolume(int level) {
    const DWORD channel = static_cast<DWORD>(core::ScaledVolume(level, 0xFFFF));
    // The low word is the left channel and the high word the right, so 0x8000 becomes 0x80008000
    // and both sides are equally loud.
    const DWORD both = channel | channel << 16;
    for (UINT id = 0; id < ::waveOutGetNumDevs(); ++id)
        ::waveOutSetVolume(reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(id)), both);
    for (UINT id = 0; id < ::midiOutGetNumDevs(); ++id)
        ::midiOutSetVolume(reinterpret_cast<HMIDIOUT>(static_cast<UINT_PTR>(id)), both);
}

std::optional<int64_t> Win32Sound::LengthMs(const std::string& alias) {
    const std::wstring name = WideAlias(alias);
    std::wstring reply;
    // The length comes in the device's current time format, so milliseconds must be set first; if
    // that fails, the length is not asked.
    if (!Mci(L"set " + name + L" time format milliseconds") || !Mci(L"status " + name + L" length", &reply))
        return std::nullopt;
    wchar_t* end = nullptr;
    const long long ms = std::wcstoll(reply.c_str(), &end, 10);
    // No digits at all, or a negative number, counts as unknown; "1500" gives 1500, and "0" is a
    // valid length.
    if (end == reply.c_str() || ms < 0) return std::nullopt;
    return ms;
}

core::SoundPlayer::LoadResult Win32Sound::Load(const std::string& alias, const core::SoundFile& file) {
    // An alias already open is reported as not loaded and its sound is left alone; it must be
    // unloaded before the name can be used again.
    if (opened_.count(alias)) return {};
    const std::string type = MciDeviceTypeOf(file.bytes.substr(0, 12));
    // MCI opens an alias even for a device type with no output behind it (Wine does): nothing
    // would be heard.
    if (needsOutput_ &&
        ((type == "waveaudio" && ::waveOutGetNumDevs() == 0) || (type == "sequencer" && ::midiOutGetNumDevs() == 0)))
        return {};
    const core::SoundCommand open{.verb = core::SoundVerb::Open, .alias = alias, .file = {}, .fromStart = false};
    bool opened = Mci(MciCommandText(open, file.path, type));
    if (!opened) {
        // A path MCI cannot take whole (too long, or beyond the characters it passes on).
        const std::wstring shortPath = ShortPath(BackslashPath(file.path));
        // The second try is made only when a short form exists and differs, since the same text
        // would just fail again.
        if (!shortPath.empty() && shortPath != BackslashPath(file.path))
            opened = Mci(MciCommandText(open, Utf8FromWide(shortPath), type));
    }
    if (!opened) return {};
    // Recorded only after a successful open, so a failed load can be tried again under the same
    // alias.
    opened_.insert(alias);
    // A sound whose length MCI cannot tell is still loaded, just without a length.
    return {.loaded = true, .lengthMs = LengthMs(alias)};
}

void Win32Sound::Act(core::SoundAction action, const std::string& alias) {
    switch (action) {
        case core::SoundAction::Unload:
            Send(core::SoundVerb::Close, alias);
            // Forgotten whatever MCI answered to the close, so the alias can be loaded again.
            opened_.erase(alias);
            return;
        case core::SoundAction::Start:
            Send(core::SoundVerb::Play, alias, true);
            return;
        case core::SoundAction::Pause:
            Send(core::SoundVerb::Pause, alias);
            return;
        case core::SoundAction::Resume:
            Send(core::SoundVerb::Resume, alias);
            return;
        case core::SoundAction::Halt:
            Send(core::SoundVerb::Stop, alias);
            // Stop leaves the position where it was; without the seek, a later Resume, which plays
            // without "from", would go on from the middle.
            Mci(L"seek " + WideAlias(alias) + L" to start");
            return;
    }
}

}  // namespace lf::platform
