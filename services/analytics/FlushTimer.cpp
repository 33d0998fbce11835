/*
 * Implements a timer with its own thread and one driven by hand. Both run the callback with their
 * mutex released, so a tick may call back into the timer. In the threaded one a single condition
 * variable serves both the sleeping thread and WaitForTicks, and each side's predicate sorts out
 * the wake-ups.
 */
#include "services/analytics/FlushTimer.h"

#include <chrono>

namespace Services {

void ThreadFlushTimer::Start(double periodSeconds, std::function<void()> tick) {
    Stop();
    std::lock_guard lock(mutex_);
    stopping_ = false;
    // A period of zero or less becomes 1 ms, as the due time would otherwise never advance and the
    // thread would spin.
    auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(periodSeconds > 0 ? periodSeconds : 0.001));
    thread_ = std::thread([this, period, tick = std::move(tick)] {
        auto next = std::chrono::steady_clock::now() + period;
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (wake_.wait_until(lock, next, [&] { return stopping_; })) break;
            // Advances from the due time, not from now, so slow ticks cause no drift: with 30 s
            // periods and 5 s ticks, ticks still start at 30, 60 and 90 s. Overdue ticks run back
            // to back.
            next += period;
            lock.unlock();
            tick();
            lock.lock();
            // Counted after the callback returns, so WaitForTicks reports finished ticks. Start
            // does not reset the count.
            ++ticks_;
            wake_.notify_all();
        }
    });
}

void ThreadFlushTimer::Stop() {
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        thread.swap(thread_);
    }
    wake_.notify_all();
    // Joins with the mutex released, since the thread needs it to leave its loop. A thread cannot
    // join itself, so a Stop made from inside a tick detaches instead.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
    else if (thread.joinable()) thread.detach();
}

bool ThreadFlushTimer::WaitForTicks(std::uint64_t count, double maxSeconds) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, std::chrono::duration<double>(maxSeconds), [&] { return ticks_ >= count; });
}

void ManualFlushTimer::Start(double periodSeconds, std::function<void()> tick) {
    std::lock_guard lock(mutex_);
    period_ = periodSeconds;
    tick_ = std::move(tick);
}

void ManualFlushTimer::Stop() {
    std::lock_guard lock(mutex_);
    tick_ = nullptr;
}

void ManualFlushTimer::Tick() {
    std::function<void()> tick;
    {
        std::lock_guard lock(mutex_);
        tick = tick_;
    }
    if (tick) tick();
}

bool ManualFlushTimer::IsRunning() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(tick_);
}

}  // namespace Services
