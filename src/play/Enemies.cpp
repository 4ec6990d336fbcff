#include "play/Enemies.h"

// Placeholder until this unit is built.
namespace lf::play { void MoveBouncers(state::Engine&, bool) {} void MoveWalkers(state::Engine&, bool) {} }
