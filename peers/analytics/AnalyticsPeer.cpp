#include "peers/analytics/AnalyticsPeer.h"

#include <httplib.h>

#include "peers/support/PeerBounds.h"

#include <algorithm>

namespace Peers {

namespace {
// A batch as the capture API expects it: {"api_key": text, "batch": [1..100 events]}, each event an
// object with "event", "distinct_id", "timestamp" texts and a "properties" object.
std::string CheckBatch(const nlohmann::json& body) {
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
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    mutable std::condition_variable answered;
    std::vector<Request> requests;
    std::vector<nlohmann::json> events;
    std::optional<std::string> apiKey;
    int failCount = 0, failStatus = 500;
    std::chrono::milliseconds delay{0};
    std::size_t inFlight = 0, maxInFlight = 0;
};

AnalyticsPeer::AnalyticsPeer() : impl_(std::make_unique<Impl>()) {
    auto& impl = *impl_;
    auto notAllowed = [](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", "POST");
    };
    impl.server.Get("/batch", notAllowed).Put("/batch", notAllowed).Delete("/batch", notAllowed).Patch("/batch", notAllowed);
    Peers::BoundServer(impl.server, [](int, const std::string& message) { return nlohmann::json{{"error", message}}.dump(); });
    impl.server.Post("/batch", [&impl](const httplib::Request& req, httplib::Response& res) {
        std::chrono::milliseconds delay;
        {
            std::lock_guard lock(impl.mutex);
            impl.maxInFlight = std::max(impl.maxInFlight, ++impl.inFlight);
            delay = impl.delay;
        }
        if (delay.count() > 0) std::this_thread::sleep_for(delay);
        Request record{req.method, req.target, req.get_header_value("Content-Type"), req.body, 200};
        std::lock_guard lock(impl.mutex);
        --impl.inFlight;
        nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
        std::string problem = body.is_discarded() ? "body is not JSON" : CheckBatch(body);
        if (impl.failCount > 0) {
            --impl.failCount;
            record.status = impl.failStatus;
        } else if (record.contentType != "application/json" || !problem.empty()) {
            record.status = 400;
        } else if (impl.apiKey && body["api_key"] != *impl.apiKey) {
            record.status = 401;
        } else {
            for (auto& e : body["batch"]) impl.events.push_back(e);
        }
        res.status = record.status;
        res.set_content(record.status == 200 ? R"({"status":1})" : R"({"error":")" + (problem.empty() ? "failed" : problem) + "\"}",
                        "application/json");
        impl.requests.push_back(std::move(record));
        impl.answered.notify_all();
    });
}

AnalyticsPeer::~AnalyticsPeer() { Stop(); }

int AnalyticsPeer::Start(int port) {
    auto& impl = *impl_;
    port_ = port == 0 ? impl.server.bind_to_any_port("127.0.0.1") : (impl.server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ < 0) return -1;
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
    // Stop() only ends a running accept loop, so Start returns once it runs (the socket already
    // listens, so no connection is lost meanwhile).
    while (!impl.server.is_running()) std::this_thread::yield();
    return port_;
}

void AnalyticsPeer::Stop() {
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
    impl_->failCount = count;
    impl_->failStatus = status;
}

void AnalyticsPeer::SetAnswerDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(impl_->mutex);
    impl_->delay = delay;
}

std::vector<AnalyticsPeer::Request> AnalyticsPeer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::vector<nlohmann::json> AnalyticsPeer::Events() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->events;
}

std::size_t AnalyticsPeer::MaxInFlight() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->maxInFlight;
}

bool AnalyticsPeer::WaitForRequests(std::size_t count, double maxSeconds) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->answered.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                    [&] { return impl_->requests.size() >= count; });
}

}  // namespace Peers
