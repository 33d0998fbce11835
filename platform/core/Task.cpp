/*
 * Suspends coroutines on loop timers and provides the task helpers built on that. The timer, its
 * abandonment and the token compete to resume a waiting coroutine, and the `finished` flag in the
 * shared state lets the first one win. Delay and NextFrame check the token before they build an
 * awaiter, so a cancelled token throws without scheduling a timer.
 */
#include "Task.h"

namespace Core {
namespace detail {

void TimerAwaiter::await_suspend(std::coroutine_handle<> h) {
    state = std::make_shared<State>();
    state->handle = h;
    state->loop = &Loop::Current();
    // The callbacks hold weak references, so once the awaiter and its state are gone, a late call
    // does nothing.
    std::weak_ptr<State> weak = state;
    auto fire = [weak] {
        auto s = weak.lock();
        if (!s || s->finished) return;
        s->finished = true;
        s->registration.Dispose();
        s->handle.resume();
    };
    auto abandon = [weak] {
        auto s = weak.lock();
        if (!s || s->finished) return;
        s->finished = true;
        s->cancelled = true;
        s->registration.Dispose();
        s->handle.resume();
    };
    state->timer = state->loop->Schedule(nextFrame ? 0 : seconds, fire, nextFrame ? TimeKind::Unscaled : kind, abandon);
    if (token.CanBeCanceled()) {
        auto onCancel = [weak] {
            auto s = weak.lock();
            if (!s || s->finished) return;
            auto finish = [weak] {
                auto s2 = weak.lock();
                if (!s2 || s2->finished) return;
                s2->finished = true;
                s2->cancelled = true;
                s2->loop->Cancel(s2->timer);
                s2->handle.resume();
            };
            // A cancel from another thread is posted, so the coroutine resumes on the loop's
            // thread; `finish` tests `finished` again because the timer may fire before the posted
            // call runs.
            if (s->loop->IsLoopThread()) finish();
            else s->loop->Post(finish);
        };
        state->registration = token.Register(onCancel);
    }
}

Task<void> FireAndForgetVoid(Task<void> task, std::string context) {
    try {
        co_await task;
    } catch (const OperationCanceledException&) {
    } catch (const std::exception& e) {
        Log::Exception(e, context.empty() ? "FireAndForget" : context);
    } catch (...) {
        Log::Error((context.empty() ? std::string("FireAndForget") : context) + ": unknown exception");
    }
}

}  // namespace detail

Task<void> Delay(double seconds, CancellationToken token, TimeKind kind) {
    token.ThrowIfCancellationRequested();
    // Written as a negation so that NaN also completes at once.
    if (!(seconds > 0)) co_return;
    // A named awaiter: g++ 12 may destroy a temporary awaiter of a co_await expression twice.
    detail::TimerAwaiter awaiter{seconds, token, kind, false, nullptr};
    co_await awaiter;
}

Task<void> NextFrame(CancellationToken token) {
    token.ThrowIfCancellationRequested();
    detail::TimerAwaiter awaiter{0, token, TimeKind::Unscaled, true, nullptr};
    co_await awaiter;
}

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr first;
    // The tasks are already running, so awaiting them in turn does not serialise their work; a
    // failure is kept and the loop goes on to the rest.
    for (auto& t : tasks) {
        try {
            co_await t;
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace Core
