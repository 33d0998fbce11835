/*
 * Runs coroutines on a component and checks in which frame each wait lets them go on. The small
 * routines write words to a log or raise a counter, while the tests step the world's time and read
 * these. StartRoutine runs the body at once up to its first wait, and the frames drive the rest. A
 * routine leaves the world's count when it ends, throws or loses its active node.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Routine.h"

using namespace Engine;

namespace {
struct Host : Component {};

Routine Steps(std::vector<std::string>* log, bool* flag) {
    log->push_back("begin");
    co_await WaitFrame{};
    log->push_back("frame");
    co_await WaitSeconds{0.5};
    log->push_back("seconds");
    co_await WaitUntil{[flag] { return *flag; }};
    log->push_back("until");
}

Routine Inner(std::vector<std::string>* log) {
    co_await WaitSeconds{0.2};
    log->push_back("inner");
}

Routine Outer(std::vector<std::string>* log) {
    co_await Inner(log);
    log->push_back("outer");
}

Routine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await WaitFrame{};
    }
}

Routine Throws() {
    co_await WaitFrame{};
    throw std::runtime_error("routine failed");
}
}  // namespace

TEST_F(EngineTest, RoutineWaitsFramesSecondsAndConditions) {
    auto& host = world.CreateNode("Host").AddComponent<Host>();
    std::vector<std::string> log;
    bool flag = false;
    StartRoutine(host, Steps(&log, &flag));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    world.RunFrame(0.1);
    EXPECT_EQ(log.back(), "frame");
    world.AdvanceTime(0.45, 0.05);
    // 0.45 s of the 0.5 s wait have passed since the frame that logged the last word; another 0.1
    // s goes past the end.
    EXPECT_EQ(log.back(), "frame");
    world.AdvanceTime(0.1, 0.05);
    EXPECT_EQ(log.back(), "seconds");
    world.AdvanceFrames(3);
    // The flag is still false, so three more frames must add nothing.
    EXPECT_EQ(log.size(), 3u);
    flag = true;
    world.RunFrame(0.01);
    EXPECT_EQ(log.back(), "until");
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST_F(EngineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    auto& host = world.CreateNode("Host").AddComponent<Host>();
    std::vector<std::string> log;
    StartRoutine(host, Outer(&log));
    world.AdvanceTime(0.3, 0.05);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(EngineTest, RoutinesStopWhenTheirNodeIsDisabledOrDestroyed) {
    Node& a = world.CreateNode("A");
    Node& b = world.CreateNode("B");
    int ticksA = 0, ticksB = 0;
    StartRoutine(a.AddComponent<Host>(), Forever(&ticksA));
    StartRoutine(b.AddComponent<Host>(), Forever(&ticksB));
    world.AdvanceFrames(2);
    a.SetActive(false);
    b.Destroy();
    world.AdvanceFrames(3);
    // One tick at the start and two from the frames make 3; deactivating the node stops the
    // routine before the next frame.
    EXPECT_EQ(ticksA, 3);
    // Destroy waits for the end of a frame, so one more tick is allowed here but not required.
    EXPECT_LE(ticksB, 4);
    const int after = ticksB;
    world.AdvanceFrames(2);
    EXPECT_EQ(ticksB, after);
    EXPECT_EQ(world.routines().Count(), 0u);
    a.SetActive(true);
    world.AdvanceFrames(2);
    EXPECT_EQ(ticksA, 3) << "a stopped routine does not come back";
}

TEST_F(EngineTest, FailingRoutineIsLoggedAndRemoved) {
    Core::LogCapture capture;
    StartRoutine(world.CreateNode("Host").AddComponent<Host>(), Throws());
    world.AdvanceFrames(2);
    EXPECT_TRUE(capture.Contains("routine failed"));
    EXPECT_EQ(world.routines().Count(), 0u);
}
