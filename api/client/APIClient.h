#pragma once
// The request pipeline shared by every endpoint group: URL building, JSON bodies, bearer tokens, one
// shared refresh and one resend after a 401, the status mapping and typed error bodies. Server and
// network failures come back as results; only a failure while building a request and a success body
// that cannot be read as the asked type make the call's task fail.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "api/client/ClientLogger.h"
#include "api/client/HttpTransport.h"
#include "api/contracts/APIError.h"
#include "api/contracts/Result.h"
#include "core/NSJson.h"

namespace API::Client {

using Contracts::APIErrorPtr;
using Contracts::Result;

class IAPIConfigProvider {
public:
    virtual ~IAPIConfigProvider() = default;
    virtual std::string baseUrl() const = 0;
    virtual bool isAuthenticated() const = 0;
    virtual std::optional<std::string> authToken() const = 0;
    virtual std::optional<std::string> refreshToken() const = 0;
    virtual std::string diagnosticApp() const { return {}; }
    virtual std::string diagnosticEnvironment() const { return {}; }
    virtual std::string diagnosticClientInstanceId() const;
    virtual Core::Task<bool> RefreshAuthToken() = 0;
};

// Percent-encodes a text for a query name or value, or for one path segment (RFC 3986 unreserved
// characters stay; in queries "," stays too, as the list values use it).
std::string EscapeQueryText(std::string_view text);
std::string EscapePathSegment(std::string_view text);

class QueryParameters {
public:
    template <class T>
    QueryParameters& Add(std::string name, const T& value) {
        pairs_.emplace_back(std::move(name), ValueText(Core::NSJson::ObjectToToken(value)));
        return *this;
    }
    template <class T>
    QueryParameters& AddIfNotNull(std::string name, const std::optional<T>& value) {
        if (value) Add(std::move(name), *value);
        return *this;
    }
    QueryParameters& AddArray(std::string name, const std::vector<std::int32_t>& values);
    QueryParameters& AddArrayIfNotNull(std::string name, const std::optional<std::vector<std::int32_t>>& values);
    // "" when empty, else "?" + name=value pairs joined by "&", each name and value percent-encoded.
    std::string ToString() const;

private:
    static std::string ValueText(const Core::Json& token);
    std::vector<std::pair<std::string, std::string>> pairs_;
};

struct RequestOptions {
    bool skipAuth = false;
    std::optional<std::string> overrideToken;
    Core::CancellationToken cancellationToken;
};

class APIClient {
public:
    static constexpr int NotConnectedStatusCode = 600;

    explicit APIClient(IAPIConfigProvider& configProvider) : _configProvider(configProvider) {}
    virtual ~APIClient() = default;

    // The process-wide request logger; none (the default) means nothing is formatted or written.
    static void SetLogger(std::shared_ptr<IClientLogger> logger);
    static IClientLogger* Logger();

    // The process-wide transport adapter; replaced by each call.
    template <class T>
    static std::shared_ptr<T> SetHttpClientAdapter(std::shared_ptr<T> adapter) {
        SetAdapter(adapter);
        return adapter;
    }
    virtual std::shared_ptr<IHttpClient> GetHttpClient();

    template <class T>
    Core::Task<Result<T, APIErrorPtr>> GetAsync(std::string relativeUrl, std::optional<QueryParameters> query = {},
                                                RequestOptions options = {}) {
        auto sending = SendAsync("GET", relativeUrl + QueryText(query), std::nullopt, options, true);
        auto response = co_await sending;
        co_return co_await ReadPlain<T>(response);
    }

    template <class T>
    Core::Task<Result<T, Contracts::NotFound>> GetOneAsync(std::string relativeUrl,
                                                          std::optional<QueryParameters> query = {},
                                                          RequestOptions options = {}) {
        auto sending = SendAsync("GET", relativeUrl + QueryText(query), std::nullopt, options, true);
        auto response = co_await sending;
        if (response->IsSuccessStatusCode()) co_return co_await ReadResponseObject<T>(*response);
        if (auto* logger = Logger()) logger->LogErrorResponse(*response, "NotFound");
        co_return Contracts::NotFound{};
    }

    template <class T = Contracts::Success>
    Core::Task<Result<T, APIErrorPtr>> PostAsync(std::string relativeUrl, std::optional<Core::Json> payload = {},
                                                 RequestOptions options = {}) {
        auto sending = SendAsync("POST", relativeUrl, std::move(payload), options, true);
        auto response = co_await sending;
        co_return co_await ReadPlain<T>(response);
    }

    template <class T, Core::NamedEnum TErr>
    Core::Task<Result<T, Contracts::APIErrorOfPtr<TErr>>> PostAsyncTyped(std::string relativeUrl,
                                                                         std::optional<Core::Json> payload = {},
                                                                         RequestOptions options = {}) {
        auto sending = SendAsync("POST", relativeUrl, std::move(payload), options, true);
        auto response = co_await sending;
        co_return co_await ReadTyped<T, TErr>(response);
    }

