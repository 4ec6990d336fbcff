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
// Builds the record and stores it, or hands it to e.BackgroundSaves. A failed store fails the frame
// (state::Failure); a background one fails the next call.
void WriteSave(state::Engine& e);
// Both first wait for the records handed to e.BackgroundSaves to be stored.
bool ReadSave(state::Engine& e);
void DeleteSave(state::Engine& e);
// The notice of a failed background store, once its failure is known (each turn asks).
void TellFailedBackgroundSave(state::Engine& e);
// Waits for every record handed over and tells a failure: the program never quits with one pending.
void FinishBackgroundSaves(state::Engine& e);

}  // namespace lf::save
