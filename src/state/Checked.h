// Checked stores: every store into a 16-bit (or byte) field goes through To16 / ToByte, which throw
// Failure for a value that does not fit.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "state/Failure.h"

namespace lf::state {

inline int16_t To16(long long value) {
    if (value < INT16_MIN || value > INT16_MAX)
        throw Failure("overflow: " + std::to_string(value) + " does not fit 16 bits");
    return static_cast<int16_t>(value);
}

inline uint8_t ToByte(long long value) {
    if (value < 0 || value > 255) throw Failure("overflow: " + std::to_string(value) + " does not fit a byte");
    return static_cast<uint8_t>(value);
}

inline int32_t To32(long long value) {
    if (value < INT32_MIN || value > INT32_MAX)
        throw Failure("overflow: " + std::to_string(value) + " does not fit 32 bits");
    return static_cast<int32_t>(value);
}

// Nearest whole number, halves to the even neighbour.
inline double RoundHalfEven(double value) {
    double floorValue = std::floor(value);
    double diff = value - floorValue;
    if (diff > 0.5) return floorValue + 1.0;
    if (diff < 0.5) return floorValue;
    return std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
}

// A real number stored into a 16-bit field: rounded half to even, then range-checked.
inline int16_t Round16(double value) {
    double rounded = std::isfinite(value) ? RoundHalfEven(value) : value;
    if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", value);
        throw Failure(std::string("overflow: ") + text + " rounded does not fit 16 bits");
    }
    return static_cast<int16_t>(rounded);
}

}  // namespace lf::state
