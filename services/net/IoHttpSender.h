#pragma once
// The services' HTTP seam over the engine's HTTP service (libcurl, polled from the frame loop).
#include "io/Http.h"
#include "services/net/HttpSender.h"

namespace Services {

class IoHttpSender final : public IHttpSender {
public:
    // `service` must outlive the sender; `curl` (may be null) lets a blocking send pump its transfers.
    explicit IoHttpSender(Io::HttpService& service, Io::CurlHttpService* curl = nullptr)
        : service_(service), curl_(curl) {}

    Core::Task<HttpResult> SendAsync(HttpRequestData request) override;
    // Pumps the curl service on the calling (loop) thread until the answer or the time limit.
    HttpResult SendBlocking(HttpRequestData request, double maxSeconds) override;

    static Io::HttpRequest ToIoRequest(HttpRequestData request);
    static HttpResult FromIoResponse(const Io::HttpResponse& response);

private:
    Io::HttpService& service_;
    Io::CurlHttpService* curl_;
};

}  // namespace Services
