// system/leapforge.ini: the player's own settings, beside config.dat (whose format stays as it is).
//
//     ; Leapforge's own settings (the game's switches and keys are in config.dat)
//     [sound]
//     volume=10
//
// Reading takes any bytes: lines end with LF (a CR before it is dropped), blanks around names and
// values are ignored, lines starting with ';' or '#' are comments, unknown sections and names are
// passed over, and a value that is not a whole number in its range leaves the default.
#pragma once
#include <string>
#include <string_view>

#include "core/Volume.h"
#include "platform/Files.h"

namespace lf::shell {

inline constexpr const char* ProgramSettingsName = "leapforge.ini";

struct ProgramSettings {
    int volume = core::VolumeMax;  // 0..VolumeMax
    bool operator==(const ProgramSettings&) const = default;
};

ProgramSettings ParseProgramSettings(std::string_view text);
std::string ProgramSettingsText(const ProgramSettings& settings);
// The defaults when the file is missing or unreadable.
ProgramSettings ReadProgramSettings(platform::FileSystem& files, const std::string& systemDir);
// Creates the system directory when missing and replaces the file as a whole; false on failure.
bool WriteProgramSettings(platform::FileSystem& files, const std::string& systemDir, const ProgramSettings& settings);

}  // namespace lf::shell
