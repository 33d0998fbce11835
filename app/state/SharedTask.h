#pragma once
// One running task that many callers await: each Get() is a task of its own that ends with the
// shared result (or failure). Main thread only.
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/Task.h"

namespace Velmo::Frontend {

template <class T>
class SharedTask {
public:
    SharedTask() = default;
    // Starts awaiting `task`; the caller may drop it.
    explicit SharedTask(Core::Task<T> task) : state_(std::make_shared<State>()) { Drive(state_, std::move(task)); }

    bool Valid() const { return static_cast<bool>(state_); }
    bool IsCompleted() const { return state_ && state_->done; }
    bool IsFaulted() const { return IsCompleted() && state_->error != nullptr; }
    // The shared value of a task that completed successfully (none otherwise).
    const std::optional<T>& Value() const { return state_->value; }

    Core::Task<T> Get() const { return Await(state_); }

private:
    struct State {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<Core::TaskCompletionSource<T>> waiters;
    };

    static void Drive(std::shared_ptr<State> state, Core::Task<T> task) { (void)Run(std::move(state), std::move(task)); }

    // Not stored anywhere: the frame holds the state, and the finished coroutine frees itself.
    static Core::Task<void> Run(std::shared_ptr<State> state, Core::Task<T> task) {
        try {
            state->value.emplace(co_await task);
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
        auto waiters = std::move(state->waiters);
        state->waiters.clear();
        for (auto& waiter : waiters) {
            if (state->error) waiter.TrySetException(state->error);
            else waiter.TrySetResult(*state->value);
        }
    }

    static Core::Task<T> Await(std::shared_ptr<State> state) {
        if (!state->done) {
            Core::TaskCompletionSource<T> source;
            auto task = source.TakeTask();
            state->waiters.push_back(std::move(source));
            co_return co_await task;
        }
        if (state->error) std::rethrow_exception(state->error);
        co_return *state->value;
    }

    std::shared_ptr<State> state_;
};

}  // namespace Velmo::Frontend
