#include "shell/Settings.h"

// Placeholder until this unit is built.
namespace lf::shell { std::string SettingsPath(const state::Engine&) { return {}; } std::string SettingsText(const state::Engine&) { return {}; } bool ReadSettings(state::Engine&) { return false; } void WriteSettings(state::Engine&) {} }
