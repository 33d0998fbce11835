/*
 * Queues events under a lock and sends them in batches from a coroutine on the main loop. A flush
 * moves the whole queue to a pending list, and the routine works through that list while new
 * events gather in the queue. The flushing flag keeps it to one routine at a time, and batches
 * that fail return to the queue. Disposal takes over whatever is pending or queued and sends it
 * with blocking calls.
 */
#include "services/analytics/PostHogClient.h"

#include <algorithm>
#include <chrono>

#include "core/Log.h"

namespace Services {

namespace {
const Core::Logger kPostHogClientLog("PostHog: ");
}  // namespace

// Shared with the send routine, whose own reference keeps this alive if the client is destroyed
// while a request is under way.
struct PostHogClient::State {
    std::string apiKey;
    PostHogClientOptions options;
    IHttpSender* sender;
    Core::Loop* loop;

    mutable std::mutex queueLock;  // guards `queue` only
    std::deque<PostHogEvent> queue;

    // Main-loop state.
    std::atomic<bool> disposed{false};
    // Changed by the flush code on the main loop; atomic because IsFlushing may be read from
    // another thread.
    std::atomic<bool> flushing{false};
    std::vector<PostHogEvent> pending;  // the running routine's events not yet sent

    // Only reads the batch, so the events are still there to requeue if the request fails.
    HttpRequestData MakeRequest(std::span<const PostHogEvent> batch) const {
        HttpRequestData request;
        request.method = "POST";
        request.url = options.apiUrl + "/batch";
        request.SetHeader("Content-Type", "application/json");
        auto json = PostHogJson::WritePayload(apiKey, batch);
        request.body.assign(json.begin(), json.end());
        request.timeoutSeconds = options.requestTimeoutSeconds;
        return request;
    }
};

PostHogClient::PostHogClient(std::string apiKey, PostHogClientOptions options, IHttpSender& sender,
                             Core::Loop& mainLoop, Core::Event<bool>* focusChanged, Core::Event<>* quitting,
                             std::unique_ptr<IFlushTimer> timer)
    : state_(std::make_shared<State>()), timer_(std::move(timer)) {
    state_->apiKey = std::move(apiKey);
    state_->options = std::move(options);
    state_->sender = &sender;
    state_->loop = &mainLoop;
    if (timer_) {
        // A weak reference keeps the timer from extending the state's life. It is not enough
        // alone, as a running send routine can keep the state alive after the client is gone, so
        // the disposed flag is checked before `this` is used.
        std::weak_ptr<State> weak = state_;
        timer_->Start(state_->options.flushIntervalSeconds, [this, weak] {
            auto s = weak.lock();
            if (!s || s->disposed) return;
            // The tick runs off the main thread: the flush decision is made on the main loop.
            s->loop->Post([this, weak] {
                if (auto alive = weak.lock(); alive && !alive->disposed) FlushIfNeeded();
            });
        });
    }
    if (focusChanged) focusSubscription_ = focusChanged->Subscribe([this](bool focus) { OnApplicationFocusChanged(focus); });
    if (quitting) quitSubscription_ = quitting->Subscribe([this] { OnApplicationQuitting(); });
}

PostHogClient::~PostHogClient() { Dispose(); }

void PostHogClient::Enqueue(State& s, PostHogEvent event, bool warnWhenFull) {
    std::lock_guard lock(s.queueLock);
    // Makes room by dropping the oldest event: at 1000 queued, one leaves and the new one brings
    // it back to 1000. Events already moved to the pending list do not count.
    if (s.queue.size() >= MAX_QUEUE_SIZE) {
        if (warnWhenFull) kPostHogClientLog.Warning("Event queue full, dropping oldest event");
        s.queue.pop_front();
    }
    s.queue.push_back(std::move(event));
}

void PostHogClient::Capture(const std::string& distinctId, const std::string& eventName,
                            AnalyticsEventProperties* properties) {
    if (state_->disposed) return;
    AnalyticsEventProperties own;
    auto& props = properties ? *properties : own;
    props.Set("$lib", LibraryTag);
    props.Set("$lib_version", LibraryVersion);
    Enqueue(*state_, PostHogEvent{eventName, distinctId, props, Core::UtcNow()}, true);
    // Enqueue has released the lock by now, which QueuedCount needs because it takes the same
    // non-recursive mutex. From the 100th queued event on, each capture asks for a flush, and the
    // request is ignored while one is running.
    if (QueuedCount() >= MAX_BATCH_SIZE) FlushIfNeeded();
}

void PostHogClient::Identify(const std::string& distinctId, AnalyticsEventProperties properties) {
    if (state_->disposed) return;
    Enqueue(*state_, PostHogEvent{"$identify", distinctId, std::move(properties), Core::UtcNow()}, false);
    // Does not wait for a full batch: a single identification is enough to ask for a flush.
    FlushIfNeeded();
}

void PostHogClient::FlushIfNeeded() {
    auto& s = *state_;
    // Off the main loop the call only reposts itself; the flag and the queue are checked when it
    // runs there, as either may have changed by then.
    if (!s.loop->IsLoopThread()) {
        std::weak_ptr<State> weak = state_;
        s.loop->Post([this, weak] {
            if (auto alive = weak.lock(); alive && !alive->disposed) FlushIfNeeded();
        });
        return;
    }
    if (s.flushing || QueuedCount() == 0) return;
    Flush();
}

// Must run on the main loop: unlike FlushIfNeeded it does not check the thread, and it touches the
// pending list without a lock.
void PostHogClient::Flush() {
    auto& s = *state_;
    if (s.disposed || s.flushing) return;
    {
        std::lock_guard lock(s.queueLock);
        if (s.queue.empty()) return;
        s.pending.assign(std::make_move_iterator(s.queue.begin()), std::make_move_iterator(s.queue.end()));
        s.queue.clear();
    }
    // Set before the routine starts: if the routine ran to its end at once, setting the flag
    // afterwards would leave it on and block later flushes.
    s.flushing = true;
    Core::FireAndForget(SendRoutine(state_), "PostHog send routine");
}

Core::Task<void> PostHogClient::SendRoutine(std::shared_ptr<State> state) {
    auto& s = *state;
    while (!s.disposed && !s.pending.empty()) {
        auto count = std::min(MAX_BATCH_SIZE, s.pending.size());
        std::vector<PostHogEvent> batch(std::make_move_iterator(s.pending.begin()),
                                        std::make_move_iterator(s.pending.begin() + static_cast<std::ptrdiff_t>(count)));
        // The batch leaves the pending list before the wait, so a Dispose during the request does
        // not send it a second time.
        s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(count));
        auto send = s.sender->SendAsync(s.MakeRequest(batch));
        HttpResult result = co_await send;
        if (result.IsSuccess()) continue;
        // After disposal nothing would send the queue again, so the batch is not put back.
        if (s.disposed) break;
        // Every failure, a rejection included, goes back to the queue for a later flush: the queue's
        // cap bounds what a service that keeps refusing can cost.
        kPostHogClientLog.Warning("Failed to send batch: " + result.error);
        std::lock_guard lock(s.queueLock);
        for (auto& e : batch) {
            // Here the returning events give way, not the queued ones: with 950 queued and a
            // failed batch of 100, 50 go back and 50 are dropped. They join the end, behind events
            // captured meanwhile.
            if (s.queue.size() >= MAX_QUEUE_SIZE) break;
            s.queue.push_back(std::move(e));
        }
    }
    s.flushing = false;
}

