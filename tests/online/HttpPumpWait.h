#pragma once
// Waiting in tests that talk HTTP and TCP to servers on other threads: pumps the HTTP service and
// the loop in short frames until done or the bounded total has passed. A frame waits at most 1 ms
// for HTTP activity (TCP messages do not wake it) and moves the manual clock by 1/60 s.
#include <chrono>
#include <functional>

#include "core/Loop.h"
#include "io/Http.h"

namespace OnlineTest {

inline bool WaitPumping(Core::Loop& loop, Io::CurlHttpService& http, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        http.WaitForActivity(1);
        loop.Tick(1.0 / 60.0);
    }
    return true;
}

}  // namespace OnlineTest
