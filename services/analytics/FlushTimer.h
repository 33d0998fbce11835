#pragma once
// The periodic timer of the analytics client. The real one ticks on its own thread; the client hands
// every tick to the main loop. Tests use a timer they tick by hand (or the thread timer with a short
// period), so no test waits 30 s.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace Services {

class IFlushTimer {
public:
    virtual ~IFlushTimer() = default;
    // First tick after `periodSeconds`, then every `periodSeconds`; `tick` may run on any thread.
    virtual void Start(double periodSeconds, std::function<void()> tick) = 0;
    // After Stop returns no tick runs any more.
    virtual void Stop() = 0;
};

class ThreadFlushTimer final : public IFlushTimer {
public:
    ThreadFlushTimer() = default;
    ~ThreadFlushTimer() override { Stop(); }
    ThreadFlushTimer(const ThreadFlushTimer&) = delete;
    ThreadFlushTimer& operator=(const ThreadFlushTimer&) = delete;

    void Start(double periodSeconds, std::function<void()> tick) override;
    void Stop() override;
    // Real-time wait until `count` ticks have run in all (for tests); false on time-out.
    bool WaitForTicks(std::uint64_t count, double maxSeconds);

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::uint64_t ticks_ = 0;
    std::thread thread_;
};

// Ticks only when told to.
class ManualFlushTimer final : public IFlushTimer {
public:
    void Start(double periodSeconds, std::function<void()> tick) override;
    void Stop() override;
    // Runs one tick on the calling thread (nothing after Stop).
    void Tick();
    bool IsRunning() const;
    double Period() const { return period_; }

private:
    mutable std::mutex mutex_;
    std::function<void()> tick_;
    double period_ = 0;
};

}  // namespace Services
