#pragma once
// The transport seen by the request pipeline: an adapter makes requests, a request is dressed with a
// JSON body and a bearer header and sent once, an answer carries a status and a body. Status 0 means
// no HTTP answer arrived; the pipeline makes up 600 when the send throws.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Cancellation.h"
#include "core/NSJson.h"
#include "core/Task.h"

namespace API::Client {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

class IHttpResponse;

class IHttpRequest : public std::enable_shared_from_this<IHttpRequest> {
public:
    virtual ~IHttpRequest() = default;
    virtual std::string Method() const = 0;
    virtual std::string Url() const = 0;
    virtual HttpHeaders GetHeaders() const { return {}; }
    // "Authorization: Bearer <token>" (an absent token gives "Bearer " alone).
    virtual IHttpRequest& WithAuthorizationBearerToken(const std::optional<std::string>& authToken) = 0;
    // The compact JSON text of a payload as the body, content type "application/json".
    virtual IHttpRequest& WithContentText(std::string json) = 0;
    template <class T>
    IHttpRequest& WithContent(const T& payload) {
        return WithContentText(Core::NSJson::Serialize(payload));
    }
    virtual Core::Task<std::shared_ptr<IHttpResponse>> SendAsync(Core::CancellationToken token) = 0;
    // An answer for this request with the given status, without sending.
    virtual std::shared_ptr<IHttpResponse> MakeResponse(int statusCode) = 0;
};

class IHttpResponse {
public:
    virtual ~IHttpResponse() = default;
    virtual const IHttpRequest& Request() const = 0;
    virtual int StatusCode() const = 0;
    bool IsSuccessStatusCode() const { return StatusCode() >= 200 && StatusCode() <= 299; }
    virtual HttpHeaders GetHeaders() const { return {}; }
    virtual Core::Task<std::string> ReadContentAsStringAsync() = 0;
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual std::shared_ptr<IHttpRequest> MakeRequest(const std::string& method, const std::string& url) = 0;
};

// A simple answer over any request: a status, headers and a body held in memory.
class BufferedHttpResponse final : public IHttpResponse {
public:
    BufferedHttpResponse(std::shared_ptr<IHttpRequest> request, int status, std::string body = {},
                         HttpHeaders headers = {})
        : request_(std::move(request)), status_(status), body_(std::move(body)), headers_(std::move(headers)) {}
    const IHttpRequest& Request() const override { return *request_; }
    int StatusCode() const override { return status_; }
    HttpHeaders GetHeaders() const override { return headers_; }
    Core::Task<std::string> ReadContentAsStringAsync() override { co_return body_; }

private:
    std::shared_ptr<IHttpRequest> request_;
    int status_;
    std::string body_;
    HttpHeaders headers_;
};

}  // namespace API::Client
