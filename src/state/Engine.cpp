/*
 * Builds the failure MapCell raises for a cell outside the grid, apart from the inline lookup that
 * runs many times a frame.
 */
#include "state/Engine.h"

#include <string>

#include "state/Checked.h"

namespace lf::state {

void ThrowOutsideGrid(const State& s, long long row, long long col) {
    throw Failure("cell outside the grid: row " + std::to_string(row) + ", column " + std::to_string(col) +
                  " (the grid has " + std::to_string(s.Game.Rows()) + " rows, " + std::to_string(s.Game.Columns()) +
                  " columns)");
}

}  // namespace lf::state
