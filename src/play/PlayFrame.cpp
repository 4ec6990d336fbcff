#include "play/PlayFrame.h"

// Placeholder until this unit is built.
namespace lf::play { void PlayFrame(state::Engine&) {} }
