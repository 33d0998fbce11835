/*
 * Drives one thread's time and work: a frame clock, timers on scaled or unscaled time, and actions
 * posted from other threads. Schedule stores a timer by id, RunDueTimers sorts new ids into the
 * queue of their clock and runs what is due, and DrainPosted runs the posted batch. Tick does
 * these in order for one frame. Only the posted queue is locked; timers and clock belong to the
 * loop's thread.
 */
#include "Loop.h"

#include <stdexcept>
#include <vector>

#include "Log.h"

namespace Core {

namespace {
thread_local Loop* t_current = nullptr;

// Contains whatever an action throws, so one failing timer or posted action does not stop those
// after it; `what` becomes the log context.
void RunGuarded(const std::function<void()>& action, const char* what) {
    try {
        action();
    } catch (const std::exception& e) {
        Log::Exception(e, what);
    } catch (...) {
        Log::Error(std::string(what) + ": unknown exception");
    }
}
}  // namespace

void FrameClock::BeginFrame(double unscaledDelta) {
    // Time never runs backwards; a negative delta still counts as a frame, of zero length.
    if (unscaledDelta < 0) unscaledDelta = 0;
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
}

Loop::Loop() : thread_(std::this_thread::get_id()) {}
Loop::~Loop() {
    // Resume coroutines still waiting on this loop as cancelled so their frames are freed; what
    // they schedule while unwinding is abandoned in the next round. Services that keep work on the
    // loop hear of its end first, so what they resume is unwound in the same round.
    Loop* previous = t_current;
    t_current = this;
    // The cap ends the destruction even if abandoned work keeps scheduling more.
    for (int round = 0; round < 100 && (!timers_.empty() || ending_.HasSubscribers()); ++round) {
        auto ending = std::move(ending_);
        ending_ = Event<>();
        RunGuarded([&ending] { ending.Raise(); }, "loop ending");
        // Taken out of the member first, so what a callback schedules lands in timers_ for the
        // next round instead of this walk.
        auto timers = std::move(timers_);
        timers_.clear();
        for (auto& [id, timer] : timers) {
            if (timer.onAbandon) RunGuarded(timer.onAbandon, "abandoned timer");
        }
    }
    t_current = previous;
}

Loop& Loop::Current() {
    if (!t_current) throw std::logic_error("No loop is current on this thread");
    return *t_current;
}

Loop* Loop::CurrentOrNull() { return t_current; }

// Changes only what IsLoopThread answers; Current() follows LoopScope.
void Loop::BindToCurrentThread() { thread_ = std::this_thread::get_id(); }

TimerId Loop::Schedule(double delay, std::function<void()> action, TimeKind kind) {
    return Schedule(delay, std::move(action), kind, nullptr);
}

TimerId Loop::Schedule(double delay, std::function<void()> action, TimeKind kind, std::function<void()> onAbandon) {
    // Written this way round so that NaN becomes zero as well as negatives.
    if (!(delay > 0)) delay = 0;
    const double now = kind == TimeKind::Scaled ? clock_.Time() : clock_.UnscaledTime();
    const TimerId id = nextSeq_++;
    timers_.emplace(id, Timer{std::move(action), kind, now + delay, std::move(onAbandon)});
    // A timer never runs in the timer pass that scheduled it, even with a zero delay.
    incoming_.push_back(id);
    return id;
}

TimerId Loop::NextFrame(std::function<void()> action) { return Schedule(0, std::move(action), TimeKind::Unscaled); }

// Drops the action and onAbandon unrun. The id may stay in a queue, where RunDue skips it. A timer
// already running is gone from the map, so cancelling it returns false.
bool Loop::Cancel(TimerId id) { return timers_.erase(id) > 0; }

void Loop::RunDue(std::multimap<TimerKey, TimerId>& queue, double now) {
    while (!queue.empty()) {
        auto it = queue.begin();
        // The tolerance absorbs rounding in summed frame steps, which could otherwise delay a
        // timer by a frame.
        if (it->first.due > now + 1e-9) break;
        const TimerId id = it->second;
        queue.erase(it);
        auto t = timers_.find(id);
        if (t == timers_.end()) continue;  // cancelled
        // Moved out and erased before it runs, so the action may schedule or cancel timers freely.
        auto action = std::move(t->second.action);
        timers_.erase(t);
        RunGuarded(action, "timer");
    }
}

void Loop::RunDueTimers() {
    for (TimerId id : incoming_) {
        auto t = timers_.find(id);
        if (t == timers_.end()) continue;
        auto& queue = t->second.kind == TimeKind::Scaled ? scaledQueue_ : unscaledQueue_;
        queue.emplace(TimerKey{t->second.due, id}, id);
    }
    // Cleared before any action runs; ids added by those actions must survive until the next pass.
    incoming_.clear();
    RunDue(scaledQueue_, clock_.Time());
    RunDue(unscaledQueue_, clock_.UnscaledTime());
}

void Loop::Post(std::function<void()> action) {
    {
        std::lock_guard lock(postMutex_);
        posted_.push_back(std::move(action));
    }
    postedChanged_.notify_all();
}

bool Loop::WaitForPosted(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(postMutex_);
    return postedChanged_.wait_until(lock, deadline, [&] { return !posted_.empty(); });
}

std::size_t Loop::DrainPosted() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(postMutex_);
        // Swapping lets actions run without the lock, so they may call Post; what they post waits
        // for the next drain.
        batch.swap(posted_);
    }
    for (auto& a : batch) RunGuarded(a, "posted action");
    return batch.size();
}

bool Loop::RunOnePosted() {
    std::function<void()> action;
    {
        std::lock_guard lock(postMutex_);
        if (posted_.empty()) return false;
        action = std::move(posted_.front());
        posted_.pop_front();
    }
    RunGuarded(action, "posted action");
    return true;
}

std::size_t Loop::PostedCount() const {
    std::lock_guard lock(postMutex_);
    return posted_.size();
}

// Posted work runs after the timers, so a timer it schedules is first considered in the next
// frame.
void Loop::Tick(double unscaledDelta) {
    BeginFrame(unscaledDelta);
    RunDueTimers();
    DrainPosted();
}

void Loop::AdvanceTime(double seconds, double step) {
    if (!(step > 0)) step = 1.0 / 60.0;
    double left = seconds;
    // The small threshold avoids an extra frame for a rounding remainder. For 0.05 seconds in
    // steps of 0.02 the frames last 0.02, 0.02 and 0.01.
    while (left > 1e-12) {
        const double dt = left < step ? left : step;
        Tick(dt);
        left -= dt;
    }
}

void Loop::AdvanceFrames(int frames, double step) {
    for (int i = 0; i < frames; ++i) Tick(step);
}

// Nested scopes must end in reverse order, since each restores the loop it found.
LoopScope::LoopScope(Loop& loop) : previous_(t_current) { t_current = &loop; }
LoopScope::~LoopScope() { t_current = previous_; }

}  // namespace Core
