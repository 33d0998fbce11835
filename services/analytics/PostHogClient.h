#pragma once
// The client of the analytics capture API: a bounded in-memory queue posted in batches of at most
// 100 events to "<url>/batch", one request at a time. Capture and Identify may be called from any
// thread (one lock guards the queue and nothing else); the flush decision and the send routine
// belong to the main loop, which the timer's ticks and other threads' flush requests are posted to.
#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/Loop.h"
#include "core/Task.h"
#include "services/analytics/FlushTimer.h"
#include "services/analytics/PostHogJson.h"
#include "services/net/HttpSender.h"

namespace Services {

struct PostHogClientOptions {
    // POSTHOG_API_URL: the capture endpoint's base address (a deployment setting).
    std::string apiUrl;
    double flushIntervalSeconds = 30.0;
    // The last flush at quit waits at most this long for the service.
    double quitFlushSeconds = 2.0;
    double requestTimeoutSeconds = 30.0;
};

class PostHogClient {
public:
    static constexpr std::size_t MAX_BATCH_SIZE = 100;
    static constexpr int FLUSH_INTERVAL_MS = 30000;
    static constexpr std::size_t MAX_QUEUE_SIZE = 1000;
    static constexpr const char* LibraryTag = "zorva-posthog-cpp";
    static constexpr const char* LibraryVersion = "1.0.0";

    // Focus and quitting are the engine's notifications (either may be null). The sender, the loop
    // and the notifications must outlive the client.
    PostHogClient(std::string apiKey, PostHogClientOptions options, IHttpSender& sender, Core::Loop& mainLoop,
                  Core::Event<bool>* focusChanged = nullptr, Core::Event<>* quitting = nullptr,
                  std::unique_ptr<IFlushTimer> timer = std::make_unique<ThreadFlushTimer>());
    ~PostHogClient();
    PostHogClient(const PostHogClient&) = delete;
    PostHogClient& operator=(const PostHogClient&) = delete;

    // `properties` (may be null) gets "$lib" and "$lib_version"; the event keeps its own copy.
    void Capture(const std::string& distinctId, const std::string& eventName,
                 AnalyticsEventProperties* properties = nullptr);
    void Identify(const std::string& distinctId, AnalyticsEventProperties properties = {});
    void FlushIfNeeded();
    void Flush();
    void OnApplicationFocusChanged(bool hasFocus);
    void OnApplicationQuitting();
    // Stops the timer, sends what is queued (bounded wait) and drops every later event.
    void Dispose();

    std::size_t QueuedCount() const;
    bool IsFlushing() const;
    bool IsDisposed() const;

private:
    struct State;
    static Core::Task<void> SendRoutine(std::shared_ptr<State> state);
    static void Enqueue(State& s, PostHogEvent event, bool warnWhenFull);

    std::shared_ptr<State> state_;
    std::unique_ptr<IFlushTimer> timer_;
    Core::Subscription focusSubscription_;
    Core::Subscription quitSubscription_;
};

}  // namespace Services
