// A host's wait for its next frame: posted work and a busy service's polls run as they come, guarded
// as in a frame, and the frame clock does not move.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "EngineTestSupport.h"
#include "engine/Graphics.h"

using namespace Engine;

namespace {
using Clock = std::chrono::steady_clock;
// A deadline no run reaches: only the work under test ends these waits.
Clock::time_point Never() { return Clock::now() + std::chrono::hours(1); }
}  // namespace

struct FrameWaitTest : EngineTest {};

TEST_F(FrameWaitTest, WorkPostedFromAnotherThreadRunsDuringTheWaitAsInAFrame) {
    const std::size_t nodes = world.NodeCount();
    Node& node = world.CreateNode("Doomed");
    bool ran = false, inFrame = false;
    std::string nameAfterDestroy;
    std::thread poster([&] {
        loop.Post([&] {
            ran = true;
            inFrame = world.IsInFrame();
            node.DestroyImmediate();
            nameAfterDestroy = node.name;  // its memory is kept until the work is over, as in a frame
        });
    });
    const std::uint64_t frames = loop.Clock().FrameCount();
    EXPECT_FALSE(world.WaitForNextFrame(Never(), [] { return false; }));
    poster.join();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(inFrame);
    EXPECT_EQ(nameAfterDestroy, "Doomed");
    EXPECT_EQ(world.NodeCount(), nodes);
    EXPECT_EQ(loop.Clock().FrameCount(), frames);
}

TEST_F(FrameWaitTest, ABusyServiceIsPolledAgainUntilItIsIdle) {
    int raises = 0;
    auto sub = loop.BetweenFrames().Subscribe([&](bool& busy) {
        ++raises;
        busy = busy || raises < 4;
        if (raises == 4) loop.Post([] {});  // idle now: this ends the wait below
    });
    EXPECT_FALSE(world.WaitForNextFrame(Never(), [] { return false; }));
    EXPECT_EQ(raises, 4);
    // Idle, it is raised once more as the wait begins and the wait lasts to its deadline.
    const auto soon = Clock::now() + std::chrono::milliseconds(30);
    EXPECT_TRUE(world.WaitForNextFrame(soon));
    EXPECT_GE(Clock::now(), soon);
    EXPECT_EQ(raises, 5);
}

TEST_F(FrameWaitTest, AWorldThatPacesItsPostedWorkLeavesItToTheFrames) {
    world.postedActionsPerFrame = 1;
    bool ran = false;
    loop.Post([&] { ran = true; });
    EXPECT_TRUE(world.WaitForNextFrame(Clock::now() + std::chrono::milliseconds(10), [] { return false; }));
    EXPECT_FALSE(ran);
    world.RunFrame(1.0 / 60);
    EXPECT_TRUE(ran);
}
