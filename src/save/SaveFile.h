// The save slot of the loaded game.
#pragma once
#include <string>

#include "state/Engine.h"

namespace lf::save {

std::string SavePath(const state::Engine& e);
bool SaveExists(const state::Engine& e);
std::string ScrambleText(state::Engine& e, const std::string& text);
std::string MakeCheckString(const state::Engine& e, long long row, long long x, long long y);
void WriteSave(state::Engine& e);
bool ReadSave(state::Engine& e);
void DeleteSave(state::Engine& e);

}  // namespace lf::save
