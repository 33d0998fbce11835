/*
 * Drives a loop by hand through its timers, its clock, the queue of work posted from other
 * threads, the notion of a current loop and its shutdown. Time moves only when a test calls Tick,
 * AdvanceTime or AdvanceFrames, so results do not depend on the speed of the machine. The
 * exception is the waiting test, which uses the real steady clock. Timers and posted work run on
 * the thread that drives the loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Loop.h"
#include "core/Task.h"

using Core::Loop;
using Core::LoopScope;
using Core::TimeKind;

TEST(Loop, TimersRunInDueOrderThenScheduleOrder) {
    Loop loop;
    std::vector<int> order;
    loop.Schedule(0.5, [&] { order.push_back(3); });
    loop.Schedule(0.2, [&] { order.push_back(1); });
    loop.Schedule(0.2, [&] { order.push_back(2); });
    // The clock reaches 0.3, past both timers at 0.2 but short of 0.5. The next advance takes it
    // to 0.6 and lets the last one run.
    loop.AdvanceTime(0.3);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    loop.AdvanceTime(0.3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Loop, ZeroDelayTimerWaitsForTheNextPassEvenWhenScheduledByATimer) {
    Loop loop;
    int runs = 0;
    // The inner timer is due the moment it is scheduled. If the running pass picked it up, a timer
    // that keeps rescheduling itself with no delay would never let the tick end.
    loop.Schedule(0, [&] {
        ++runs;
        loop.Schedule(0, [&] { ++runs; });
    });
    loop.Tick(0.016);
    EXPECT_EQ(runs, 1);
    loop.Tick(0.016);
    EXPECT_EQ(runs, 2);
}

TEST(Loop, CancelledTimerNeverRuns) {
    Loop loop;
    bool ran = false;
    auto id = loop.Schedule(0.1, [&] { ran = true; });
    EXPECT_TRUE(loop.Cancel(id));
    // The id is no longer pending, so a second Cancel reports false.
    EXPECT_FALSE(loop.Cancel(id));
    loop.AdvanceTime(1);
    EXPECT_FALSE(ran);
}

TEST(Loop, ScaledTimersFollowTimeScaleAndUnscaledOnesDoNot) {
    Loop loop;
    // At half speed one second of real time moves scaled time by 0.5. The scaled timer at 1.0
    // therefore needs both advances, and the clocks end at 1.0 and 2.0.
    loop.Clock().SetTimeScale(0.5);
    bool scaled = false, unscaled = false;
    loop.Schedule(1.0, [&] { scaled = true; });
    loop.Schedule(1.0, [&] { unscaled = true; }, TimeKind::Unscaled);
    loop.AdvanceTime(1.0);
    EXPECT_TRUE(unscaled);
    EXPECT_FALSE(scaled);
    loop.AdvanceTime(1.0);
    EXPECT_TRUE(scaled);
    EXPECT_NEAR(loop.Clock().Time(), 1.0, 1e-9);
    EXPECT_NEAR(loop.Clock().UnscaledTime(), 2.0, 1e-9);
}

TEST(Loop, AdvanceTimeShortensTheLastFrame) {
    Loop loop;
    // 0.05 in steps of 0.02 gives frames of 0.02, 0.02 and 0.01, so the total is met exactly and
    // the last delta is the short one.
    loop.AdvanceTime(0.05, 0.02);
    EXPECT_EQ(loop.Clock().FrameCount(), 3u);
    EXPECT_NEAR(loop.Clock().Time(), 0.05, 1e-12);
    EXPECT_NEAR(loop.Clock().DeltaTime(), 0.01, 1e-12);
}

TEST(Loop, FailingTimerIsLoggedAndTheFrameGoesOn) {
    Loop loop;
    bool after = false;
    loop.Schedule(0, [] { throw std::runtime_error("boom"); });
    loop.Schedule(0, [&] { after = true; });
    EXPECT_NO_THROW(loop.Tick(0.01));
    EXPECT_TRUE(after);
}

TEST(Loop, WorkPostedFromTenThreadsAllRunsOnTheLoopThreadNoneLost) {
    Loop loop;
    const auto mainId = std::this_thread::get_id();
    // Atomic because a job on a wrong thread would increment it there. The plain counter ran needs
    // no lock as long as the jobs stay on the loop thread, which is what the test demands.
    std::atomic<int> offThread{0};
    int ran = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 10; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                loop.Post([&] {
                    if (std::this_thread::get_id() != mainId) ++offThread;
                    ++ran;
                });
        });
    }
    // Joining first puts all 10 x 500 jobs in the queue, so a single tick has to run 5000 of them.
    for (auto& w : workers) w.join();
    loop.Tick(0.016);
    EXPECT_EQ(ran, 5000);
    EXPECT_EQ(offThread.load(), 0);
}

// The desktop host waits on this between frames, so that posted work runs as it arrives.
TEST(Loop, WaitingForPostedWorkEndsWhenAnotherThreadPostsAndAtTheDeadlineOtherwise) {
    Loop loop;
    const auto soon = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    EXPECT_FALSE(loop.WaitForPosted(soon));
    EXPECT_GE(std::chrono::steady_clock::now(), soon);

    bool ran = false;
    // The post may land before or during the wait, and either must end it. The job itself runs
    // later, in DrainPosted on this thread.
    std::thread poster([&] { loop.Post([&] { ran = true; }); });
    // A deadline no run reaches: only the post ends the wait.
    EXPECT_TRUE(loop.WaitForPosted(std::chrono::steady_clock::now() + std::chrono::hours(1)));
    poster.join();
    EXPECT_FALSE(ran);  // waiting runs nothing
    EXPECT_EQ(loop.DrainPosted(), 1u);
    EXPECT_TRUE(ran);
    // Work already waiting ends a wait at once, whatever its deadline.
    loop.Post([] {});
    // The deadline is already a second in the past, yet the answer is true: queued work counts
    // before the deadline does.
    EXPECT_TRUE(loop.WaitForPosted(std::chrono::steady_clock::now() - std::chrono::seconds(1)));
}

TEST(Loop, RunOnePostedTakesTheOldestFirst) {
    Loop loop;
    std::vector<int> order;
    loop.Post([&] { order.push_back(1); });
    loop.Post([&] { order.push_back(2); });
    EXPECT_TRUE(loop.RunOnePosted());
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_EQ(loop.PostedCount(), 1u);
}

TEST(Loop, CurrentFollowsTheInnermostScope) {
    // This relies on no scope being open on the test's thread: the lenient accessor then gives
    // null and the strict one throws.
    EXPECT_EQ(Loop::CurrentOrNull(), nullptr);
    EXPECT_THROW(Loop::Current(), std::logic_error);
    Loop a, b;
    LoopScope sa(a);
    EXPECT_EQ(&Loop::Current(), &a);
    {
        LoopScope sb(b);
        EXPECT_EQ(&Loop::Current(), &b);
    }
    EXPECT_EQ(&Loop::Current(), &a);
}

TEST(Loop, EndingIsRaisedOnceAsTheLoopGoesWhileItIsStillCurrent) {
    Core::Subscription kept, dropped;
    // Addresses, not pointers: the loop is gone when they are compared.
    std::vector<std::uintptr_t> seen;
    int droppedCalls = 0;
    Loop outer;
    LoopScope outerScope(outer);
    auto loop = std::make_unique<Loop>();
    const auto ending = reinterpret_cast<std::uintptr_t>(loop.get());
    kept = loop->Ending().Subscribe([&] { seen.push_back(reinterpret_cast<std::uintptr_t>(&Loop::Current())); });
    dropped = loop->Ending().Subscribe([&] { ++droppedCalls; });
    dropped.Unsubscribe();
    loop->AdvanceFrames(3);
    EXPECT_TRUE(seen.empty());
    // Destroying the loop raises Ending. During the handler Current must be the dying loop,
    // although the open scope names outer; afterwards outer is current again.
    loop.reset();
    EXPECT_EQ(seen, (std::vector<std::uintptr_t>{ending}));
    EXPECT_EQ(droppedCalls, 0);
    EXPECT_EQ(&Loop::Current(), &outer);
}

TEST(Loop, WorkStartedWhileTheLoopEndsEndsWithIt) {
    std::vector<Core::Subscription> subscriptions;
    std::vector<std::string> events;
    // Kept outside the loop because its state is examined after the loop has gone.
    Core::Task<void> delay;
    auto loop = std::make_unique<Loop>();
    subscriptions.push_back(loop->Ending().Subscribe([&] {
        events.push_back("ending");
        // A timer scheduled now is still abandoned with the loop.
        Loop::Current().Schedule(1, [&] { events.push_back("timer ran"); }, TimeKind::Scaled,
                                 [&] { events.push_back("timer abandoned"); });
        // So is one who starts watching the loop now, and what it awaits.
        subscriptions.push_back(Loop::Current().Ending().Subscribe([&] {
            events.push_back("late ending");
            delay = Core::Delay(5);
        }));
    }));
    loop.reset();
    // The order shows that shutdown goes on until nothing new is left: the first handler runs, the
    // timer it scheduled is abandoned, then the handler it added is called. The delay started by
    // that last one is cancelled too, rather than left pending for ever.
    EXPECT_EQ(events, (std::vector<std::string>{"ending", "timer abandoned", "late ending"}));
    EXPECT_TRUE(delay.IsCanceled());
}
