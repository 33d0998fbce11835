/*
 * Turns API calls into HTTP requests and their responses into typed results or errors. SendAsync
 * builds the URL, attaches payload and bearer token, and sends through the shared adapter; a 401
 * may lead to one token refresh and one resend. Transport failures come back as a response with
 * the not-connected status, so one path handles them together with server errors.
 * ReadResponseError then picks the error, by status code where that is enough and otherwise from
 * the JSON body. Logger and adapter are shared by every client in the process.
 */
#include "core/PercentEncoding.h"
#include "api/client/APIClient.h"

#include <cstdio>

#include "api/client/DefaultHttpClientAdapter.h"

namespace API::Client {

using namespace API::Contracts;

namespace {

// Created on first use, so it can be called during static initialisation too. It holds null until
// a logger is set, which is why callers test the pointer.
std::shared_ptr<IClientLogger>& LoggerSlot() {
    static std::shared_ptr<IClientLogger> logger;
    return logger;
}

std::shared_ptr<IHttpClient>& AdapterSlot() {
    static std::shared_ptr<IHttpClient> adapter;
    return adapter;
}

// An error kind named in a body: the member name in exact case, or its number; nothing else.
APIErrorType ParseErrorType(const Core::Json& member) {
    std::optional<long long> number;
    if (member.is_string()) {
        const auto& text = member.get_ref<const std::string&>();
        for (const auto& entry : NSJsonEnumTable(static_cast<APIErrorType*>(nullptr)))
            if (entry.name == text) return entry.value;
        // Text without a leading number, or beyond the range of long long, throws and leaves
        // number empty. "5x" converts only one of its two characters and is dropped as well.
        try {
            std::size_t used = 0;
            number = std::stoll(text, &used);
            if (used != text.size()) number.reset();
        } catch (const std::exception&) {
        }
    } else if (member.is_number_integer()) {
        number = member.get<long long>();
    }
    // The range is tested on the long long itself, since the cast to the enum may narrow a large
    // number into a valid one.
    if (number && Core::EnumName(static_cast<APIErrorType>(*number)) && *number >= 0 && *number <= 7)
        return static_cast<APIErrorType>(*number);
    throw Core::JsonSerializationException("Requested value '" + Core::NSJson::Dump(member) +
                                           "' is not an API error type.");
}

}  // namespace

// Eight hex digits from the low 32 bits of a hash of this object's address: stable for its
// lifetime, but not an identity across runs.
std::string IAPIConfigProvider::diagnosticClientInstanceId() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X",
                  static_cast<unsigned>(std::hash<const void*>()(static_cast<const void*>(this)) & 0xFFFFFFFFu));
    return buf;
}

std::string EscapeQueryText(std::string_view text) { return Core::PercentEncode(text, ","); }
std::string EscapePathSegment(std::string_view text) { return Core::PercentEncode(text); }

// The values {3, 7, 12} become one pair with the text "3,7,12"; an empty list still adds the name
// with an empty value.
QueryParameters& QueryParameters::AddArray(std::string name, const std::vector<std::int32_t>& values) {
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) joined += (i ? "," : "") + std::to_string(values[i]);
    pairs_.emplace_back(std::move(name), std::move(joined));
    return *this;
}

// Only a missing list is skipped; a list that is present but empty is added.
QueryParameters& QueryParameters::AddArrayIfNotNull(std::string name,
                                                    const std::optional<std::vector<std::int32_t>>& values) {
    if (values) AddArray(std::move(name), *values);
    return *this;
}

// Strings go out without JSON quotes and null as empty text; numbers, arrays and objects keep
// their JSON form.
std::string QueryParameters::ValueText(const Core::Json& token) {
    if (token.is_string()) return token.get<std::string>();
    if (token.is_boolean()) return token.get<bool>() ? "True" : "False";
    if (token.is_null()) return std::string();
    return Core::NSJson::Dump(token);
}

// The pairs a=1 and b=2 give "?a=1&b=2" in the order they were added; with no pairs there is no
// question mark either.
std::string QueryParameters::ToString() const {
    if (pairs_.empty()) return std::string();
    std::string out = "?";
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        if (i) out += '&';
        out += EscapeQueryText(pairs_[i].first) + "=" + EscapeQueryText(pairs_[i].second);
    }
    return out;
}

void APIClient::SetLogger(std::shared_ptr<IClientLogger> logger) { LoggerSlot() = std::move(logger); }
IClientLogger* APIClient::Logger() { return LoggerSlot().get(); }
void APIClient::SetAdapter(std::shared_ptr<IHttpClient> adapter) { AdapterSlot() = std::move(adapter); }

// The default adapter is made only when a request finds none set, so one installed beforehand is
// used instead.
std::shared_ptr<IHttpClient> APIClient::GetHttpClient() {
    if (!AdapterSlot()) SetHttpClientAdapter(MakeDefaultHttpClientAdapter());
    return AdapterSlot();
}

// Trailing slashes are cut from the base, so "base//" and "/items" give "base/items". No slash is
// inserted: relativeUrl must bring its own. A base of slashes alone counts as empty.
std::string APIClient::MakeUrl(const std::string& relativeUrl) const {
    std::string base = _configProvider.baseUrl();
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.empty()) throw std::invalid_argument("The base URL of the back end is empty.");
    return base + relativeUrl;
}

