#pragma once
// The HTTP seam of the player services: the analytics batches and the help-desk requests go through
// an IHttpSender, so the services run over the engine's HTTP layer in the game and over a plain
// threaded client (or a scripted fake) in tests and tools.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/Task.h"

namespace Services {

struct HttpRequestData {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
    // Whole-request limit; the Parts set none, a stuck peer must not hold a queue forever.
    double timeoutSeconds = 60.0;

    void SetHeader(std::string_view name, std::string value);
    const std::string* FindHeader(std::string_view name) const;  // case-insensitive
};

struct HttpResult {
    long status = 0;   // 0 when no HTTP answer arrived
    std::string body;
    std::string error;  // the transfer's error text; for an HTTP error status, "HTTP/1.1 <status>"

    bool IsSuccess() const { return status >= 200 && status <= 299; }
};

class IHttpSender {
public:
    virtual ~IHttpSender() = default;
    // Completes on the calling loop's thread; never throws for network failures.
    virtual Core::Task<HttpResult> SendAsync(HttpRequestData request) = 0;
    // Sends on the calling thread and waits at most `maxSeconds` (the last analytics batch at quit).
    virtual HttpResult SendBlocking(HttpRequestData request, double maxSeconds) = 0;
};

// Plain HTTP (loopback peers, tools, tests) with one worker thread per request; completion is
// handed back to the loop that sent it. Only http:// to a loopback host is accepted.
class ThreadHttpSender final : public IHttpSender {
public:
    ThreadHttpSender() = default;
    ~ThreadHttpSender() override;  // waits for running requests
    ThreadHttpSender(const ThreadHttpSender&) = delete;
    ThreadHttpSender& operator=(const ThreadHttpSender&) = delete;

    Core::Task<HttpResult> SendAsync(HttpRequestData request) override;
    HttpResult SendBlocking(HttpRequestData request, double maxSeconds) override;

    // Number of requests whose answer has not been handed to the loop yet.
    std::size_t InFlight() const;
    // Waits (real time, at most `maxSeconds`) until a completion not yet waited for has been handed to
    // the loop; false on time-out. Lets tests pump the loop without sleeping.
    bool WaitForCompletion(double maxSeconds);

private:
    static HttpResult Perform(const HttpRequestData& request, double maxSeconds);
    void Reap();

    struct Worker {
        std::thread thread;
        std::shared_ptr<bool> done;
    };
    mutable std::mutex mutex_;
    std::condition_variable completed_;
    std::uint64_t completions_ = 0;
    std::uint64_t waitedCompletions_ = 0;
    std::size_t inFlight_ = 0;
    std::vector<Worker> workers_;
};

// Splits "http://host:port/path?query" into its parts; false when the URL is not of that form.
struct ParsedUrl {
    std::string scheme, host, target;
    int port = 0;
};
bool ParseHttpUrl(std::string_view url, ParsedUrl& out);

}  // namespace Services
