#pragma once
// Runs blocking work (back-end requests) on worker threads and hands each result back to the
// server thread. Results that arrive after Shutdown are dropped.
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Peers::MatchServer {

class OffThreadRunner {
public:
    using Post = std::function<void(std::function<void()>)>;
    explicit OffThreadRunner(Post postToServerThread) : post_(std::move(postToServerThread)) {}
    ~OffThreadRunner() { Shutdown(); }

    template <class R>
    void Run(std::function<R()> work, std::function<void(R)> then) {
        std::lock_guard lock(mutex_);
        if (*stopped_) return;
        auto stopped = stopped_;
        auto post = post_;
        workers_.emplace_back([work = std::move(work), then = std::move(then), stopped, post]() mutable {
            R result = work();
            post([then = std::move(then), result = std::move(result), stopped]() mutable {
                if (!*stopped) then(std::move(result));
            });
        });
    }

    // Called on the server thread before it goes: waits for the workers, drops what they post.
    void Shutdown() {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            *stopped_ = true;
            workers.swap(workers_);
        }
        for (auto& w : workers)
            if (w.joinable()) w.join();
    }

private:
    Post post_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
    // Read and written on the server thread only, after the posts.
    std::shared_ptr<bool> stopped_ = std::make_shared<bool>(false);
};

}  // namespace Peers::MatchServer
