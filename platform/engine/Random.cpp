/*
 * Turns raw 32-bit Mersenne Twister draws into ranged integers, floats and disc points with its
 * own arithmetic.
 */
#include "engine/Random.h"

#include <cmath>

namespace Engine {

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The 64-bit subtraction holds spans wider than int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Multiply-shift keeps the result the same on every standard library.
    const std::uint64_t r = (static_cast<std::uint64_t>(engine_()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(r));
}

// 24 bits fit a float exactly, and the largest draw gives exactly 1.
float Random::value() { return static_cast<float>(engine_() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vec2 Random::insideUnitCircle() {
    const float angle = value() * 2 * kPi;
    // The square root evens out the density: a quarter of the draws land within half the radius.
    const float radius = std::sqrt(value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

}  // namespace Engine
