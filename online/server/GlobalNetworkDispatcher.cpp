/*
 * Runs a server's periodic work on one dedicated thread and lets other threads hand work to it.
 * Initialize starts the thread, which then loops over dispatchers, matchmaker tickers, posted
 * callbacks and its own task loop until the caller's token or the object's own stop source is
 * cancelled. Each list has its own lock, held while its entries run, so registration from another
 * thread waits for that part of the pass. Posted callbacks run with neither of those locks held.
 */
#include "online/server/GlobalNetworkDispatcher.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "online/scopes/NSDebug.h"
#include "online/transport/NetworkDispatcher.h"

namespace NetworkScopes {

// ---- synchronization context ----

void SingleThreadSynchronizationContext::SetTargetThread(std::thread::id id) {
    std::lock_guard lock(mutex_);
    targetThread_ = id;
}

void SingleThreadSynchronizationContext::Run(const std::function<void()>& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        NSDebug::LogException(e);
    } catch (...) {
        NSDebug::LogError("A continuation failed with an unknown exception.");
    }
}

void SingleThreadSynchronizationContext::Post(std::function<void()> callback) {
    {
        std::lock_guard lock(mutex_);
        // Until a target is set, targetThread_ is the id of no thread, so early posts are queued
        // and wait for the first pass.
        if (std::this_thread::get_id() != targetThread_) {
            if (completed_) throw std::logic_error("The collection has been marked as complete with regards to additions.");
            queue_.push_back(std::move(callback));
            return;
        }
    }
    // Runs after the lock is released, because the mutex is not recursive and the callback may
    // post again.
    Run(callback);
}

void SingleThreadSynchronizationContext::ExecutePendingContinuations() {
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return;
            // One callback is taken per lock, so other threads can post while it runs and the next
            // turn of the loop sees their work.
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        Run(next);
    }
}

void SingleThreadSynchronizationContext::Complete() {
    std::lock_guard lock(mutex_);
    // Work already queued still drains; only later posts from other threads are refused.
    completed_ = true;
}

std::size_t SingleThreadSynchronizationContext::PendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

// ---- stopwatch ----

const double StopWatchExtensions::s_tickFrequency =
    10000000.0 * std::chrono::steady_clock::period::num / std::chrono::steady_clock::period::den;

std::int64_t StopWatchExtensions::GetTimestamp() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

std::int64_t StopWatchExtensions::GetElapsedTime(std::int64_t startTiem) { return GetElapsedTime(startTiem, GetTimestamp()); }

std::int64_t StopWatchExtensions::GetElapsedTime(std::int64_t startTiem, std::int64_t endTime) {
    // For a nanosecond clock the factor is 10000000 / 1000000000 = 0.01, so 2,500,000 ns become
    // 25,000 units, or 2.5 ms. Fractions are cut off.
    return static_cast<std::int64_t>(static_cast<double>(endTime - startTiem) * s_tickFrequency);
}

// ---- server thread ----

ServerNetworkThread::~ServerNetworkThread() {
    // A separate stop source ends the loop without cancelling the caller's token, which others may
    // share.
    ownStop_.Cancel();
    Join();
}

void ServerNetworkThread::Initialize(Core::CancellationToken cancelToken) {
    // started_ is never cleared, so an object runs its thread once, even after that thread has
    // ended.
    if (started_) throw std::logic_error("Dispatcher is already running.");
    started_ = true;
    cancellationToken_ = cancelToken;
    quitRegistration_ = cancelToken.Register([this] { OnApplicationQuit(); });
    // Set before the thread starts; set afterwards, it could overwrite the false that a quickly
    // ending thread stores.
    running_ = true;
    thread_ = std::thread([this] { RunAsync(); });
}

void ServerNetworkThread::RegisterNetworkDispatcher(INetworkDispatcher* dispatcher) {
    std::lock_guard lock(dispatchersLockObject_);
    // The pointer is not owned: the dispatcher must be unregistered before it is destroyed. One
    // registered twice is ticked twice per pass.
    dispatchers_.push_back(dispatcher);
}

void ServerNetworkThread::UnregisterNetworkDispatcher(INetworkDispatcher* dispatcher) {
    std::lock_guard lock(dispatchersLockObject_);
    // Removes every entry equal to the pointer. Called from another thread, it first waits for the
    // running ticks, so none is in progress on return.
    dispatchers_.erase(std::remove(dispatchers_.begin(), dispatchers_.end(), dispatcher), dispatchers_.end());
}

