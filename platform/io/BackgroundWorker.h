#pragma once
// One background thread that runs queued jobs in order (file I/O, PNG encoding). Thread-safe:
// Enqueue may be called from any thread. Jobs must not touch main-thread objects; they hand results
// back through a TaskCompletionSource or the loop's Post.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Io {

class BackgroundWorker {
public:
    BackgroundWorker();
    ~BackgroundWorker();  // runs the jobs already queued, then stops
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    void Enqueue(std::function<void()> job);
    // Blocks until every job queued so far has run (tests, and flushing at quit).
    void WaitIdle();

    static BackgroundWorker& Shared();

private:
    void Run();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace Io
