/*
 * Runs jobs one at a time on a private thread, fed by a queue under one mutex. Enqueue wakes the
 * thread through wake_, and the thread signals idle_ once the queue is drained. The destructor
 * sets stopping_ and joins, and Run returns only when it is stopping and the queue is empty.
 */
#include "io/BackgroundWorker.h"

#include <exception>

#include "core/Log.h"

namespace Io {

// thread_ is declared last, so the mutex, queue and flags exist before Run uses them.
BackgroundWorker::BackgroundWorker() : thread_([this] { Run(); }) {}

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundWorker::Enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

// busy_ covers the job already taken off the queue. A job must not call this, as it would wait for
// itself.
void BackgroundWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void BackgroundWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping with nothing left
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Unlocked while the job runs, so the job can itself call Enqueue.
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            Core::Log::Exception(e, "background job");
        } catch (...) {
            Core::Log::Error("background job failed");
        }
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

BackgroundWorker& BackgroundWorker::Shared() {
    static BackgroundWorker worker;
    return worker;
}

}  // namespace Io
