// The Windows program: the Win32 window, wide file calls, the console's quit requests, and the
// user's folders from the environment.
#include <cstdlib>
#include <optional>
#include <string>

#include "app/ProgramStart.h"
#include "platform/QuitSignals.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Program.h"

namespace {

// Read wide, so a user name beyond the ANSI code page survives.
std::optional<std::string> Environment(const wchar_t* name) {
    const wchar_t* value = ::_wgetenv(name);
    return value ? std::optional<std::string>(lf::platform::Utf8FromWide(value)) : std::nullopt;
}

}  // namespace

int main() {
    lf::platform::ConnectStandardStreams();
    lf::platform::WriteStandardStreamsAsBytes();
    lf::app::ProgramPlatform platform;
    platform.arguments = lf::platform::Utf8Arguments();
    platform.programDir = lf::platform::ProgramDirectory();
    platform.workingDir = lf::platform::WorkingDirectory();
    // Where per-user data lives, in the place XDG_DATA_HOME has elsewhere.
    platform.dataHome = Environment(L"LOCALAPPDATA");
    platform.home = Environment(L"USERPROFILE");
    platform.pathStyle = lf::shell::PathStyle::Windows;
    platform.makeWindowBackend = lf::platform::MakeWin32Backend;
    platform.backgroundSaves = true;
    platform.catchQuitSignals = lf::platform::CatchQuitSignals;
    platform.takeQuitSignal = lf::platform::TakeQuitSignal;
    return lf::app::RunProgram(platform);
}
