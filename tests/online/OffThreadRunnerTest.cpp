// The match server's runner of blocking back-end work: however many calls it makes, the process
// keeps a few threads and their stacks, and every result comes back on the owner's thread.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "ProcessCounts.h"
#include "peers/matchserver/OffThreadRunner.h"
#include "support/Patience.h"

using Peers::MatchServer::OffThreadRunner;

namespace {

using OnlineTest::MemoryMaps;
using OnlineTest::Threads;

// What the server thread would run: the test thread drains it.
struct PostedWork {
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
    void Post(std::function<void()> f) {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(f));
    }
    void Drain() {
        std::deque<std::function<void()>> now;
        {
            std::lock_guard lock(mutex);
            now.swap(queue);
        }
        for (auto& f : now) f();
    }
};

TEST(OffThreadRunner, ManyCallsKeepAFewThreadsAndTheirStacks) {
    PostedWork posted;
    OffThreadRunner runner([&](std::function<void()> f) { posted.Post(std::move(f)); });
    const std::size_t mapsBefore = MemoryMaps(), threadsBefore = Threads();
    const auto owner = std::this_thread::get_id();
    std::set<int> results;
    bool resultsOnOwner = true;
    constexpr int kCalls = 300;
    for (int i = 0; i < kCalls; ++i)
        runner.Run<int>([i] { return i; }, [&](int v) {
            resultsOnOwner = resultsOnOwner && std::this_thread::get_id() == owner;
            results.insert(v);
        });
    std::size_t mostThreads = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(TestSupport::kPatience);
    while (results.size() < kCalls && std::chrono::steady_clock::now() < deadline) {
        mostThreads = std::max(mostThreads, Threads());
        posted.Drain();
        std::this_thread::yield();
    }
    ASSERT_EQ(results.size(), std::size_t{kCalls});
    EXPECT_TRUE(resultsOnOwner);
    EXPECT_LE(mostThreads, threadsBefore + OffThreadRunner::DefaultWorkers);
    // A thread never joined keeps its stack and guard page mapped: two maps per call.
    EXPECT_LT(MemoryMaps(), mapsBefore + 64);
    runner.Shutdown();
    EXPECT_LE(Threads(), threadsBefore);
}

// Work still waiting when the server stops never runs, and no result reaches the server after it.
TEST(OffThreadRunner, ShutdownDropsWaitingWorkAndLateResults) {
    PostedWork posted;
    OffThreadRunner runner([&](std::function<void()> f) { posted.Post(std::move(f)); }, 1);
    std::mutex gate;
    std::unique_lock closed(gate);
    bool firstStarted = false, secondRan = false, resultDelivered = false;
    std::mutex flags;
    runner.Run<int>([&] {
        {
            std::lock_guard lock(flags);
            firstStarted = true;
        }
        std::lock_guard wait(gate);  // held until the test opens the gate
        return 1;
    }, [&](int) { resultDelivered = true; });
    runner.Run<int>([&] {
        secondRan = true;
        return 2;
    }, [&](int) { resultDelivered = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(TestSupport::kPatience);
    for (;;) {
        {
            std::lock_guard lock(flags);
            if (firstStarted || std::chrono::steady_clock::now() > deadline) break;
        }
        std::this_thread::yield();
    }
    std::thread stopper([&] { runner.Shutdown(); });
    // Shutdown drops the queue before it waits on the worker: once the waiting work is gone, open.
    while (runner.WaitingWork() != 0) std::this_thread::yield();
    closed.unlock();
    stopper.join();
    posted.Drain();
    EXPECT_FALSE(secondRan);
    EXPECT_FALSE(resultDelivered);
}

}  // namespace