void PostHogClient::OnApplicationFocusChanged(bool hasFocus) {
    if (!hasFocus) FlushIfNeeded();
}

void PostHogClient::OnApplicationQuitting() { Dispose(); }

void PostHogClient::Dispose() {
    auto& s = *state_;
    // The exchange lets one call through, so the destructor after a quit notification does nothing
    // more.
    if (s.disposed.exchange(true)) return;
    focusSubscription_.Unsubscribe();
    quitSubscription_.Unsubscribe();
    // Stop joins the timer thread; the tick only posts to the loop and does not wait for it, so
    // joining from the main loop cannot deadlock on the tick's work.
    if (timer_) timer_->Stop();
    // The last batch at quit: what the running routine had not sent yet, then the queue, sent now
    // with a bounded wait (an asynchronous send would die with the process).
    std::vector<PostHogEvent> last = std::move(s.pending);
    s.pending.clear();
    {
        std::lock_guard lock(s.queueLock);
        last.insert(last.end(), std::make_move_iterator(s.queue.begin()), std::make_move_iterator(s.queue.end()));
        s.queue.clear();
    }
    // One deadline covers all batches together. With 2 s and 250 events, the batches are 100, 100
    // and 50; if the first takes 1.5 s, the second gets at most 0.5 s.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(s.options.quitFlushSeconds);
    for (std::size_t start = 0; start < last.size(); start += MAX_BATCH_SIZE) {
        double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            kPostHogClientLog.Warning("Failed to send batch: no time left at quit");
            break;
        }
        auto count = std::min(MAX_BATCH_SIZE, last.size() - start);
        auto result = s.sender->SendBlocking(s.MakeRequest(std::span(last).subspan(start, count)), left);
        if (!result.IsSuccess()) {
            kPostHogClientLog.Warning("Failed to send batch: " + result.error);
            // The first failure ends the loop and drops the remaining batches, so an unreachable
            // service does not hold up the quit batch after batch.
            break;
        }
    }
}

std::size_t PostHogClient::QueuedCount() const {
    std::lock_guard lock(state_->queueLock);
    return state_->queue.size();
}

bool PostHogClient::IsFlushing() const { return state_->flushing; }
bool PostHogClient::IsDisposed() const { return state_->disposed; }

}  // namespace Services
