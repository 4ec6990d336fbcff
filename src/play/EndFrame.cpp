#include "play/EndFrame.h"

// Placeholder until this unit is built.
namespace lf::play { void EndFrame(state::Engine&) {} }
