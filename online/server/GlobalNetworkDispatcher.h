#pragma once
// The server thread: a host without a frame loop ticks its server transports here. Each pass ticks
// the registered dispatchers, runs the matchmaker tickers, runs the continuations posted to the
// thread (and the thread's own Core::Loop, so tasks started on it resume on it), records the
// durations and pauses briefly (PassPause).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Cancellation.h"
#include "core/Loop.h"
#include "online/scopes/INetworkClientAdapter.h"

namespace NetworkScopes {

// Posted work for one thread; a post from that thread itself runs at once. Thread-safe.
class SingleThreadSynchronizationContext {
public:
    SingleThreadSynchronizationContext() = default;
    explicit SingleThreadSynchronizationContext(std::thread::id targetThread) : targetThread_(targetThread) {}

    void SetTargetThread(std::thread::id id);
    // Throws std::logic_error once the context is complete (from another thread).
    void Post(std::function<void()> callback);
    // Runs what is queued, including work posted while it drains; a failing callback is logged.
    void ExecutePendingContinuations();
    void Complete();
    std::size_t PendingCount() const;

private:
    static void Run(const std::function<void()>& callback);

    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    std::thread::id targetThread_;
    bool completed_ = false;
};

// Durations of the last pass, in 100 ns units.
struct Metrics {
    static inline std::atomic<std::int64_t> serverThread{0};
    static inline std::atomic<std::int64_t> networkLoop{0};
    static inline std::atomic<std::int64_t> matchmakerLoop{0};
};

struct StopWatchExtensions {
    // 100 ns units per unit of the high-resolution timestamp.
    static const double s_tickFrequency;
    static std::int64_t GetTimestamp();
    static std::int64_t GetElapsedTime(std::int64_t startTiem);
    static std::int64_t GetElapsedTime(std::int64_t startTiem, std::int64_t endTime);
};

class ServerNetworkThread {
public:
    static constexpr const char* ThreadName = "GameServerThread";
    // The pause after each pass. 1 ms rather than 10: a message waits at most one pause before the
    // server handles it, and a match exchanges hundreds of them in turn; an idle pass costs little.
    static constexpr std::chrono::milliseconds PassPause{1};

    ServerNetworkThread() = default;
    // Cancels the pass loop and waits for the thread.
    ~ServerNetworkThread();
    ServerNetworkThread(const ServerNetworkThread&) = delete;
    ServerNetworkThread& operator=(const ServerNetworkThread&) = delete;

    // Throws std::logic_error "Dispatcher is already running." when started before.
    void Initialize(Core::CancellationToken cancelToken);
    void RegisterNetworkDispatcher(INetworkDispatcher* dispatcher);
    void UnregisterNetworkDispatcher(INetworkDispatcher* dispatcher);
    void RegisterMatchmakerTicker(std::function<void()> ticker);
    // Runs `work` on the server thread (at once when called from it).
    void Post(std::function<void()> work) { syncContext_.Post(std::move(work)); }
    SingleThreadSynchronizationContext& syncContext() { return syncContext_; }
    bool IsServerThread() const { return std::this_thread::get_id() == threadId_.load(); }
    bool IsRunning() const { return running_.load(); }
    std::uint64_t PassCount() const { return passes_.load(); }
    // Waits for the thread to end (it ends at the pass after the token is cancelled).
    void Join();

private:
    void RunAsync();
    void OnApplicationQuit();

    std::thread thread_;
    std::atomic<std::thread::id> threadId_{};
    std::atomic<bool> running_{false};
    std::atomic<std::uint64_t> passes_{0};
    bool started_ = false;
    SingleThreadSynchronizationContext syncContext_;
    std::recursive_mutex dispatchersLockObject_;
    std::vector<INetworkDispatcher*> dispatchers_;
    std::recursive_mutex matchmakerTickersLockObject_;
    std::vector<std::function<void()>> matchmakerTickers_;
    Core::CancellationToken cancellationToken_;
    Core::CancellationSource ownStop_;
    Core::CancellationRegistration quitRegistration_;
};

// The process's one server thread, as a static access point. Reset is for tests only.
class GlobalNetworkDispatcher {
public:
    static void Initialize(Core::CancellationToken cancelToken) { Instance().Initialize(std::move(cancelToken)); }
    static void RegisterNetworkDispatcher(INetworkDispatcher* d) { Instance().RegisterNetworkDispatcher(d); }
    static void UnregisterNetworkDispatcher(INetworkDispatcher* d) { Instance().UnregisterNetworkDispatcher(d); }
    static void RegisterMatchmakerTicker(std::function<void()> t) { Instance().RegisterMatchmakerTicker(std::move(t)); }
    static ServerNetworkThread& Instance();
    static void ResetForTests();
};

}  // namespace NetworkScopes