void ServerNetworkThread::RegisterMatchmakerTicker(std::function<void()> ticker) {
    std::lock_guard lock(matchmakerTickersLockObject_);
    matchmakerTickers_.push_back(std::move(ticker));
}

void ServerNetworkThread::OnApplicationQuit() {
    std::lock_guard lock(dispatchersLockObject_);
    // The lock is recursive, so this also works when a dispatcher cancels the token during its own
    // tick.
    for (auto* d : dispatchers_) d->ApplicationWillQuit();
}

void ServerNetworkThread::Join() {
    // A thread cannot join itself, so a call from the server thread returns at once, as does a
    // call before the start or after an earlier join.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void ServerNetworkThread::RunAsync() {
    // The system limits thread names to 15 characters.
    pthread_setname_np(pthread_self(), std::string(ThreadName).substr(0, 15).c_str());
    threadId_ = std::this_thread::get_id();
    // From here on, posts made by code on this thread run at once instead of being queued.
    syncContext_.SetTargetThread(std::this_thread::get_id());
    NetworkDispatcher::SetManualTickingOnThisThread(true);
    Core::Loop loop;  // timers and task continuations of code running on this thread
    Core::LoopScope scope(loop);
    auto lastPass = std::chrono::steady_clock::now();
    while (!cancellationToken_.IsCancellationRequested() && !ownStop_.IsCancellationRequested()) {
        const auto t0 = StopWatchExtensions::GetTimestamp();
        {
            std::lock_guard lock(dispatchersLockObject_);
            const auto t1 = StopWatchExtensions::GetTimestamp();
            try {
                // Indexed because a tick may register another dispatcher, and the growing vector
                // would invalidate iterators; the new one is ticked in this same pass.
                for (std::size_t i = 0; i < dispatchers_.size(); ++i) dispatchers_[i]->TickNetwork();
            } catch (const Core::OperationCanceledException&) {
                break;  // a cancellation that escapes a pass ends the thread
            } catch (const std::exception& e) {
                NSDebug::LogException(e);  // the dispatchers after it wait for the next pass
            }
            Metrics::networkLoop = StopWatchExtensions::GetElapsedTime(t1);
        }
        {
            std::lock_guard lock(matchmakerTickersLockObject_);
            const auto t2 = StopWatchExtensions::GetTimestamp();
            try {
                for (std::size_t i = 0; i < matchmakerTickers_.size(); ++i) matchmakerTickers_[i]();
            } catch (const Core::OperationCanceledException&) {
                break;
            } catch (const std::exception& e) {
                NSDebug::LogException(e);
            }
            Metrics::matchmakerLoop = StopWatchExtensions::GetElapsedTime(t2);
        }
        syncContext_.ExecutePendingContinuations();
        const auto now = std::chrono::steady_clock::now();
        // The time since the previous tick includes the pause, so the loop's timers follow real
        // time.
        loop.Tick(std::chrono::duration<double>(now - lastPass).count());
        lastPass = now;
        // Taken before the pause, so the figure covers the work and any wait for the locks, but
        // not the sleep.
        Metrics::serverThread = StopWatchExtensions::GetElapsedTime(t0);
        ++passes_;
        std::this_thread::sleep_for(PassPause);
    }
    // The system may reuse a thread id once its thread has ended, so the target must not keep
    // pointing at this one.
    syncContext_.SetTargetThread({});
    running_ = false;
}

// ---- static access point ----

namespace {
std::unique_ptr<ServerNetworkThread>& GlobalInstance() {
    static std::unique_ptr<ServerNetworkThread> instance;
    return instance;
}
std::mutex globalMutex;
}  // namespace

ServerNetworkThread& GlobalNetworkDispatcher::Instance() {
    std::lock_guard lock(globalMutex);
    auto& i = GlobalInstance();
    // Created on first use under the lock; the thread itself starts only with Initialize.
    if (!i) i = std::make_unique<ServerNetworkThread>();
    return *i;
}

void GlobalNetworkDispatcher::ResetForTests() {
    std::lock_guard lock(globalMutex);
    // Destroying the instance stops and joins its thread. References obtained earlier become
    // invalid, and the next Instance() call creates a new object without registrations.
    GlobalInstance().reset();
}

}  // namespace NetworkScopes
