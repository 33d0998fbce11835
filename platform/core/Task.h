#pragma once
// Tasks on C++20 coroutines. A task starts running when called and resumes its awaiter when it
// completes. Timed awaits (Delay, NextFrame) resume on the loop that was current when they began;
// a TaskCompletionSource completed from another thread resumes its awaiter on the loop's thread.
// A task object may be dropped while it runs: the coroutine finishes on its own.
//
// Two pitfalls of coroutines in this code base:
// - g++ 12 can destroy a brace-initialised temporary awaiter of a `co_await` expression twice;
//   bind such awaiters to a named local first (`Awaiter a{...}; co_await a;`).
// - A coroutine lambda's captures live in the lambda object, not in the coroutine frame: never let
//   a capturing coroutine lambda die before its task ends (prefer member or free functions).
#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Cancellation.h"
#include "Log.h"
#include "Loop.h"

namespace Core {

template <class T = void>
class Task;

namespace detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    bool done = false;
    int refs = 2;  // the Task object and the running coroutine

    std::suspend_never initial_suspend() noexcept { return {}; }

    template <class P>
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto& p = h.promise();
            p.done = true;
            auto cont = std::exchange(p.continuation, nullptr);
            if (--p.refs == 0) h.destroy();
            return cont ? cont : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    FinalAwaiter<Promise> final_suspend() noexcept { return {}; }
    template <class U>
    void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
    T Take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    FinalAwaiter<Promise> final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void Take() {
        if (error) std::rethrow_exception(error);
    }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Release();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Release(); }

    bool Valid() const { return static_cast<bool>(h_); }
    bool IsCompleted() const { return h_ && h_.promise().done; }
    bool IsFaulted() const { return IsCompleted() && h_.promise().error != nullptr; }
    bool IsCanceled() const {
        if (!IsFaulted()) return false;
        try {
            std::rethrow_exception(h_.promise().error);
        } catch (const OperationCanceledException&) {
            return true;
        } catch (...) {
            return false;
        }
    }
    std::exception_ptr Error() const { return IsCompleted() ? h_.promise().error : nullptr; }

    // The result of a completed task (rethrows its failure). For tests and synchronous callers.
    decltype(auto) Get() {
        if (!IsCompleted()) throw std::logic_error("Task is not completed");
        return h_.promise().Take();
    }

    auto operator co_await() noexcept {
        struct Awaiter {
            Handle h;
            bool await_ready() const noexcept { return !h || h.promise().done; }
            void await_suspend(std::coroutine_handle<> awaiting) noexcept { h.promise().continuation = awaiting; }
            decltype(auto) await_resume() {
                if (!h) throw std::logic_error("Awaiting an empty task");
                return h.promise().Take();
            }
        };
        return Awaiter{h_};
    }

    static Task FromException(std::exception_ptr e) { std::rethrow_exception(e); co_return MakeDefault(); }

private:
    static auto MakeDefault() {
        if constexpr (std::is_void_v<T>) return;
        else return T{};
    }
    void Release() {
        if (!h_) return;
        auto h = std::exchange(h_, nullptr);
        if (--h.promise().refs == 0) h.destroy();
    }
    Handle h_;
};

template <>
inline Task<void> Task<void>::FromException(std::exception_ptr e) {
    std::rethrow_exception(e);
    co_return;
}

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

template <class T>
Task<std::decay_t<T>> FromResult(T value) {
    co_return value;
}

inline Task<void> CompletedTask() { co_return; }

// A task completed from callback code. SetResult/SetException/SetCanceled may be called from any
// thread; the awaiter resumes on the thread of the loop that was current when the source was made.
template <class T = void>
class TaskCompletionSource {
    struct Shared {
        std::mutex mutex;
        bool completed = false;
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        Loop* loop = nullptr;
    };

public:
    TaskCompletionSource() : shared_(std::make_shared<Shared>()) {
        shared_->loop = Loop::CurrentOrNull();
        task_ = Run(shared_);
    }
    TaskCompletionSource(TaskCompletionSource&&) noexcept = default;
    TaskCompletionSource& operator=(TaskCompletionSource&&) noexcept = default;
    // A source dropped before completion cancels its task, so no awaiter waits forever.
    ~TaskCompletionSource() {
        if (shared_) TrySetCanceled();
    }

