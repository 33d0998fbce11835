#pragma once
// The engine's random source: integers in [min, max), floats in [min, max], points in a circle.
// Seeded from the system by default; Seed pins the sequence (tests, replays). Main thread only.
#include <cstdint>
#include <random>

#include "engine/Math.h"

namespace Engine {

class Random {
public:
    Random() : engine_(std::random_device{}()) {}
    explicit Random(std::uint32_t seed) : engine_(seed) {}

    void Seed(std::uint32_t seed) { engine_.seed(seed); }
    // An integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // A float in [min, max].
    float Range(float min, float max);
    // A float in [0, 1].
    float value();
    // A point in the unit disc, uniformly.
    Vec2 insideUnitCircle();
    std::mt19937& engine() { return engine_; }

private:
    std::mt19937 engine_;
};

}  // namespace Engine
