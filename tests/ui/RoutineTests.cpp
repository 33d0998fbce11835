/*
 * Checks the queue that carries actions from any thread to the frame loop. Worker threads post
 * through Execute, and Frames then runs the queued actions one per frame in the order they were
 * posted. The queue is static and separate from the dispatcher node, so actions survive the loss
 * of a dispatcher and also have to be cleared between tests.
 */
#include <thread>

#include "UiTestSupport.h"
#include "ui/widgets/Routine.h"

using namespace Velmo::Frontend;
using namespace UiTest;

namespace {
// The queue is emptied before the dispatcher starts and again at the end, because queued actions
// may capture this fixture and must not outlive it.
struct RoutineFixture : UiFixture {
    std::vector<int> ran;
    RoutineFixture() {
        Routine::ClearQueue();
        Routine::Initialize();
    }
    ~RoutineFixture() override { Routine::ClearQueue(); }
};
}  // namespace

TEST_F(RoutineFixture, PostsFromWorkerThreadsRunOnePerFrameInOrder) {
    std::thread worker([this] {
        for (int i = 0; i < 3; ++i) Routine::Execute([this, i] { ran.push_back(i); });
    });
    // Joining first guarantees that all three posts have happened before the count is read.
    worker.join();
    EXPECT_EQ(Routine::PendingCount(), 3u);
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{0}));
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    Frames(3);
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(RoutineFixture, ManyThreadsLoseNothingAndEachKeepsItsOrder) {
    constexpr int kThreads = 4, kEach = 25;
    std::vector<std::thread> threads;
    // Only the queued actions write here, and they run inside Frames and not on the workers, so no
    // lock is needed.
    std::vector<std::vector<int>> seen(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&seen, t] {
            for (int i = 0; i < kEach; ++i) Routine::Execute([&seen, t, i] { seen[static_cast<std::size_t>(t)].push_back(i); });
        });
    for (auto& th : threads) th.join();
    // 4 threads with 25 posts give 100 actions, and at one per frame they need 100 frames.
    Frames(kThreads * kEach);
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), static_cast<std::size_t>(kEach));
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)], i);
    }
    EXPECT_EQ(Routine::PendingCount(), 0u);
}

TEST_F(RoutineFixture, AFailingActionIsLoggedAndTheNextOneStillRuns) {
    Routine::Execute([] { throw std::runtime_error("callback broke"); });
    Routine::Execute([this] { ran.push_back(7); });
    // The failing action uses up this frame, so the 7 has to wait for the next one.
    Frames(1);
    EXPECT_TRUE(log.Contains("callback broke"));
    EXPECT_TRUE(ran.empty());
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{7}));
}

TEST_F(RoutineFixture, AnActionPostedByAnActionRunsInALaterFrame) {
    Routine::Execute([this] {
        ran.push_back(1);
        // The inner action joins the queue while the outer one is running and must not run in the
        // same frame.
        Routine::Execute([this] { ran.push_back(2); });
    });
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(RoutineFixture, DisablingTheDispatcherLosesNothingAndPostingCreatesNothing) {
    Routine& first = Routine::Instance();
    Routine::Execute([this] { ran.push_back(1); });
    // Disabling gives up the dispatcher role, so this node is not used again even though it still
    // exists.
    first.node().SetActive(false);
    EXPECT_FALSE(Routine::initialized());
    const std::size_t nodes = world.NodeCount();
    std::thread worker([this] { Routine::Execute([this] { ran.push_back(2); }); });
    worker.join();
    EXPECT_EQ(world.NodeCount(), nodes) << "posting never creates objects";
    EXPECT_EQ(Routine::PendingCount(), 2u) << "the queued action survived the disable";
    // Two actions need two frames; the spare ones leave time for a new dispatcher to appear and
    // drain the queue in posting order.
    Frames(4);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(Routine::initialized());
    EXPECT_NE(&Routine::Instance(), &first);
}

TEST_F(RoutineFixture, CreatingTheDispatcherOffTheMainThreadIsRefused) {
    // The existing dispatcher has to go first, or the worker's Initialize would have nothing to
    // create.
    Routine::Instance().node().DestroyImmediate();
    ASSERT_FALSE(Routine::initialized());
    std::thread worker([] { Routine::Initialize(); });
    worker.join();
    EXPECT_FALSE(Routine::initialized());
    EXPECT_TRUE(log.Contains("only be created on the main thread"));
}
