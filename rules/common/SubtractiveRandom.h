#pragma once
// Knuth's subtractive generator (the ran3 form of Numerical Recipes) with exact 32-bit wrap-around:
// a stored seed replays every deal only if this is reproduced bit for bit.
#include <array>
#include <cstdint>

namespace Game::Common {

class SubtractiveRandom {
public:
    explicit SubtractiveRandom(std::int32_t seed);
    SubtractiveRandom();  // seeded from the process's entropy source

    std::int32_t Next();
    std::int32_t Next(std::int32_t maxValue);                         // [0, maxValue)
    std::int32_t Next(std::int32_t minValue, std::int32_t maxValue);  // [minValue, maxValue)
    double Sample();

    static std::int32_t EntropySeed();

private:
    std::int32_t InternalSample();
    double LargeRangeSample();

    std::array<std::int32_t, 56> ma_{};
    int inext_ = 0;
    int inextp_ = 21;
};

}  // namespace Game::Common
