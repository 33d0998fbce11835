/*
 * Polls a condition by ticking the loop on the calling thread; the condition is checked first, so
 * one that already holds succeeds without a tick.
 */
#include "TestSupport.h"

#include <chrono>
#include <thread>

namespace OnlineTest {

bool WaitUntil(Core::Loop& loop, const std::function<bool()>& done, double seconds, double frameStep) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        loop.Tick(frameStep);
    }
    return true;
}

}  // namespace OnlineTest
