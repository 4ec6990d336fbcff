#include "save/SaveFile.h"

// Placeholder until this unit is built.
namespace lf::save { std::string SavePath(const state::Engine&) { return {}; } bool SaveExists(const state::Engine&) { return false; } std::string ScrambleText(state::Engine&, const std::string& t) { return t; } std::string MakeCheckString(const state::Engine&, long long, long long, long long) { return {}; } void WriteSave(state::Engine&) {} bool ReadSave(state::Engine&) { return false; } void DeleteSave(state::Engine&) {} }
