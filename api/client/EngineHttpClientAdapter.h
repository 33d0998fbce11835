#pragma once
// The adapter over the engine's HTTP service: an 8-second whole-request limit (injectable), status 0
// when no HTTP answer came, and 502 at once when the device has no network. Reachability is asked
// before a request starts, so a request is never abandoned while under way. Plain HTTP goes only to
// loopback hosts; the service refuses other plain-HTTP URLs (status 0) and checks TLS certificates.
#include <memory>

#include "api/client/HttpTransport.h"
#include "io/Http.h"

namespace API::Client {

class EngineHttpClientAdapter final : public IHttpClient {
public:
    static constexpr double DefaultTimeoutSeconds = 8.0;

    explicit EngineHttpClientAdapter(Io::HttpService& service, double timeoutSeconds = DefaultTimeoutSeconds)
        : service_(service), timeoutSeconds_(timeoutSeconds) {}
    std::shared_ptr<IHttpRequest> MakeRequest(const std::string& method, const std::string& url) override;

private:
    Io::HttpService& service_;
    double timeoutSeconds_;
};

}  // namespace API::Client
