#pragma once
// A one-shot, cancellable, pausable delayed step named by an enumeration value, on the current loop's
// scheduler. A delay that rounds to 0 ms runs the step before Set returns, which lets a game with zero
// timers run through in one call.
//
// Steps never run inside one another: runners sharing a StepTrampoline hand a zero-delay step that is
// set while one of their steps runs to the trampoline, which runs it as soon as the running step
// returns. Set calls that end the work of a step (as the engine's do) therefore keep the order of
// plain recursion while the stack stays flat, however many steps follow each other.
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/Log.h"
#include "core/Loop.h"

namespace Game::Zorva {

// A runner as its trampoline sees it: where a failure of one of its steps is reported.
class StepOwner {
public:
    virtual void ReportStepFailure(std::exception_ptr failure) = 0;

protected:
    ~StepOwner() = default;
};

class StepTrampoline {
public:
    using Fire = void (*)(StepOwner* runner, std::uint64_t generation);

    StepTrampoline() : queue_(8), room_(queue_.size()) {}
    bool Running() const { return depth_ > 0; }

    // Queues a step while another runs. A runner's earlier queued step is stale by then (its
    // generation has moved on) and is skipped when reached.
    void Defer(StepOwner* runner, Fire fire, std::uint64_t generation) {
        // A full queue grows out of line (a tail call), which leaves this path free of calls.
        if (size_ == room_) [[unlikely]] return GrowAndDefer(runner, fire, generation);
        queue_[size_++] = {runner, fire, generation};
    }
    void Forget(const StepOwner* runner) {
        for (std::size_t i = head_; i < size_; ++i)
            if (queue_[i].runner == runner) queue_[i].runner = nullptr;
    }

    // Runs one step, then every step queued meanwhile, in order. `self` keeps the trampoline alive
    // should a step destroy the runners' owner.
    static void Run(const std::shared_ptr<StepTrampoline>& self, StepOwner* runner, Fire fire, std::uint64_t generation) {
        const std::shared_ptr<StepTrampoline> keep = self;
        ++keep->depth_;
        Guarded(runner, fire, generation);
        keep->Drain([] { return true; });
        --keep->depth_;
    }

    // Runs queued steps now, while `more()` holds: for a caller that still has work to do after a
    // call that may have queued a step, which plain recursion would have run inside that call.
    template <class More>
    void DrainQueued(More more) {
        ++limitedDrains_;
        Drain(more);
        --limitedDrains_;
    }
    bool HasQueued() const { return head_ < size_; }
    // A zero-delay step set now, as the last work of the running step, would be the next to run:
    // a step runs, nothing is queued and no drain that may stop early is under way.
    bool RunsNext() const { return depth_ > 0 && head_ == size_ && limitedDrains_ == 0; }

private:
    template <class More>
    void Drain(More more) {
        ++depth_;
        while (head_ < size_ && more()) {
            const Entry e = queue_[head_++];
            if (head_ == size_) head_ = size_ = 0;
            if (e.runner) Guarded(e.runner, e.fire, e.generation);
        }
        --depth_;
    }
    // A step's failure goes to its runner and ends only that step. Caught here rather than in each
    // step, a step's own path needs no frame to catch in and ends in a tail call.
    static void Guarded(StepOwner* runner, Fire fire, std::uint64_t generation) {
        try {
            fire(runner, generation);
        } catch (...) {
            runner->ReportStepFailure(std::current_exception());
        }
    }

    struct Entry {
        StepOwner* runner = nullptr;
        Fire fire = nullptr;
        std::uint64_t generation = 0;
    };
    // The queue lives in queue_[head_, size_); the vector only holds the room (its size kept in
    // room_, so that the check is one compare), queuing a step is a store and growing stays out of line.
    [[gnu::noinline]] void GrowAndDefer(StepOwner* runner, Fire fire, std::uint64_t generation) {
        queue_.resize(queue_.size() * 2);
        room_ = queue_.size();
        queue_[size_++] = {runner, fire, generation};
    }
    std::vector<Entry> queue_;
    std::size_t room_;
    std::size_t head_ = 0, size_ = 0;
    int depth_ = 0;
    int limitedDrains_ = 0;
};

// `Step`, when given, is a type whose static `Run(void* context, T action)` handles every step: called
// directly (and inlined) instead of through the handler pointer of the constructors below.
template <class T, class Step = void>
class ActionRunner final : public StepOwner {
public:
    using Execute = void (*)(void* context, T action);

    // Runners of one owner share a trampoline so that neither runs a step inside the other's.
    ActionRunner(T noAction, std::function<void(T)> onExecute,
                 std::shared_ptr<StepTrampoline> trampoline = std::make_shared<StepTrampoline>())
        : ActionRunner(noAction, &CallOnExecute, nullptr, std::move(trampoline)) {
        _onExecute = std::move(onExecute);
        context_ = this;
    }
    // The step handler as a plain function of a context: no std::function call on every step.
    ActionRunner(T noAction, Execute execute, void* context, std::shared_ptr<StepTrampoline> trampoline)
        : _noAction(noAction),
          execute_(execute),
          context_(context),
          alive_(std::make_shared<int>(0)),
          trampoline_(std::move(trampoline)) {
        timerAction = static_cast<T>(0);
    }
    // A superseded wait sees its runner gone through alive_; a queued step is dropped.
    ~ActionRunner() { trampoline_->Forget(this); }
    ActionRunner(const ActionRunner&) = delete;
    ActionRunner& operator=(const ActionRunner&) = delete;

