#pragma once
// A one-shot, cancellable, pausable delayed step named by an enumeration value, on the current loop's
// scheduler. A delay that rounds to 0 ms runs the step inside Set (true recursion), which lets a game
// with zero timers run through in one call.
#include <cmath>
#include <exception>
#include <functional>
#include <memory>

#include "core/Log.h"
#include "core/Loop.h"

namespace Game::Zorva {

template <class T>
class ActionRunner {
public:
    ActionRunner(T noAction, std::function<void(T)> onExecute)
        : _noAction(noAction), _onExecute(std::move(onExecute)), alive_(std::make_shared<int>(0)) {
        timerAction = static_cast<T>(0);
    }
    ~ActionRunner() = default;  // a superseded wait sees its runner gone through alive_
    ActionRunner(const ActionRunner&) = delete;
    ActionRunner& operator=(const ActionRunner&) = delete;

    T timerAction;
    bool isSet = false;

    // Called with any exception a step raised (after it is logged).
    std::function<void(std::exception_ptr)> onFailure;

    void Set(T action, float delay) {
        if (isSet) Cancel();
        isSet = true;
        timerAction = action;
        _lastDelay = delay;
        const std::uint64_t generation = ++generation_;
        const double scaled = static_cast<double>(delay) * 1000.0;
        // Rounds to 0 ms or less exactly when below half a millisecond (NaN waits, as round gives NaN).
        if (scaled < 0.5) {
            Fire(action, generation);
            return;
        }
        const double ms = std::round(scaled);
        Core::Loop& loop = Core::Loop::Current();
        loop_ = &loop;
        std::weak_ptr<int> alive = alive_;
        timerId_ = loop.Schedule(ms / 1000.0, [this, alive, action, generation] {
            if (alive.expired()) return;
            timerId_ = 0;
            Fire(action, generation);
        });
    }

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

private:
    void StopWait() {
        ++generation_;
        if (timerId_ != 0 && loop_) loop_->Cancel(timerId_);
        timerId_ = 0;
    }

    void Fire(T action, std::uint64_t generation) {
        if (generation != generation_) return;
        timerAction = _noAction;
        try {
            _onExecute(action);
        } catch (const std::exception& e) {
            Core::Log::Exception(e, "Scheduled game step failed");
            if (onFailure) onFailure(std::current_exception());
        } catch (...) {
            Core::Log::Error("Scheduled game step failed with an unknown error");
            if (onFailure) onFailure(std::current_exception());
        }
    }

    T _noAction;
    std::function<void(T)> _onExecute;
    float _lastDelay = 0;
    std::uint64_t generation_ = 0;
    Core::TimerId timerId_ = 0;
    Core::Loop* loop_ = nullptr;
    std::shared_ptr<int> alive_;
};

}  // namespace Game::Zorva
