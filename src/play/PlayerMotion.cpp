#include "play/PlayerMotion.h"

// Placeholder until this unit is built.
namespace lf::play { int16_t CellAt(const state::Engine&, int, int) { return 0; } void MovePlayer(state::Engine&, bool) {} }