    T timerAction;
    bool isSet = false;

    // Called with any exception a step raised (after it is logged).
    std::function<void(std::exception_ptr)> onFailure;

    [[gnu::always_inline]] void Set(T action, float delay) {
        // The new generation below supersedes any earlier step; only a loop wait needs cancelling,
        // out of line (a tail call), which keeps the zero-delay path free of calls but its final one.
        if (timerId_ != 0) [[unlikely]] return SetAfterStoppingWait(action, delay);
        SetWithoutWait(action, delay);
    }

private:
    [[gnu::noinline]] void SetAfterStoppingWait(T action, float delay) {
        StopWait();
        SetWithoutWait(action, delay);
    }
    [[gnu::always_inline]] void SetWithoutWait(T action, float delay) {
        isSet = true;
        timerAction = action;
        _lastDelay = delay;
        const std::uint64_t generation = ++generation_;
        const double scaled = static_cast<double>(delay) * 1000.0;
        // Rounds to 0 ms or less exactly when below half a millisecond (NaN waits, as round gives NaN).
        if (scaled < 0.5) {
            queuedAction_ = action;
            if (trampoline_->Running()) trampoline_->Defer(this, &FireQueued, generation);
            else RunNow(generation);
            return;
        }
        Wait(action, scaled, generation);
    }

public:
    // Set for a step set as the last work of one of this runner's steps, when nothing runs after it
    // up to the trampoline: with a zero delay and nothing else queued it would run next, so it runs
    // now (one frame deeper, bounded by the caller), without the round trip through the queue. A
    // failure it raises ends the enclosing step, which reports it as its own would have been.
    [[gnu::always_inline]] void SetAsLast(T action, float delay) {
        if (static_cast<double>(delay) * 1000.0 < 0.5 && timerId_ == 0 && trampoline_->RunsNext()) {
            isSet = true;
            _lastDelay = delay;
            ++generation_;
            queuedAction_ = action;
            timerAction = _noAction;  // as when the step is fired
            if constexpr (std::is_void_v<Step>) execute_(context_, action);
            else Step::Run(context_, action);
            return;
        }
        Set(action, delay);
    }

private:
    // The slower paths stay out of line so that a zero-delay Set stays a handful of instructions.
    [[gnu::noinline]] void RunNow(std::uint64_t generation) { StepTrampoline::Run(trampoline_, this, &FireQueued, generation); }
    [[gnu::noinline]] void Wait(T action, double scaled, std::uint64_t generation) {
        const double ms = std::round(scaled);
        Core::Loop& loop = Core::Loop::Current();
        loop_ = &loop;
        std::weak_ptr<int> alive = alive_;
        timerId_ = loop.Schedule(ms / 1000.0, [this, alive, action, generation] {
            if (alive.expired()) return;
            timerId_ = 0;
            Dispatch(action, generation);
        });
    }

public:
    void Pause() {
        if (!isSet) return;
        isSet = false;
        StopWait();
    }

    bool Resume() {
        if (timerAction == _noAction) return false;
        Set(timerAction, _lastDelay);
        return true;
    }

    void Cancel() {
        isSet = false;
        timerAction = _noAction;
        StopWait();
    }

    float lastDelay() const { return _lastDelay; }
    bool HasPendingWait() const { return timerId_ != 0; }

    StepTrampoline& trampoline() const { return *trampoline_; }

private:
    void Dispatch(T action, std::uint64_t generation) {
        queuedAction_ = action;
        if (trampoline_->Running()) trampoline_->Defer(this, &FireQueued, generation);
        else StepTrampoline::Run(trampoline_, this, &FireQueued, generation);
    }
    static void CallOnExecute(void* self, T action) { static_cast<ActionRunner*>(self)->_onExecute(action); }
    static void FireQueued(StepOwner* self, std::uint64_t generation) {
        auto* runner = static_cast<ActionRunner*>(self);
        runner->Fire(runner->queuedAction_, generation);
    }

    void StopWait() {
        ++generation_;
        if (timerId_ != 0) CancelLoopWait();
    }
    [[gnu::noinline]] void CancelLoopWait() {
        if (loop_) loop_->Cancel(timerId_);
        timerId_ = 0;
    }

    void Fire(T action, std::uint64_t generation) {
        if (generation != generation_) return;
        timerAction = _noAction;
        if constexpr (std::is_void_v<Step>) execute_(context_, action);
        else Step::Run(context_, action);
    }

public:
    // Logs a failure of one of this runner's steps and hands it to onFailure.
    void ReportStepFailure(std::exception_ptr failure) override {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            Core::Log::Exception(e, "Scheduled game step failed");
        } catch (...) {
            Core::Log::Error("Scheduled game step failed with an unknown error");
        }
        if (onFailure) onFailure(failure);
    }

private:
    T _noAction;
    std::function<void(T)> _onExecute;
    Execute execute_;
    void* context_;
    float _lastDelay = 0;
    std::uint64_t generation_ = 0;
    Core::TimerId timerId_ = 0;
    Core::Loop* loop_ = nullptr;
    std::shared_ptr<int> alive_;
    std::shared_ptr<StepTrampoline> trampoline_;
    T queuedAction_{};
};

}  // namespace Game::Zorva
