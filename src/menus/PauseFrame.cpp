#include "menus/PauseFrame.h"

// Placeholder until this unit is built.
namespace lf::menus { void PauseFrame(state::Engine&) {} }
