#pragma once
// How window and loopback tests wait: on a condition, bounded by one generous limit of real time.
// A wait ends as soon as its condition holds, so only a failing run ever waits the limit out.
#include <chrono>
#include <functional>
#include <thread>

namespace TestSupport {

// The longest one wait lasts, in seconds of real time. Long, because a sanitized build on a machine
// loaded by other builds can take minutes for what takes a second alone.
inline constexpr double kPatience = 600;

// Runs `step` until `done` holds; false when `seconds` of real time passed first.
inline bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done, double seconds = kPatience) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
    }
    return true;
}

// Polls `done` every few milliseconds of real time (for work on other threads or processes).
inline bool PollUntil(const std::function<bool()>& done, double seconds = kPatience) {
    return StepUntil([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }, done, seconds);
}

}  // namespace TestSupport
