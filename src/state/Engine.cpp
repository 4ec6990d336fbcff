#include "state/Engine.h"

#include "state/Checked.h"

namespace lf::state {

int16_t MapCell(const State& s, long long row, long long col) {
    if (row < 0 || col < 0 || row > s.Game.MapLastRow || col > s.Game.MapLastCol)
        throw FrameFailure("cell outside the grid");
    return s.Game.MapData[static_cast<size_t>(row) * static_cast<size_t>(s.Game.Columns()) + static_cast<size_t>(col)];
}

}  // namespace lf::state
