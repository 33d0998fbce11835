#pragma once
// Runs blocking work (back-end requests) on a small fixed pool of worker threads and hands each
// result back to the server thread. Work waits in order for a free worker, so however many logins
// arrive the process keeps the same few threads. Work still waiting at Shutdown is dropped, and so
// are results that arrive after it. With no workers the caller does the work itself and the result
// is posted as usual (fuzzing, where threads would only blur the order of events).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Peers::MatchServer {

class OffThreadRunner {
public:
    using Post = std::function<void(std::function<void()>)>;
    static constexpr std::size_t DefaultWorkers = 8;

    explicit OffThreadRunner(Post postToServerThread, std::size_t workers = DefaultWorkers)
        : post_(std::move(postToServerThread)), workerLimit_(workers) {}
    ~OffThreadRunner() { Shutdown(); }
    OffThreadRunner(const OffThreadRunner&) = delete;
    OffThreadRunner& operator=(const OffThreadRunner&) = delete;

    template <class R>
    void Run(std::function<R()> work, std::function<void(R)> then) {
        std::unique_lock lock(mutex_);
        if (*stopped_) return;
        auto stopped = stopped_;
        auto post = post_;
        std::function<void()> job = [work = std::move(work), then = std::move(then), stopped, post]() mutable {
            R result = work();
            post([then = std::move(then), result = std::move(result), stopped]() mutable {
                if (!*stopped) then(std::move(result));
            });
        };
        if (workerLimit_ == 0) {
            lock.unlock();
            job();
            return;
        }
        queue_.push_back(std::move(job));
        // Workers start as the work needs them, up to the limit, and stay until Shutdown.
        if (queue_.size() > idle_ && workers_.size() < workerLimit_) workers_.emplace_back([this] { WorkLoop(); });
        ready_.notify_one();
    }

    // Called on the server thread before it goes: drops the waiting work, waits for the workers
    // and drops what they post.
    void Shutdown() {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            *stopped_ = true;
            queue_.clear();
            workers.swap(workers_);
        }
        ready_.notify_all();
        for (auto& w : workers)
            if (w.joinable()) w.join();
    }

    // Work queued for a worker that has not started yet.
    std::size_t WaitingWork() const {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

private:
    void WorkLoop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            ready_.wait(lock, [&] { return *stopped_ || !queue_.empty(); });
            --idle_;
            if (*stopped_) return;
            auto job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    Post post_;
    const std::size_t workerLimit_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> workers_;
    std::size_t idle_ = 0;
    // Set under the lock; the posted results read it on the server thread, after Shutdown set it there.
    std::shared_ptr<bool> stopped_ = std::make_shared<bool>(false);
};

}  // namespace Peers::MatchServer
