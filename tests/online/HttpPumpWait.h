#pragma once
// Waiting in tests that talk HTTP and TCP to servers on other threads: pumps the HTTP service and
// the loop in short frames until done or the bounded total has passed.
#include <chrono>
#include <functional>

#include "core/Loop.h"
#include "io/Http.h"

namespace OnlineTest {

inline bool WaitPumping(Core::Loop& loop, Io::CurlHttpService& http, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        http.WaitForActivity(2);
        loop.Tick(1.0 / 60.0);
    }
    return true;
}

}  // namespace OnlineTest
