// Any bytes as a sound file, as the headless backend measures it: never a crash, and what a caller
// plays is a length it can count down (playable means ms >= 0; an empty file is never playable).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/SoundLength.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const lf::core::SoundLength length = lf::core::SoundLengthOf(bytes);
    if (length.playable && length.ms < 0) std::abort();
    if (bytes.empty() && length.playable) std::abort();
    return 0;
}
