// Any bytes read as the settings file (and as leapforge.ini): the reading never fails, and what it read is written so
// that it reads back the same (for a start-up game name without quotes or line ends, which the
// written form cannot hold).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/ProgramSettings.h"
#include "shell/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The same bytes as leapforge.ini: a level in range that its written form keeps.
    const lf::shell::ProgramSettings own =
        lf::shell::ParseProgramSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    if (own.volume < 0 || own.volume > lf::core::VolumeMax) std::abort();
    if (!(lf::shell::ParseProgramSettings(lf::shell::ProgramSettingsText(own)) == own)) std::abort();
    lf::state::Engine first;
    lf::shell::ReadSettingsText(first, std::string(reinterpret_cast<const char*>(data), size));
    const std::string written = lf::shell::SettingsText(first);
    if (written.size() < 2 || written.compare(written.size() - 2, 2, "\r\n") != 0) std::abort();
    if (first.Settings.StartupGame.find_first_of("\"\r\n") != std::string::npos) return 0;
    lf::state::Engine second;
    lf::shell::ReadSettingsText(second, written);
    if (lf::shell::SettingsText(second) != written) std::abort();
    return 0;
}
