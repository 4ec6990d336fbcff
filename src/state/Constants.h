// Fixed values shared by every subsystem: cell values, table sizes.
#pragma once
#include <cstdint>

#include "state/Version.h"  // ProgramVersion, ProgramTitle

namespace lf::state {

constexpr int16_t CellEmpty = 0;
constexpr int16_t CellStart = 1;
constexpr int16_t CellWall = 2;
constexpr int16_t CellHazard = 3;
constexpr int16_t CellBouncer = 4;
constexpr int16_t CellWalker = 5;
constexpr int16_t CellGoal = 6;

constexpr int BouncerCapacity = 50;
constexpr int WalkerCapacity = 100;
constexpr int KeyWaitSize = 257;
constexpr int ColorCount = 7;
constexpr int SkinRectCount = 17;
constexpr int SaveElementCount = 10;

constexpr int ScreenSize = 224;
constexpr int CellSize = 32;
constexpr int MaxMapColumns = 1023;

constexpr const char* ProgramName = "Leapforge";

// Colour values: red in bits 0-7, green 8-15, blue 16-23.
constexpr uint32_t RGB(uint32_t r, uint32_t g, uint32_t b) { return r + 256 * g + 65536 * b; }

}  // namespace lf::state
