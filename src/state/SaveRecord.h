// The save record: ten tagged values, as the save file holds them.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "state/Constants.h"

namespace lf::state {

// Type tags of the elements (the OLE Automation variant codes).
constexpr int16_t TagInt16 = 2;
constexpr int16_t TagInt32 = 3;
constexpr int16_t TagFloat = 4;
constexpr int16_t TagDouble = 5;
constexpr int16_t TagText = 8;
constexpr int16_t TagBool = 11;
constexpr int16_t TagByte = 17;

struct TaggedValue {
    int16_t Tag = 0;
    double Number = 0;  // every numeric tag, and a Boolean as -1 / 0
    std::string Text;   // tag 8, bytes in the ANSI code page
};

using SaveRecord = std::array<TaggedValue, SaveElementCount>;

}  // namespace lf::state
