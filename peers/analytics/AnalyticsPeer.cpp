/*
 * Runs an HTTP server on a background thread whose POST handler judges a batch, records it and
 * answers with a small JSON body. Handlers and the calling thread meet in Impl: the failure count,
 * key and delay go in, records and counters come out, and one mutex guards them. A finishing
 * handler signals the condition variable that WaitForRequests sleeps on. Start binds before it
 * launches the thread, and Stop, which the destructor also calls, must join that thread before
 * Impl goes away.
 */
#include "peers/analytics/AnalyticsPeer.h"

#include <httplib.h>

#include "core/NSJson.h"
#include "peers/support/PeerBounds.h"

#include <algorithm>

namespace Peers {

namespace {
// A batch as the capture API expects it: {"api_key": text, "batch": [1..100 events]}, each event an
// object with "event", "distinct_id", "timestamp" texts and a "properties" object.
std::string CheckBatch(const nlohmann::json& body) {
    // Returns the first problem found, or an empty string for a good batch. On a const json,
    // operator[] with a missing key is undefined, so contains has to come before each lookup.
    if (!body.is_object()) return "body is not an object";
    if (!body.contains("api_key") || !body["api_key"].is_string()) return "api_key missing";
    if (!body.contains("batch") || !body["batch"].is_array()) return "batch missing";
    const auto& batch = body["batch"];
    if (batch.empty() || batch.size() > 100) return "batch must hold 1 to 100 events";
    for (const auto& e : batch) {
        if (!e.is_object()) return "event is not an object";
        for (const char* key : {"event", "distinct_id", "timestamp"})
            if (!e.contains(key) || !e[key].is_string()) return std::string(key) + " missing";
        if (!e.contains("properties") || !e["properties"].is_object()) return "properties missing";
    }
    return {};
}
}  // namespace

struct AnalyticsPeer::Impl {
    Peers::BoundedServer server;
    std::thread thread;
    mutable std::mutex mutex;
    mutable std::condition_variable answered;
    RecordWindow<Request> requests;
    RecordWindow<nlohmann::json> events;
    std::optional<std::string> apiKey;
    int failCount = 0, failStatus = 500;
    std::chrono::milliseconds delay{0};
    std::size_t inFlight = 0, maxInFlight = 0;

    explicit Impl(std::size_t windowBytes) : requests(windowBytes), events(windowBytes) {}
};

AnalyticsPeer::AnalyticsPeer(std::size_t windowBytes) : impl_(std::make_unique<Impl>(windowBytes)) {
    auto& impl = *impl_;
    // httplib answers 404 when no handler matches the method, so these verbs are registered to
    // give a 405 instead.
    auto notAllowed = [](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", "POST");
    };
    impl.server.Get("/batch", notAllowed).Put("/batch", notAllowed).Delete("/batch", notAllowed).Patch("/batch", notAllowed);
    Peers::BoundServer(impl.server, [](int, const std::string& message) { return nlohmann::json{{"error", message}}.dump(); });
    impl.server.Post("/batch", Peers::ReadBounded([&impl](const httplib::Request& req, httplib::Response& res) {
        std::chrono::milliseconds delay;
        {
            // The count goes up before the delay and the lock is dropped for the sleep, so a
            // second request can get in meanwhile. Two overlapping requests take inFlight to 1 and
            // then 2, and maxInFlight stays 2 after both end.
            std::lock_guard lock(impl.mutex);
            impl.maxInFlight = std::max(impl.maxInFlight, ++impl.inFlight);
            delay = impl.delay;
        }
        if (delay.count() > 0) std::this_thread::sleep_for(delay);
        Request record{req.method, req.target, req.get_header_value("Content-Type"), req.body, 200};
        // Held until the handler returns, so a reader sees a request together with the events it
        // brought.
        std::lock_guard lock(impl.mutex);
        --impl.inFlight;
        nlohmann::json body;
        std::string problem;
        try {
            body = Core::ParseJsonDocument<nlohmann::json>(req.body);
            problem = CheckBatch(body);
        } catch (const Core::JsonException&) {
            problem = "body is not JSON nested at most " + std::to_string(Core::MaxJsonDepth) + " deep";
        }
        // A forced failure outranks the checks and uses up one count, even for a bad batch, and
        // its events are not kept. After FailNext(2, 503) two requests get 503 and the third is
        // judged normally.
        if (impl.failCount > 0) {
            --impl.failCount;
            record.status = impl.failStatus;
        } else if (record.contentType != "application/json" || !problem.empty()) {
            record.status = 400;
        } else if (impl.apiKey && body["api_key"] != *impl.apiKey) {
            record.status = 401;
        } else {
            for (auto& e : body["batch"]) {
                // Measured first, because the next line moves the event away.
                const std::size_t bytes = e.dump().size();
                impl.events.Add(std::move(e), bytes);
            }
        }
        res.status = record.status;
        // A well-formed batch can still be refused, by a forced failure, a wrong key or a wrong
        // content type; the error text is then "failed".
        res.set_content(record.status == 200 ? R"({"status":1})" : R"({"error":")" + (problem.empty() ? "failed" : problem) + "\"}",
                        "application/json");
        const std::size_t bytes = 256 + record.method.size() + record.target.size() + record.contentType.size() + record.body.size();
        // Refused requests are recorded too, so they count for WaitForRequests. The answer leaves
        // only after the handler returns, so a waiter may wake before the client has its response.
        impl.requests.Add(std::move(record), bytes);
        impl.answered.notify_all();
    }));
}

AnalyticsPeer::~AnalyticsPeer() { Stop(); }

int AnalyticsPeer::Start(int port) {
    auto& impl = *impl_;
    port_ = port == 0 ? impl.server.BindToAnyPort("127.0.0.1") : (impl.server.BindToPort("127.0.0.1", port) ? port : -1);
    if (port_ < 0) return -1;
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
    // Stop() only ends a running accept loop, so Start returns once it runs (the socket already
    // listens, so no connection is lost meanwhile).
    while (!impl.server.is_running()) std::this_thread::yield();
    return port_;
}

void AnalyticsPeer::Stop() {
    // The joinable test lets Stop run twice, or without a successful Start.
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string AnalyticsPeer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void AnalyticsPeer::RequireApiKey(std::string key) {
    std::lock_guard lock(impl_->mutex);
    impl_->apiKey = std::move(key);
}

void AnalyticsPeer::FailNext(int count, int status) {
    std::lock_guard lock(impl_->mutex);
    // Replaces what was left of an earlier call instead of adding to it; 0 cancels it.
    impl_->failCount = count;
    impl_->failStatus = status;
}

void AnalyticsPeer::SetAnswerDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(impl_->mutex);
    impl_->delay = delay;
}

std::vector<AnalyticsPeer::Request> AnalyticsPeer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests.All();
}

std::vector<nlohmann::json> AnalyticsPeer::Events() const {
    std::size_t from = 0;
    return EventsFrom(from);
}

std::vector<nlohmann::json> AnalyticsPeer::EventsFrom(std::size_t& next) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->events.From(next);
}

std::size_t AnalyticsPeer::MaxInFlight() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->maxInFlight;
}

bool AnalyticsPeer::WaitForRequests(std::size_t count, double maxSeconds) const {
    std::unique_lock lock(impl_->mutex);
    // The predicate is tested before sleeping, so a count already reached returns true at once.
    return impl_->answered.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                    [&] { return impl_->requests.Added() >= count; });
}

}  // namespace Peers
