#pragma once
// One loop per thread: its frame clock, its scheduler of timed steps and its queue of work posted
// from other threads. The game client has one on its main thread; every test makes its own.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Event.h"

namespace Core {

// Frame time as the game sees it: scaled time follows TimeScale, unscaled time does not.
class FrameClock {
public:
    double Time() const { return time_; }
    double UnscaledTime() const { return unscaledTime_; }
    double DeltaTime() const { return deltaTime_; }
    double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    std::uint64_t FrameCount() const { return frameCount_; }
    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }

    // Starts a new frame that lasted `unscaledDelta` seconds of real time.
    void BeginFrame(double unscaledDelta);

private:
    double time_ = 0, unscaledTime_ = 0, deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double timeScale_ = 1;
    std::uint64_t frameCount_ = 0;
};

enum class TimeKind { Scaled, Unscaled };

using TimerId = std::uint64_t;

class Loop {
public:
    Loop();
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // The loop of the calling thread. Throws std::logic_error when the thread has none.
    static Loop& Current();
    static Loop* CurrentOrNull();

    FrameClock& Clock() { return clock_; }
    const FrameClock& Clock() const { return clock_; }

    // Runs `action` once `delay` seconds of the given clock have passed, during a later frame.
    // Timers due in the same frame run in due order, then in the order they were scheduled.
    TimerId Schedule(double delay, std::function<void()> action, TimeKind kind = TimeKind::Scaled);
    // As Schedule; `onAbandon` runs instead of `action` if the loop is destroyed first (an awaiting
    // coroutine is resumed as cancelled rather than leaked).
    TimerId Schedule(double delay, std::function<void()> action, TimeKind kind, std::function<void()> onAbandon);
    // Runs `action` at the next frame.
    TimerId NextFrame(std::function<void()> action);
    bool Cancel(TimerId id);
    std::size_t PendingTimers() const { return timers_.size(); }

    // Thread-safe: queues work for this loop's thread.
    void Post(std::function<void()> action);
    // Runs the work posted before this call, in order. Returns how many ran.
    std::size_t DrainPosted();
    // Runs the oldest posted action, if any.
    bool RunOnePosted();
    std::size_t PostedCount() const;
    // Blocks until work is posted or `deadline` passes; true when posted work waits to be drained.
    bool WaitForPosted(std::chrono::steady_clock::time_point deadline);

    // Raised on this loop's thread as the loop is destroyed, while it is still current and whole: a
    // service that keeps work on this loop drops that work here. A handler subscribed meanwhile is
    // raised in a later round of the destruction.
    Event<>& Ending() { return ending_; }
    // Raised on this loop's thread while a host waits between two frames. A handler (a network
    // service reading its answers) sets its argument to true while it is busy, to be raised again
    // soon rather than only after the next frame.
    Event<bool&>& BetweenFrames() { return betweenFrames_; }

    bool IsLoopThread() const { return std::this_thread::get_id() == thread_; }
    // Binds the loop to the calling thread (a loop belongs to the thread that made it).
    void BindToCurrentThread();

    // The frame steps, for a host that orders them itself.
    void BeginFrame(double unscaledDelta) { clock_.BeginFrame(unscaledDelta); }
    void RunDueTimers();

    // One whole frame: begin the frame, run due timers, drain posted work.
    void Tick(double unscaledDelta);
    // Test helpers for a manual clock: run frames of `step` seconds until `seconds` have passed
    // (the last frame is shortened so the total is exact), or run `frames` frames.
    void AdvanceTime(double seconds, double step = 1.0 / 60.0);
    void AdvanceFrames(int frames, double step = 1.0 / 60.0);

private:
    struct TimerKey {
        double due;
        std::uint64_t seq;
        bool operator<(const TimerKey& o) const { return due != o.due ? due < o.due : seq < o.seq; }
    };
    struct Timer {
        std::function<void()> action;
        TimeKind kind;
        double due;
        std::function<void()> onAbandon;
    };
    void RunDue(std::multimap<TimerKey, TimerId>& queue, double now);

    FrameClock clock_;
    std::map<TimerId, Timer> timers_;
    std::multimap<TimerKey, TimerId> scaledQueue_, unscaledQueue_;
    std::vector<TimerId> incoming_;  // scheduled since the last run: eligible from the next one
    std::uint64_t nextSeq_ = 1;
    mutable std::mutex postMutex_;
    std::condition_variable postedChanged_;
    std::deque<std::function<void()>> posted_;
    std::thread::id thread_;
    Loop* previous_ = nullptr;
    Event<> ending_;
    Event<bool&> betweenFrames_;
};

// Makes a loop current on this thread for the scope's life (restores the previous one after).
class LoopScope {
public:
    explicit LoopScope(Loop& loop);
    ~LoopScope();
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

private:
    Loop* previous_;
};

}  // namespace Core
