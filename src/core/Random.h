// The program's uniform generator on [0, 1), seeded once.
#pragma once
#include <cstdint>
#include <random>

#include "platform/Services.h"

namespace lf::core {

class SeededRandom : public platform::Random {
public:
    explicit SeededRandom(uint64_t seed) : engine_(seed) {}
    double Next() override {
        // 53 random bits: never 1.0.
        return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace lf::core