    Task<T>& GetTask() { return task_; }
    Task<T> TakeTask() { return std::move(task_); }

    template <class U = T>
    bool TrySetResult(U&& v)
        requires(!std::is_void_v<T>)
    {
        return Complete([&](Shared& s) { s.value.emplace(std::forward<U>(v)); });
    }
    bool TrySetResult()
        requires std::is_void_v<T>
    {
        return Complete([](Shared& s) { s.value = true; });
    }
    bool TrySetException(std::exception_ptr e) {
        return Complete([&](Shared& s) { s.error = e; });
    }
    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

private:
    struct WaitAwaiter {
        std::shared_ptr<Shared> s;
        bool await_ready() {
            std::lock_guard lock(s->mutex);
            return s->completed;
        }
        bool await_suspend(std::coroutine_handle<> h) {
            std::lock_guard lock(s->mutex);
            if (s->completed) return false;
            s->waiter = h;
            return true;
        }
        void await_resume() {}
    };

    static Task<T> Run(std::shared_ptr<Shared> s) {
        WaitAwaiter waiter{s};
        co_await waiter;
        if (s->error) std::rethrow_exception(s->error);
        if constexpr (!std::is_void_v<T>) co_return std::move(*s->value);
    }

    template <class F>
    bool Complete(F&& fill) {
        std::coroutine_handle<> waiter;
        Loop* loop;
        {
            std::lock_guard lock(shared_->mutex);
            if (shared_->completed) return false;
            fill(*shared_);
            shared_->completed = true;
            waiter = std::exchange(shared_->waiter, nullptr);
            loop = shared_->loop;
        }
        if (!waiter) return true;
        if (loop && !loop->IsLoopThread()) {
            loop->Post([waiter] { waiter.resume(); });
        } else {
            waiter.resume();
        }
        return true;
    }

    std::shared_ptr<Shared> shared_;
    Task<T> task_;
};

namespace detail {
// Resumes after a timer of the loop, or with OperationCanceledException when the token fires first.
struct TimerAwaiter {
    double seconds;
    CancellationToken token;
    TimeKind kind;
    bool nextFrame;

    struct State {
        std::coroutine_handle<> handle;
        bool finished = false;
        bool cancelled = false;
        TimerId timer = 0;
        Loop* loop = nullptr;
        CancellationRegistration registration;
    };
    std::shared_ptr<State> state;

    bool await_ready() {
        if (token.IsCancellationRequested()) return true;
        return !nextFrame && !(seconds > 0);
    }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() {
        if (state ? state->cancelled : token.IsCancellationRequested()) throw OperationCanceledException();
    }
};
}  // namespace detail

// Waits `seconds` on the current loop's clock. Zero or less completes at once (unless cancelled).
Task<void> Delay(double seconds, CancellationToken token = {}, TimeKind kind = TimeKind::Scaled);
// Resumes at the next frame of the current loop.
Task<void> NextFrame(CancellationToken token = {});

// Awaits every task; when any failed, rethrows the first failure (in list order) after all ended.
Task<void> WhenAll(std::vector<Task<void>> tasks);

template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::vector<T> results;
    results.reserve(tasks.size());
    std::exception_ptr first;
    for (auto& t : tasks) {
        try {
            results.push_back(co_await t);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
    co_return results;
}

namespace detail {
Task<void> FireAndForgetVoid(Task<void> task, std::string context);
template <class T>
Task<void> AsVoid(Task<T> task) {
    co_await task;
}
}  // namespace detail

// Lets a task run to its end unobserved: cancellation is ignored, any other failure is logged.
inline void FireAndForget(Task<void>&& task, std::string context = {}) {
    (void)detail::FireAndForgetVoid(std::move(task), std::move(context));
}
template <class T>
void FireAndForget(Task<T>&& task, std::string context = {}) {
    FireAndForget(detail::AsVoid(std::move(task)), std::move(context));
}

}  // namespace Core
