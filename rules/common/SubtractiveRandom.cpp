/*
 * Fills a 55-entry table from the seed, then produces each number by subtracting two table entries
 * and writing the result back. The public methods scale that number to the requested range. Every
 * draw advances the shared state, so both the order and the number of calls shape the sequence.
 */
#include "rules/common/SubtractiveRandom.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace Game::Common {

namespace {
constexpr std::int32_t MBIG = 2147483647;
constexpr std::int32_t MSEED = 161803398;

// Signed 32-bit arithmetic that wraps instead of overflowing.
std::int32_t Sub(std::int32_t a, std::int32_t b) {
    // Unsigned subtraction wraps by definition, while signed overflow would be undefined
    // behaviour.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t Add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
}  // namespace

SubtractiveRandom::SubtractiveRandom(std::int32_t seed) {
    // std::abs cannot represent the result for INT32_MIN, so it is replaced by MBIG. A seed and
    // its negative give the same sequence.
    const std::int32_t subtraction = seed == INT32_MIN ? MBIG : std::abs(seed);
    std::int32_t mj = Sub(MSEED, subtraction);
    ma_[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so slots 1 to 54 are each filled once, in the order 21, 42, 8
        // and so on. Slot 0 stays unused.
        const int ii = (21 * i) % 55;
        ma_[ii] = mk;
        mk = Sub(mj, mk);
        if (mk < 0) mk = Add(mk, MBIG);
        mj = ma_[ii];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            // Updates in place, so later entries already use changed ones and the loop order
            // matters.
            ma_[i] = Sub(ma_[i], ma_[1 + (i + 30) % 55]);
            if (ma_[i] < 0) ma_[i] = Add(ma_[i], MBIG);
        }
    }
    inext_ = 0;
    inextp_ = 21;
}

SubtractiveRandom::SubtractiveRandom() : SubtractiveRandom(EntropySeed()) {}

std::int32_t SubtractiveRandom::EntropySeed() {
    static thread_local std::random_device device;
    return static_cast<std::int32_t>(device());
}

std::int32_t SubtractiveRandom::InternalSample() {
    if (++inext_ >= 56) inext_ = 1;
    if (++inextp_ >= 56) inextp_ = 1;
    std::int32_t r = Sub(ma_[inext_], ma_[inextp_]);
    // Keeps the result below MBIG, and with it Sample() below 1.
    if (r == MBIG) --r;
    if (r < 0) r = Add(r, MBIG);
    ma_[inext_] = r;
    return r;
}

double SubtractiveRandom::Sample() { return InternalSample() * (1.0 / MBIG); }

double SubtractiveRandom::LargeRangeSample() {
    std::int32_t a = InternalSample();
    // Takes a second draw for the sign, so a wide range uses up two numbers of the sequence
    // instead of one.
    const bool negate = InternalSample() % 2 == 0;
    if (negate) a = -a;
    double d = a;
    d += 2147483646.0;
    d /= 4294967293.0;
    return d;
}

std::int32_t SubtractiveRandom::Next() { return InternalSample(); }

std::int32_t SubtractiveRandom::Next(std::int32_t maxValue) {
    if (maxValue < 0) throw std::out_of_range("maxValue must be non-negative");
    // Truncation keeps maxValue out of reach: a sample of 0.6 with maxValue 4 gives 2. A maxValue
    // of 0 returns 0 but still consumes a draw.
    return static_cast<std::int32_t>(Sample() * maxValue);
}

std::int32_t SubtractiveRandom::Next(std::int32_t minValue, std::int32_t maxValue) {
    if (minValue > maxValue) throw std::out_of_range("minValue must not exceed maxValue");
    // Computed in 64 bits because the span between two 32-bit bounds can reach 4294967295.
    const std::int64_t range = static_cast<std::int64_t>(maxValue) - minValue;
    if (range <= MBIG) return static_cast<std::int32_t>(Sample() * static_cast<double>(range)) + minValue;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(LargeRangeSample() * static_cast<double>(range)) + minValue);
}

}  // namespace Game::Common