    template <class T>
    Core::Task<Result<T, APIErrorPtr>> PutAsync(std::string relativeUrl, std::optional<Core::Json> payload = {},
                                                RequestOptions options = {}) {
        auto sending = SendAsync("PUT", relativeUrl, std::move(payload), options, true);
        auto response = co_await sending;
        co_return co_await ReadPlain<T>(response);
    }

    template <class T, Core::NamedEnum TErr>
    Core::Task<Result<T, Contracts::APIErrorOfPtr<TErr>>> PutAsyncTyped(std::string relativeUrl,
                                                                        std::optional<Core::Json> payload = {},
                                                                        RequestOptions options = {}) {
        auto sending = SendAsync("PUT", relativeUrl, std::move(payload), options, true);
        auto response = co_await sending;
        co_return co_await ReadTyped<T, TErr>(response);
    }

    Core::Task<Result<Contracts::Success, APIErrorPtr>> DeleteAsync(std::string relativeUrl, RequestOptions options = {});

    // A record as a payload.
    template <class T>
    static std::optional<Core::Json> Payload(const T& value) {
        return Core::NSJson::ToJson(value);
    }

    // One exchange with the 401 refresh and one resend.
    Core::Task<std::shared_ptr<IHttpResponse>> SendAsync(std::string method, std::string relativeUrl,
                                                         std::optional<Core::Json> payload, RequestOptions options,
                                                         bool refreshTokenIfExpiredAndRetry);
    std::string MakeUrl(const std::string& relativeUrl) const;

    template <class T>
    Core::Task<T> ReadResponseObject(IHttpResponse& response) {
        const std::string text = co_await LogHttpResponse(response);
        if constexpr (std::is_same_v<T, Contracts::Success>) {
            co_return Contracts::Success{};
        } else {
            auto value = Core::NSJson::Deserialize<T>(text);
            if (!value) throw std::runtime_error("Could not read request content.");
            co_return std::move(*value);
        }
    }
    Core::Task<APIErrorPtr> ReadResponseError(IHttpResponse& response);

    template <Core::NamedEnum TErr>
    Core::Task<Contracts::APIErrorOfPtr<TErr>> ReadResponseErrorEnum(IHttpResponse& response) {
        if (auto basic = CheckBasicErrors(response)) {
            auto error = std::make_shared<Contracts::APIErrorOf<TErr>>();
            error->SetErrorType(basic->errorType());
            co_return error;
        }
        const std::string text = co_await ReadErrorBody(response);
        // An unreadable body is a basic UnknownError carrying the reading error, not a made-up value.
        try {
            auto error = Core::NSJson::Deserialize<Contracts::APIErrorOf<TErr>>(text);
            if (!error) throw Core::JsonException("The error body is empty.");
            auto result = std::make_shared<Contracts::APIErrorOf<TErr>>(std::move(*error));
            if (result->errorType() == Contracts::APIErrorType::ValidationError)
                result->validationError = std::make_shared<Contracts::APIValidationError>(
                    *Core::NSJson::Deserialize<Contracts::APIValidationError>(text));
            co_return result;
        } catch (const std::exception& e) {
            auto error = std::make_shared<Contracts::APIErrorOf<TErr>>();
            error->SetErrorType(Contracts::APIErrorType::UnknownError);
            error->SetMessage(e.what());
            co_return error;
        }
    }

    static APIErrorPtr CheckBasicErrors(const IHttpResponse& response);
    Core::Task<std::string> LogHttpResponse(IHttpResponse& response);

protected:
    IAPIConfigProvider& _configProvider;

private:
    static void SetAdapter(std::shared_ptr<IHttpClient> adapter);
    static std::string QueryText(const std::optional<QueryParameters>& q) { return q ? q->ToString() : std::string(); }
    Core::Task<std::string> ReadErrorBody(IHttpResponse& response);

    template <class T>
    Core::Task<Result<T, APIErrorPtr>> ReadPlain(std::shared_ptr<IHttpResponse> response) {
        if (response->IsSuccessStatusCode()) co_return Result<T, APIErrorPtr>::Success(co_await ReadResponseObject<T>(*response));
        co_return Result<T, APIErrorPtr>::Failure(co_await ReadResponseError(*response));
    }
    template <class T, Core::NamedEnum TErr>
    Core::Task<Result<T, Contracts::APIErrorOfPtr<TErr>>> ReadTyped(std::shared_ptr<IHttpResponse> response) {
        using R = Result<T, Contracts::APIErrorOfPtr<TErr>>;
        if (response->IsSuccessStatusCode()) co_return R::Success(co_await ReadResponseObject<T>(*response));
        co_return R::Failure(co_await ReadResponseErrorEnum<TErr>(*response));
    }
};

}  // namespace API::Client