Core::Task<std::shared_ptr<IHttpResponse>> APIClient::SendAsync(std::string method, std::string relativeUrl,
                                                                std::optional<Core::Json> payload,
                                                                RequestOptions options, bool refresh) {
    // Building runs unguarded: a bad base URL or payload fails the call's task.
    const std::string url = MakeUrl(relativeUrl);
    std::shared_ptr<IHttpRequest> request = GetHttpClient()->MakeRequest(method, url);
    if (payload) request->WithContentText(Core::NSJson::Dump(*payload));
    std::optional<std::string> token;
    // skipAuth wins over everything. An override token is sent even when the provider is not
    // authenticated, and takes precedence over the provider's token.
    if (!options.skipAuth && (_configProvider.isAuthenticated() || options.overrideToken))
        token = options.overrideToken ? options.overrideToken : _configProvider.authToken();
    if (auto* logger = Logger()) logger->LogRequest(method, url, payload, token);
    if (token) request->WithAuthorizationBearerToken(token);

    std::shared_ptr<IHttpResponse> response;
    bool threw = false;
    try {
        response = co_await request->SendAsync(options.cancellationToken);
    } catch (const std::exception&) {
        threw = true;
    }
    if (threw || !response) co_return request->MakeResponse(NotConnectedStatusCode);

    // A call that carries the refresh token itself as its override must not start a refresh, or a
    // rejected refresh would ask for another. If the refresh reports false, the original 401 is
    // returned.
    if (response->StatusCode() == 401 && refresh && _configProvider.isAuthenticated() &&
        _configProvider.refreshToken() != options.overrideToken) {
        bool refreshed = false;
        try {
            refreshed = co_await _configProvider.RefreshAuthToken();
        } catch (const std::exception&) {
            threw = true;
        }
        if (threw) co_return request->MakeResponse(NotConnectedStatusCode);
        if (refreshed) {
            response.reset();
            std::shared_ptr<IHttpResponse> resent;
            try {
                // Passing false for refresh limits this to one resend: a second 401 goes back to
                // the caller. The token is chosen again inside, which picks up the provider's new
                // one.
                resent = co_await SendAsync(method, relativeUrl, payload, options, false);
            } catch (const std::exception&) {
                threw = true;
            }
            if (threw || !resent) co_return request->MakeResponse(NotConnectedStatusCode);
            co_return resent;
        }
    }
    co_return response;
}

Core::Task<Result<Success, APIErrorPtr>> APIClient::DeleteAsync(std::string relativeUrl, RequestOptions options) {
    auto sending = SendAsync("DELETE", relativeUrl, std::nullopt, options, true);
    auto response = co_await sending;
    co_return co_await ReadPlain<Success>(response);
}

// Null means the status alone does not settle the error; it is also the answer for success codes,
// so it does not prove failure or success.
APIErrorPtr APIClient::CheckBasicErrors(const IHttpResponse& response) {
    switch (response.StatusCode()) {
        case 502: return std::make_shared<BadGatewayError>();
        case 404: return std::make_shared<NotFoundError>();
        case 401: return std::make_shared<UnauthorizedError>();
        case 600:
        case 0: return std::make_shared<NotConnectedError>();
        default: return nullptr;
    }
}

Core::Task<std::string> APIClient::LogHttpResponse(IHttpResponse& response) {
    std::string text = co_await response.ReadContentAsStringAsync();
    // The logger is looked up after the await, so one replaced during the read is not reached
    // through an old pointer.
    if (auto* logger = Logger()) logger->LogSuccessResponse(response, text);
    co_return text;
}

Core::Task<std::string> APIClient::ReadErrorBody(IHttpResponse& response) {
    std::string text = co_await response.ReadContentAsStringAsync();
    if (auto* logger = Logger()) logger->LogErrorResponse(response, text);
    co_return text;
}

// Always yields an error object. A body that cannot be read or understood gives an APIError
// carrying the exception's text.
Core::Task<APIErrorPtr> APIClient::ReadResponseError(IHttpResponse& response) {
    if (auto basic = CheckBasicErrors(response)) {
        if (auto* logger = Logger()) logger->LogErrorResponse(response, basic->message());
        co_return basic;
    }
    std::string text;
    std::string failure;
    try {
        text = co_await ReadErrorBody(response);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (failure.empty()) {
        try {
            const Core::Json body = Core::NSJson::Parse(text);
            if (!body.is_object()) throw Core::JsonException("The error body is not a JSON object.");
            APIErrorType type = APIErrorType::UnknownError;
            // A missing or null errorType stays UnknownError. An unrecognised one, such as 9,
            // throws and ends in the fallback below, so the body's message is not used.
            if (auto it = body.find("errorType"); it != body.end() && !it->is_null()) type = ParseErrorType(*it);
            // Validation errors are read whole from the body; other kinds take only their type
            // and, if it is a string, the message.
            if (type == APIErrorType::ValidationError) {
                auto error = std::make_shared<APIValidationError>();
                from_json(body, *error);
                co_return error;
            }
            auto error = std::make_shared<APIError>();
            error->SetErrorType(type);
            if (auto it = body.find("message"); it != body.end() && it->is_string()) error->SetMessage(it->get<std::string>());
            co_return error;
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    auto error = std::make_shared<APIError>(failure);
    co_return error;
}

}  // namespace API::Client
