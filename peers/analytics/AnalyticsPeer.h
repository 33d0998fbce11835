#pragma once
// A loopback stand-in for the analytics capture service: it accepts POST "/batch", checks that the
// body is a well-formed batch, records every request and the events of every accepted batch, and can
// be told to fail the next requests. It notes how many requests were in flight at once.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace Peers {

class AnalyticsPeer {
public:
    struct Request {
        std::string method, target, contentType, body;
        int status = 0;  // what the peer answered
    };

    AnalyticsPeer();
    ~AnalyticsPeer();
    AnalyticsPeer(const AnalyticsPeer&) = delete;
    AnalyticsPeer& operator=(const AnalyticsPeer&) = delete;

    // Listens on 127.0.0.1 (port 0: a free port); returns the port, or -1.
    int Start(int port = 0);
    void Stop();
    int Port() const { return port_; }
    // The capture endpoint's base address; batches go to BaseUrl() + "/batch".
    std::string BaseUrl() const;

    // When set, a batch with another "api_key" is answered 401.
    void RequireApiKey(std::string key);
    // The next `count` requests are answered with `status` (after being recorded).
    void FailNext(int count, int status = 500);
    // Each answer waits this long first (lets tests see requests overlap if a client sent two).
    void SetAnswerDelay(std::chrono::milliseconds delay);

    std::vector<Request> Requests() const;
    // Events of accepted batches, in arrival order.
    std::vector<nlohmann::json> Events() const;
    std::size_t MaxInFlight() const;
    // Real-time wait until at least `count` requests have been answered; false on time-out.
    bool WaitForRequests(std::size_t count, double maxSeconds) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = -1;
};

}  // namespace Peers
