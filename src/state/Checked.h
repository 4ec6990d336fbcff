// The failure rule of the frame loop: a failing step throws FrameFailure, the loop catches it.
// Every store into a 16-bit (or byte) field goes through To16 / ToByte.
#pragma once
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace lf::state {

struct FrameFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline int16_t To16(long long value) {
    if (value < INT16_MIN || value > INT16_MAX)
        throw FrameFailure("overflow: " + std::to_string(value) + " does not fit 16 bits");
    return static_cast<int16_t>(value);
}

inline uint8_t ToByte(long long value) {
    if (value < 0 || value > 255)
        throw FrameFailure("overflow: " + std::to_string(value) + " does not fit a byte");
    return static_cast<uint8_t>(value);
}

inline int32_t To32(long long value) {
    if (value < INT32_MIN || value > INT32_MAX)
        throw FrameFailure("overflow: " + std::to_string(value) + " does not fit 32 bits");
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
    if (!std::isfinite(value)) throw FrameFailure("overflow: not a finite number");
    double rounded = RoundHalfEven(value);
    if (rounded < INT16_MIN || rounded > INT16_MAX) throw FrameFailure("overflow: rounded value does not fit 16 bits");
    return static_cast<int16_t>(rounded);
}

}  // namespace lf::state
