// The save slot of the loaded game.
#pragma once
#include <cstdint>
#include <string>

#include "state/Engine.h"

namespace lf::save {

// The integrity test's constants, shared by the writer and the reader. With a base and cut of 0 the
// check row r = round(u * MapLastRow), u in [0, 1), lies in 0..MapLastRow for every map (MapLastRow >= 0).
constexpr int16_t ScrambleOffset = 1;
constexpr int16_t CheckRowBase = 0;
constexpr int16_t CheckRowCut = 0;
constexpr int16_t CheckCellThreshold = 0;

// Native (UTF-8) path of the save file inside e.Paths.SystemDir.
std::string SavePath(const state::Engine& e);
bool SaveExists(const state::Engine& e);
std::string ScrambleText(state::Engine& e, const std::string& text);
std::string MakeCheckString(const state::Engine& e, long long row, long long x, long long y);
void WriteSave(state::Engine& e);
bool ReadSave(state::Engine& e);
void DeleteSave(state::Engine& e);

}  // namespace lf::save
