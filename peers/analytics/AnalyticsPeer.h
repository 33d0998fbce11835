#pragma once
// A loopback stand-in for the analytics capture service: it accepts POST "/batch", checks that the
// body is a well-formed batch, records the latest requests and the events of the latest accepted
// batches (each list as much as RecordWindowBytes holds), and can be told to fail the next requests.
// It notes how many requests were in flight at once.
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

#include "peers/support/RecordWindow.h"

namespace Peers {

class AnalyticsPeer {
public:
    struct Request {
        std::string method, target, contentType, body;
        int status = 0;  // what the peer answered
    };

    // `windowBytes`: what the kept requests may hold, and the kept events (as text).
    explicit AnalyticsPeer(std::size_t windowBytes = RecordWindowBytes);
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

    // The latest requests, in arrival order.
    std::vector<Request> Requests() const;
    // The latest events of accepted batches, in arrival order.
    std::vector<nlohmann::json> Events() const;
    // The events accepted from the `next`-th on (counting every event ever accepted) that are still
    // kept; sets `next` past the last one accepted.
    std::vector<nlohmann::json> EventsFrom(std::size_t& next) const;
    std::size_t MaxInFlight() const;
    // Real-time wait until at least `count` requests have been answered; false on time-out.
    bool WaitForRequests(std::size_t count, double maxSeconds) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = -1;
};

}  // namespace Peers
