#include "state/Engine.h"

#include <string>

#include "state/Checked.h"

namespace lf::state {

int16_t MapCell(const State& s, long long row, long long col) {
    if (row < 0 || col < 0 || row > s.Game.MapLastRow || col > s.Game.MapLastCol)
        throw Failure("cell outside the grid: row " + std::to_string(row) + ", column " + std::to_string(col) +
                      " (the grid has " + std::to_string(s.Game.Rows()) + " rows, " + std::to_string(s.Game.Columns()) +
                      " columns)");
    return s.Game.MapData[static_cast<size_t>(row) * static_cast<size_t>(s.Game.Columns()) + static_cast<size_t>(col)];
}

}  // namespace lf::state
