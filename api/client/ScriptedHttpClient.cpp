#include "api/client/ScriptedHttpClient.h"

#include <stdexcept>

namespace API::Client {

std::optional<std::string> ScriptedCall::Header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (k == name) return v;
    return std::nullopt;
}

class ScriptedHttpRequest final : public IHttpRequest {
public:
    ScriptedHttpRequest(ScriptedHttpClient& owner, std::string method, std::string url) : owner_(owner) {
        call_.method = std::move(method);
        call_.url = std::move(url);
    }
    std::string Method() const override { return call_.method; }
    std::string Url() const override { return call_.url; }
    HttpHeaders GetHeaders() const override { return call_.headers; }
    IHttpRequest& WithAuthorizationBearerToken(const std::optional<std::string>& token) override {
        Set("Authorization", "Bearer " + token.value_or(""));
        return *this;
    }
    IHttpRequest& WithContentText(std::string json) override {
        call_.body = std::move(json);
        Set("Content-Type", "application/json");
        return *this;
    }
    Core::Task<std::shared_ptr<IHttpResponse>> SendAsync(Core::CancellationToken) override {
        auto self = shared_from_this();  // the request outlives the exchange
        owner_.calls_.push_back(call_);
        if (!owner_.responder_) throw std::runtime_error("No scripted answer for " + call_.method + " " + call_.url);
        ScriptedAnswer answer = co_await owner_.responder_(call_);
        co_return std::make_shared<BufferedHttpResponse>(self, answer.status, answer.body, answer.headers);
    }
    std::shared_ptr<IHttpResponse> MakeResponse(int statusCode) override {
        return std::make_shared<BufferedHttpResponse>(shared_from_this(), statusCode);
    }

private:
    void Set(const std::string& name, std::string value) {
        for (auto& [k, v] : call_.headers)
            if (k == name) {
                v = std::move(value);
                return;
            }
        call_.headers.emplace_back(name, std::move(value));
    }
    ScriptedHttpClient& owner_;
    ScriptedCall call_;
};

ScriptedHttpClient::Responder ScriptedHttpClient::Always(ScriptedAnswer answer) {
    return [answer](const ScriptedCall&) { return Core::FromResult(answer); };
}

std::shared_ptr<IHttpRequest> ScriptedHttpClient::MakeRequest(const std::string& method, const std::string& url) {
    return std::make_shared<ScriptedHttpRequest>(*this, method, url);
}

std::size_t ScriptedHttpClient::CountCalls(const std::string& method, const std::string& urlSuffix) const {
    std::size_t n = 0;
    for (const auto& c : calls_)
        if (c.method == method && c.url.size() >= urlSuffix.size() &&
            c.url.compare(c.url.size() - urlSuffix.size(), urlSuffix.size(), urlSuffix) == 0)
            ++n;
    return n;
}

}  // namespace API::Client
