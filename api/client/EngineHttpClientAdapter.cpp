/*
 * Carries the pipeline's requests over the engine's HTTP service. The adapter makes a request
 * bound to its service and time limit, the caller adds the token and body, and SendAsync turns the
 * service's answer into a buffered response that holds on to its request. The service is kept by
 * reference and must outlive both adapter and requests.
 */
#include "api/client/EngineHttpClientAdapter.h"

#include "api/client/DefaultHttpClientAdapter.h"
#include "io/Reachability.h"

namespace API::Client {

namespace {

class EngineHttpRequest final : public IHttpRequest {
public:
    EngineHttpRequest(Io::HttpService& service, std::string method, std::string url, double timeout)
        : service_(service) {
        request_.method = std::move(method);
        request_.url = std::move(url);
        request_.timeoutSeconds = timeout;
    }
    std::string Method() const override { return request_.method; }
    std::string Url() const override { return request_.url; }
    HttpHeaders GetHeaders() const override {
        HttpHeaders out;
        // Only these five headers are reported, and those with an empty value are left out; any
        // other header on the request won't show up here.
        for (const char* name : {"Authorization", "Content-Type", "Accept", "Cookie", "User-Agent"})
            if (const std::string* v = request_.FindHeader(name); v && !v->empty()) out.emplace_back(name, *v);
        return out;
    }
    IHttpRequest& WithAuthorizationBearerToken(const std::optional<std::string>& token) override {
        request_.SetHeader("Authorization", "Bearer " + token.value_or(""));
        return *this;
    }
    IHttpRequest& WithContentText(std::string json) override {
        request_.SetBody(json, "application/json");
        return *this;
    }
    Core::Task<std::shared_ptr<IHttpResponse>> SendAsync(Core::CancellationToken token) override {
        // Keeps the request alive while the coroutine is suspended, since the service works on
        // request_, and becomes the response's owner of it. The request must therefore be held by
        // a shared_ptr, as MakeRequest does.
        auto self = shared_from_this();
        if (Io::Reachability::Current() == Io::NetworkReachability::NotReachable)
            co_return std::make_shared<BufferedHttpResponse>(self, 502);
        Io::HttpResponse answer = co_await service_.SendAsync(request_, token);
        HttpHeaders headers;
        for (auto& h : answer.headers) headers.emplace_back(h.name, h.value);
        // A status outside 0 to 999 is turned into 0, the value for no HTTP answer, before it is
        // narrowed to int; 1200 becomes 0, 404 stays.
        const int status = answer.status >= 0 && answer.status <= 999 ? static_cast<int>(answer.status) : 0;
        co_return std::make_shared<BufferedHttpResponse>(self, status, answer.BodyText(), std::move(headers));
    }
    std::shared_ptr<IHttpResponse> MakeResponse(int statusCode) override {
        return std::make_shared<BufferedHttpResponse>(shared_from_this(), statusCode);
    }

private:
    Io::HttpService& service_;
    Io::HttpRequest request_;
};

}  // namespace

std::shared_ptr<IHttpRequest> EngineHttpClientAdapter::MakeRequest(const std::string& method, const std::string& url) {
    return std::make_shared<EngineHttpRequest>(service_, method, url, timeoutSeconds_);
}

std::shared_ptr<IHttpClient> MakeDefaultHttpClientAdapter() {
    return std::make_shared<EngineHttpClientAdapter>(Io::CurlHttpService::Shared());
}

}  // namespace API::Client
