#include "menus/TitleFrame.h"

// Placeholder until this unit is built.
namespace lf::menus { void TitleFrame(state::Engine&) {} }
