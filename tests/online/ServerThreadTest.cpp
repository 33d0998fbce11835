// The server thread: passes of dispatchers, tickers and continuations, failures, and quitting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "core/Log.h"
#include "online/server/GlobalNetworkDispatcher.h"
#include "support/Patience.h"

using namespace NetworkScopes;

namespace {

// Tests the condition before the deadline, so one that already holds succeeds whatever the wait.
// The condition runs on the calling thread, so whatever it reads from the server thread has to be
// atomic or locked.
bool WaitFor(const std::function<bool()>& done, double seconds = TestSupport::kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The counters are atomic because the server thread raises them while the test thread polls them.
class CountingDispatcher : public INetworkDispatcher {
public:
    explicit CountingDispatcher(bool throws = false) : throws_(throws) {}
    std::atomic<int> ticks{0}, quits{0};
    void TickNetwork() override {
        // Counted before the throw, so a failing tick still shows up in the count.
        ++ticks;
        if (throws_) throw std::runtime_error("tick failed");
    }
    void ApplicationWillQuit() override { ++quits; }

private:
    bool throws_;
};

TEST(ServerThreadTest, SecondInitializeThrowsAndStartsNoThread) {
    ServerNetworkThread t;
    Core::CancellationSource stop;
    t.Initialize(stop.Token());
    try {
        t.Initialize(stop.Token());
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Dispatcher is already running.");
    }
    // The refused second call leaves the first thread running, so it still has to be cancelled and
    // joined.
    stop.Cancel();
    t.Join();
    EXPECT_FALSE(t.IsRunning());
}

TEST(ServerThreadTest, ThrowingDispatcherSkipsOnlyTheRestOfItsPass) {
    Core::LogCapture log;
    ServerNetworkThread t;
    // Registration order matters here: bad comes before after, so its exception cuts off after in
    // every pass.
    CountingDispatcher bad(true), after;
    std::atomic<int> tickerRuns{0};
    t.RegisterNetworkDispatcher(&bad);
    t.RegisterNetworkDispatcher(&after);
    t.RegisterMatchmakerTicker([&] { ++tickerRuns; });
    Core::CancellationSource stop;
    t.Initialize(stop.Token());
    // Three ticker runs show that a throwing dispatcher stops neither the tickers of its pass nor
    // the passes that follow.
    ASSERT_TRUE(WaitFor([&] { return tickerRuns >= 3; }));
    stop.Cancel();
    t.Join();
    EXPECT_EQ(after.ticks.load(), 0);
    EXPECT_GE(bad.ticks.load(), 3);
    EXPECT_TRUE(log.Contains("tick failed"));
    EXPECT_EQ(bad.quits.load(), 1);  // cancelling tells every dispatcher once
    EXPECT_EQ(after.quits.load(), 1);
}

TEST(ServerThreadTest, ContinuationsRunOnTheThreadAfterTheTickers) {
    Core::LogCapture log;
    ServerNetworkThread t;
    std::mutex m;
    std::vector<std::string> order;
    std::atomic<bool> tickerSeen{false};
    t.RegisterMatchmakerTicker([&] {
        std::lock_guard lock(m);
        // exchange returns the previous value, so the ticker adds its entry on its first run
        // alone, however many passes follow. The flag turns true just before the entry is added,
        // but m stays locked over both, so a continuation that locks m finds the entry in place.
        if (!tickerSeen.exchange(true)) order.push_back("ticker");
    });
    Core::CancellationSource stop;
    t.Initialize(stop.Token());
    // Waiting for the ticker before posting fixes the expected order; a continuation posted
    // earlier could be listed first.
    ASSERT_TRUE(WaitFor([&] { return tickerSeen.load(); }));
    std::promise<void> done;
    t.Post([&] {
        // A post from the server thread itself runs at once, inside this one.
        bool ranInline = false;
        // ranInline is read right after this call, so a post that was merely queued would leave it
        // false and record "wrong".
        t.Post([&] { ranInline = true; });
        std::lock_guard lock(m);
        order.push_back(ranInline && t.IsServerThread() ? "continuation on thread" : "wrong");
        done.set_value();
    });
    // Placed between two good continuations: the flag set by the next one proves that the failure
    // did not stop the queue.
    t.Post([] { throw std::runtime_error("continuation failed"); });
    std::atomic<bool> afterFailure{false};
    t.Post([&] { afterFailure = true; });
    done.get_future().wait();
    ASSERT_TRUE(WaitFor([&] { return afterFailure.load(); }));
    stop.Cancel();
    t.Join();
    // Read without the lock, which is fine once Join has ended the thread that wrote it.
    EXPECT_EQ(order, (std::vector<std::string>{"ticker", "continuation on thread"}));
    EXPECT_TRUE(log.Contains("continuation failed"));
    EXPECT_GE(Metrics::serverThread.load(), Metrics::networkLoop.load());
}

// Unlike the runtime_error of the test above, which costs one pass, this exception type leaves the
// loop altogether.
TEST(ServerThreadTest, CancellationEscapingAPassEndsTheThread) {
    struct Cancelling : INetworkDispatcher {
        void TickNetwork() override { throw Core::OperationCanceledException(); }
        void ApplicationWillQuit() override {}
    } cancelling;
    ServerNetworkThread t;
    t.RegisterNetworkDispatcher(&cancelling);
    Core::CancellationSource stop;
    t.Initialize(stop.Token());
    // The stop source is not cancelled in this test, so the thrown exception alone has to bring
    // the thread down.
    EXPECT_TRUE(WaitFor([&] { return !t.IsRunning(); }));
    t.Join();
}

TEST(ServerThreadTest, CompletedContextRefusesPostsFromOtherThreads) {
    // A default-constructed id stands for no thread, so the caller can't be the context's own
    // thread. The post is therefore queued instead of run inline, and runs stays 0 until the
    // pending continuations are executed.
    SingleThreadSynchronizationContext context(std::thread::id{});
    int runs = 0;
    context.Post([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    context.ExecutePendingContinuations();
    EXPECT_EQ(runs, 1);
    context.Complete();
    EXPECT_THROW(context.Post([] {}), std::logic_error);
}

TEST(ServerThreadTest, StopwatchCountsHundredNanosecondUnits) {
    const auto start = StopWatchExtensions::GetTimestamp();
    // Turns one millisecond into the clock's own ticks, so the test holds for any clock period.
    // With a nanosecond clock that is 1,000,000 ticks, which must come out as 10,000 units of 100
    // ns.
    const auto oneMs = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::milliseconds(1)).count();
    EXPECT_EQ(StopWatchExtensions::GetElapsedTime(start, start + oneMs), 10000);
}

TEST(ServerThreadTest, GlobalAccessPointRunsOneThread) {
    // The access point is global to the process, so state left by an earlier user is cleared first
    // and this test's own thread is cleared at the end.
    GlobalNetworkDispatcher::ResetForTests();
    Core::CancellationSource stop;
    GlobalNetworkDispatcher::Initialize(stop.Token());
    EXPECT_THROW(GlobalNetworkDispatcher::Initialize(stop.Token()), std::logic_error);
    CountingDispatcher d;
    GlobalNetworkDispatcher::RegisterNetworkDispatcher(&d);
    ASSERT_TRUE(WaitFor([&] { return d.ticks > 0; }));
    // Unregistered before the cancellation, so d is not among the dispatchers told to quit and its
    // count stays 0.
    GlobalNetworkDispatcher::UnregisterNetworkDispatcher(&d);
    stop.Cancel();
    GlobalNetworkDispatcher::ResetForTests();
    EXPECT_EQ(d.quits.load(), 0);
}

}  // namespace
