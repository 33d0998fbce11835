#pragma once
// An in-memory transport for unit tests: every request is recorded and answered by a script, which
// may answer at once, later (by awaiting), or by throwing. No sockets, deterministic.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/client/HttpTransport.h"

namespace API::Client {

struct ScriptedCall {
    std::string method;
    std::string url;
    HttpHeaders headers;
    std::optional<std::string> body;
    std::optional<std::string> Header(const std::string& name) const;
};

struct ScriptedAnswer {
    ScriptedAnswer(int s = 200, std::string b = {}, HttpHeaders h = {}) : status(s), body(std::move(b)), headers(std::move(h)) {}
    int status;
    std::string body;
    HttpHeaders headers;
};

class ScriptedHttpClient final : public IHttpClient {
public:
    using Responder = std::function<Core::Task<ScriptedAnswer>(const ScriptedCall&)>;

    explicit ScriptedHttpClient(Responder responder = {}) : responder_(std::move(responder)) {}
    void SetResponder(Responder responder) { responder_ = std::move(responder); }
    // A responder that answers every call at once with the same answer.
    static Responder Always(ScriptedAnswer answer);

    std::shared_ptr<IHttpRequest> MakeRequest(const std::string& method, const std::string& url) override;

    const std::vector<ScriptedCall>& Calls() const { return calls_; }
    std::size_t CountCalls(const std::string& method, const std::string& urlSuffix) const;

private:
    friend class ScriptedHttpRequest;
    Responder responder_;
    std::vector<ScriptedCall> calls_;
};

}  // namespace API::Client
