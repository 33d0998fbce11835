#pragma once
// HTTP requests through libcurl's multi interface, advanced from the frame loop of the thread that
// sent them. Every call is made on that loop's thread; completions resume there too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cancellation.h"
#include "core/Task.h"

namespace Io {

struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(const HttpHeader&) const = default;
};

// What an answer may hold unless a request says otherwise: far above any service answer, far below
// what would strain the process.
inline constexpr std::size_t DefaultMaxResponseBytes = std::size_t{16} << 20;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<HttpHeader> headers;
    std::vector<std::uint8_t> body;
    // Whole-request limit on the loop's unscaled clock; 0 or less waits without limit.
    double timeoutSeconds = 8.0;
    // Larger answers (after decoding) are dropped with status 0; 0 means no cap.
    std::size_t maxResponseBytes = DefaultMaxResponseBytes;

    void SetHeader(std::string_view name, std::string value);  // replaces a header of that name
    const std::string* FindHeader(std::string_view name) const;  // case-insensitive
    void SetBody(std::string_view text, std::string contentType);
    void SetBody(std::vector<std::uint8_t> bytes, std::string contentType);
};

struct HttpResponse {
    // 0 when no HTTP answer came (refused URL, connection failure, time-out, oversized answer).
    long status = 0;
    std::vector<HttpHeader> headers;
    std::vector<std::uint8_t> body;
    // The transfer's error text; empty when an HTTP answer arrived.
    std::string error;

    bool IsSuccess() const { return status >= 200 && status <= 299; }
    std::string BodyText() const { return std::string(body.begin(), body.end()); }
    const std::string* FindHeader(std::string_view name) const;  // case-insensitive, first match
};

// Which URLs may be fetched, also as the target of a redirect: https anywhere, plain http only to a
// loopback host. Returns an empty text when allowed, else the reason.
std::string CheckUrlAllowed(std::string_view url);
bool IsLoopbackHost(std::string_view host);

// The interface that services and tests program against.
class HttpService {
public:
    virtual ~HttpService() = default;
    // Never throws for network failures (they come back as status 0 with an error text); a
    // cancelled token ends the task with Core::OperationCanceledException.
    virtual Core::Task<HttpResponse> SendAsync(HttpRequest request, Core::CancellationToken token = {}) = 0;
};

// The libcurl service. It keeps itself scheduled on the loop's next frame while transfers run. It
// may outlive the loops it serves: the transfers started on a loop end cancelled as that loop ends.
class CurlHttpService final : public HttpService {
public:
    CurlHttpService();
    ~CurlHttpService() override;  // abandons running transfers (their tasks end cancelled)
    CurlHttpService(const CurlHttpService&) = delete;
    CurlHttpService& operator=(const CurlHttpService&) = delete;

    Core::Task<HttpResponse> SendAsync(HttpRequest request, Core::CancellationToken token = {}) override;

    // Advances every transfer and completes the finished ones. The loop calls it each frame.
    void Poll();
    // Waits up to `milliseconds` for socket activity (for tests that pump by hand).
    void WaitForActivity(int milliseconds);
    std::size_t ActiveCount() const;

    // The process-wide service of the main loop.
    static CurlHttpService& Shared();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace Io
