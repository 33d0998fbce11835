/*
 * Exercises coroutine tasks on a Loop whose clock moves when a test calls AdvanceTime or Tick, so
 * delays take no real time and the outcome is repeatable. Tests start a task, which runs at once
 * up to its first unfinished await, then move the clock and look at the task's state or at
 * variables the coroutine wrote. Cancellation, failures, combined tasks, a result set from another
 * thread and the destruction of the loop are covered in the same way.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/Log.h"
#include "core/Task.h"

using namespace Core;

namespace {
// Member order matters: loop is built before the scope that refers to it and destroyed after it.
struct TaskTest : ::testing::Test {
    Loop loop;
    LoopScope scope{loop};
};

// Adds value to order once the delay has passed, so order shows who finished when. The vector must
// outlive the task. A cancelled delay throws at the co_await, and the value is then never added.
Task<int> DelayedValue(double seconds, int value, std::vector<int>* order = nullptr, CancellationToken token = {}) {
    co_await Delay(seconds, token);
    if (order) order->push_back(value);
    co_return value;
}

Task<void> Throws() {
    co_await Delay(0.1);
    throw std::runtime_error("failed inside");
}
}  // namespace

TEST_F(TaskTest, StartsWhenCalledAndRunsToTheFirstAwait) {
    bool started = false;
    // The captures live in the lambda object, not in the coroutine, so body and the variables it
    // refers to must stay alive while the task is suspended.
    auto body = [&]() -> Task<void> {
        started = true;
        co_await Delay(1);
    };
    auto t = body();
    EXPECT_TRUE(started);
    EXPECT_FALSE(t.IsCompleted());
    loop.AdvanceTime(1.0);
    EXPECT_TRUE(t.IsCompleted());
}

TEST_F(TaskTest, ContinuationsResumeOnTheLoopInDueOrder) {
    std::vector<int> order;
    // Started as 3, 1, 2 but due as 1, 2, 3, so the result shows that the due time decides and not
    // the order of starting.
    auto c = DelayedValue(0.3, 3, &order);
    auto a = DelayedValue(0.1, 1, &order);
    auto b = DelayedValue(0.2, 2, &order);
    loop.AdvanceTime(0.5);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(b.Get(), 2);
}

TEST_F(TaskTest, AwaitingATaskCarriesItsValueAndItsException) {
    auto outer = [&]() -> Task<std::string> {
        int v = co_await DelayedValue(0.1, 7);
        try {
            co_await Throws();
        } catch (const std::runtime_error& e) {
            co_return std::to_string(v) + ":" + e.what();
        }
        co_return "no exception";
    };
    auto t = outer();
    loop.AdvanceTime(0.5);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Get(), "7:failed inside");
}

TEST_F(TaskTest, CancellingAPendingDelayEndsTheAwaitAsCancelledAndNothingRunsLater) {
    CancellationSource cts;
    std::vector<int> order;
    auto t = DelayedValue(1.0, 1, &order, cts.Token());
    loop.AdvanceTime(0.5);
    // The task is complete as soon as Cancel returns, with no further step of the loop. Moving the
    // clock past the original due time afterwards shows that the timer is gone too.
    cts.Cancel();
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_THROW(t.Get(), OperationCanceledException);
    loop.AdvanceTime(2.0);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(loop.PendingTimers(), 0u);
}

TEST_F(TaskTest, DelayWithAnAlreadyCancelledTokenFailsAtOnce) {
    CancellationSource cts;
    cts.Cancel();
    auto t = Delay(1.0, cts.Token());
    EXPECT_TRUE(t.IsCanceled());
}

TEST_F(TaskTest, ZeroDelayCompletesSynchronously) {
    auto t = Delay(0);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_FALSE(t.IsFaulted());
}

TEST_F(TaskTest, NextFrameResumesOnTheFollowingTick) {
    int step = 0;
    auto body = [&]() -> Task<void> {
        co_await NextFrame();
        step = 1;
        co_await NextFrame();
        step = 2;
    };
    auto t = body();
    EXPECT_EQ(step, 0);
    loop.Tick(0.01);
    EXPECT_EQ(step, 1);
    loop.Tick(0.01);
    EXPECT_EQ(step, 2);
}

TEST_F(TaskTest, LinkedSourceCancelsWithAnyParent) {
    CancellationSource a, b;
    auto linked = CancellationSource::CreateLinked({a.Token(), b.Token()});
    int calls = 0;
    auto reg = linked.Token().Register([&] { ++calls; });
    b.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    // Cancelling the second parent must not call the callback again, so the count stays at 1.
    a.Cancel();
    EXPECT_EQ(calls, 1);
}

TEST_F(TaskTest, RegistrationDisposedBeforeCancelIsNotCalled) {
    CancellationSource cts;
    bool called = false;
    {
        // The registration's destructor at the end of this block withdraws the callback.
        auto reg = cts.Token().Register([&] { called = true; });
    }
    cts.Cancel();
    EXPECT_FALSE(called);
    bool late = false;
    // The source is already cancelled, so the callback runs during Register itself.
    auto reg2 = cts.Token().Register([&] { late = true; });
    EXPECT_TRUE(late);
}

TEST_F(TaskTest, CancelAfterRunsOnTheFrameClock) {
    CancellationSource cts;
    cts.CancelAfter(0.5);
    loop.AdvanceTime(0.4);
    EXPECT_FALSE(cts.IsCancellationRequested());
    loop.AdvanceTime(0.2);
    EXPECT_TRUE(cts.IsCancellationRequested());
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskThenRethrowsTheFirstFailure) {
    std::vector<Task<int>> tasks;
    tasks.push_back(DelayedValue(0.2, 1));
    tasks.push_back(DelayedValue(0.1, 2));
    auto all = WhenAll(std::move(tasks));
    // At 0.15 s the second task is done and the first is not; at 0.25 s both are. The values come
    // in the order the tasks were passed, {1, 2}, not the order they finished.
    loop.AdvanceTime(0.15);
    EXPECT_FALSE(all.IsCompleted());
    loop.AdvanceTime(0.1);
    EXPECT_EQ(all.Get(), (std::vector<int>{1, 2}));

    bool slowDone = false;
    auto slow = [&]() -> Task<void> {
        co_await Delay(0.5);
        slowDone = true;
    };
    std::vector<Task<void>> mixed;
    mixed.push_back(Throws());
    mixed.push_back(slow());
    auto failing = WhenAll(std::move(mixed));
    // Throws fails at 0.1 s, yet at 0.2 s the combined task is still waiting for slow, due at 0.5
    // s. The failure comes out once both have ended.
    loop.AdvanceTime(0.2);
    EXPECT_FALSE(failing.IsCompleted());
    loop.AdvanceTime(0.4);
    EXPECT_TRUE(slowDone);
    EXPECT_THROW(failing.Get(), std::runtime_error);
}

TEST_F(TaskTest, FireAndForgetLogsFailuresButNotCancellation) {
    LogCapture capture;
    // This switch is shared by the whole process, so it is turned back on before the checks.
    Log::SetStderrEnabled(false);
    CancellationSource cts;
    FireAndForget(Throws(), "job");
    FireAndForget(Delay(1.0, cts.Token()), "cancelled job");
    loop.AdvanceTime(0.2);
    cts.Cancel();
    loop.AdvanceTime(1.0);
    Log::SetStderrEnabled(true);
    EXPECT_TRUE(capture.Contains("job: failed inside"));
    EXPECT_FALSE(capture.Contains("cancel"));
}

namespace {
Task<void> SetAfterDelay(bool* flag) {
    co_await Delay(0.1);
    *flag = true;
}
}  // namespace

TEST_F(TaskTest, DroppedTaskKeepsRunningToItsEnd) {
    // The coroutine writes through a pointer to this flag after its task object is gone, so the
    // flag must outlive the delay.
    bool done = false;
    (void)SetAfterDelay(&done);
    loop.AdvanceTime(0.2);
    EXPECT_TRUE(done);
}

TEST_F(TaskTest, CompletionSourceSetFromAWorkerResumesOnTheLoopThread) {
    // Shared with the worker through the copy in its lambda, which keeps the source alive on that
    // thread.
    auto tcs = std::make_shared<TaskCompletionSource<int>>();
    std::thread::id resumedOn;
    auto body = [&]() -> Task<int> {
        int v = co_await tcs->GetTask();
        resumedOn = std::this_thread::get_id();
        co_return v + 1;
    };
    auto t = body();
    std::thread worker([tcs] { tcs->TrySetResult(41); });
    // After join the result is surely set, so the incomplete task below shows that setting it does
    // not resume the coroutine on the worker; the next Tick does.
    worker.join();
    EXPECT_FALSE(t.IsCompleted());
    loop.Tick(0.01);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Get(), 42);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    EXPECT_FALSE(tcs->TrySetResult(1));
}

TEST_F(TaskTest, DroppedCompletionSourceCancelsItsAwaiter) {
    auto tcs = std::make_unique<TaskCompletionSource<void>>();
    auto body = [&]() -> Task<void> { co_await tcs->GetTask(); };
    auto t = body();
    tcs.reset();
    EXPECT_TRUE(t.IsCanceled());
}

TEST(TaskLoopTeardown, AwaitersOfADestroyedLoopEndAsCancelledAndAreFreed) {
    // Declared outside the block so that it can still be asked for its state after the loop is
    // destroyed.
    Task<void> t;
    {
        Loop loop;
        LoopScope scope(loop);
        t = Delay(10);
    }
    EXPECT_TRUE(t.IsCanceled());
}
