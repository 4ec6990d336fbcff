#include "menus/OptionFrame.h"

// Placeholder until this unit is built.
namespace lf::menus { void OptionFrame(state::Engine&) {} }
