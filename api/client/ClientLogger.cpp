/*
 * Masks credentials in text, JSON, URLs and bodies, and builds the request and response entries
 * that the loggers print. An entry is first redacted by structure: the payload by member name, the
 * URL by query name, a response body as JSON when it parses. The entry then goes to the virtual
 * Info, where both loggers defined here run the pattern rules over the finished text. The two
 * lists of names must be kept in step, because one feeds the patterns and the other the name test.
 */
#include "core/PercentEncoding.h"
#include "api/client/ClientLogger.h"

#include <cstdio>
#include <regex>

#include "core/Log.h"

namespace API::Client {

namespace {

// The Part's names plus the plain codes and secrets it says are redacted too (authCode, code, secret).
constexpr const char* kNames =
    "authorization|set-cookie|cookie|access[_-]?token|refresh[_-]?token|auth[_-]?token|token|password|passcode|"
    "client[_-]?secret|authentication[_-]?code|auth[_-]?code|secret|code";

// Searched as substrings of a lower-cased name, so entries must be lower case and the longer
// spellings need no entry: "refresh_token" is caught by "token", "clientSecret" by "secret".
// Harmless names such as "postcode" are masked too.
constexpr const char* kNameParts[] = {"authorization", "cookie", "token", "password", "passcode", "secret", "code"};

// In each rule group 1 is the text kept before the secret; the quoted rules also keep the closing
// quote as group 2. The replacement strings in Redact depend on this numbering, hence the
// non-capturing group around the names.
struct Patterns {
    std::regex bearer;
    std::regex doubleQuoted;
    std::regex singleQuoted;
    std::regex plain;
    Patterns() {
        const auto flags = std::regex::icase | std::regex::ECMAScript | std::regex::optimize;
        const std::string name = std::string("(?:") + kNames + ")";
        bearer = std::regex(R"((Bearer\s+)[^,;\s]+)", flags);
        doubleQuoted = std::regex("([\"']?" + name + R"re(["']?\s*[:=]\s*")(?:[^"\\\n]|\\.)*("))re", flags);
        singleQuoted = std::regex("([\"']?" + name + R"re(["']?\s*[:=]\s*')(?:[^'\\\n]|\\.)*('))re", flags);
        plain = std::regex("(" + name + R"(\s*[:=]\s*)[^,;\s&}]+)", flags);
    }
};

// Compiling the expressions is costly, so it happens once, on first use; the language makes that
// initialisation thread-safe.
const Patterns& Rules() {
    static const Patterns patterns;
    return patterns;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string PercentDecode(std::string_view s) { return Core::PercentDecode(s, true); }

}  // namespace

const char* SensitiveDataRedactor::SensitiveName() { return kNames; }

bool SensitiveDataRedactor::IsSensitiveName(std::string_view name) {
    const std::string lower = Lower(name);
    for (const char* part : kNameParts)
        if (lower.find(part) != std::string::npos) return true;
    return false;
}

std::string SensitiveDataRedactor::Redact(const std::optional<std::string>& value) {
    if (!value || value->empty()) return std::string();
    const auto& r = Rules();
    // Bearer must run before the plain rule. "Authorization: Bearer abc" becomes "Authorization:
    // Bearer <redacted>" here and "Authorization: <redacted> <redacted>" at the end; with the
    // plain rule first, only the word Bearer would be replaced and abc would stay.
    std::string text = std::regex_replace(*value, r.bearer, "$1<redacted>");
    // Quoted values also go before the plain rule, which stops at a space: for token="a b" it
    // would leave the b in the text.
    text = std::regex_replace(text, r.doubleQuoted, "$1<redacted>$2");
    text = std::regex_replace(text, r.singleQuoted, "$1<redacted>$2");
    return std::regex_replace(text, r.plain, "$1<redacted>");
}

Core::Json SensitiveDataRedactor::RedactJson(const Core::Json& value) {
    if (value.is_object()) {
        Core::Json out = Core::Json::object();
        // A secret-named member is replaced whole, even when it is an object or array, while null
        // stays null so the log still shows that no value was there:
        // {"tokens":{"a":1},"code":null} becomes {"tokens":"<redacted>","code":null}.
        for (const auto& [key, member] : value.items())
            out[key] = IsSensitiveName(key) && !member.is_null() ? Core::Json(Redacted) : RedactJson(member);
        return out;
    }
    if (value.is_array()) {
        Core::Json out = Core::Json::array();
        for (const auto& element : value) out.push_back(RedactJson(element));
        return out;
    }
    return value;
}

// Rebuilds the URL pair by pair and leaves the path and fragment as they are:
// "/a?x=1&token=abc#top" gives "/a?x=1&token=<redacted>#top".
std::string SensitiveDataRedactor::RedactUrl(const std::string& url) {
    const auto q = url.find('?');
    if (q == std::string::npos) return url;
    const auto hash = url.find('#', q);
    const std::string query = url.substr(q + 1, hash == std::string::npos ? std::string::npos : hash - q - 1);
    std::string out = url.substr(0, q + 1);
    std::size_t start = 0;
    bool first = true;
    // The test is <= so that the empty pair after a trailing '&' is still visited and the '&'
    // kept; after the last pair start is size + 1, which ends the loop.
    while (start <= query.size()) {
        auto amp = query.find('&', start);
        if (amp == std::string::npos) amp = query.size();
        const std::string pair = query.substr(start, amp - start);
        const auto eq = pair.find('=');
        if (!first) out += '&';
        first = false;
        // The name is decoded only for the test, so an escaped spelling is recognised too, while
        // the output keeps the name as it was written.
        if (eq != std::string::npos && IsSensitiveName(PercentDecode(pair.substr(0, eq))))
            out += pair.substr(0, eq + 1) + Redacted;
        else
            out += pair;
        start = amp + 1;
    }
    if (hash != std::string::npos) out += url.substr(hash);
    return out;
}

std::string SensitiveDataRedactor::RedactBody(const std::string& text, Core::Formatting formatting) {
    if (text.empty()) return text;
    Core::Json parsed;
    try {
        parsed = Core::ParseJsonDocument<Core::Json>(text);
    } catch (const Core::JsonException&) {
        // Only a parse failure leads here; text that isn't JSON has no structure to go by, so the
        // pattern rules are all that applies.
        return Redact(text);
    }
    return Core::NSJson::Dump(RedactJson(parsed), formatting);
}

std::string IClientLogger::RequestEntry(const std::string& method, const std::string& url,
                                        const std::optional<Core::Json>& payload,
                                        const std::optional<std::string>& accessToken) {
    std::string body = payload ? Core::NSJson::Dump(SensitiveDataRedactor::RedactJson(*payload), Core::Formatting::Indented)
                               : std::string();
    // Only the presence of the token is used, never its value.
    if (accessToken) body = std::string("AccessToken: ") + SensitiveDataRedactor::Redacted + "\n" + body;
    return WriteRequestMethod(method) + " " + WriteUrl(SensitiveDataRedactor::RedactUrl(url)) + "\n" + body;
}

std::string IClientLogger::ResponseEntry(const std::string& methodText, const IHttpResponse& response,
                                         const std::string& content) {
    return methodText + " " + WriteUrl(SensitiveDataRedactor::RedactUrl(response.Request().Url())) + "\n" +
           SensitiveDataRedactor::RedactBody(content);
}

void IClientLogger::LogRequest(const std::string& method, const std::string& url, const std::optional<Core::Json>& payload,
                               const std::optional<std::string>& accessToken) {
    Info(RequestEntry(method, url, payload, accessToken));
}

void IClientLogger::LogSuccessResponse(const IHttpResponse& response, const std::string& content) {
    Info(ResponseEntry(WriteSuccessResponseMethod(response.Request().Method()), response, content));
}

void IClientLogger::LogErrorResponse(const IHttpResponse& response, const std::string& content) {
    // Errors go through Info, not LogError; just the method text tells them from successes.
    Info(ResponseEntry(WriteErrorResponseMethod(response.Request().Method()), response, content));
}

void EngineClientLogger::Info(const std::string& message) { Core::Log::Info(SensitiveDataRedactor::Redact(message)); }
std::string EngineClientLogger::WriteRequestMethod(const std::string& m) { return "<color=grey>[" + m + "]</color>"; }
std::string EngineClientLogger::WriteSuccessResponseMethod(const std::string& m) {
    return "<color=green>[" + m + "]</color>";
}
std::string EngineClientLogger::WriteErrorResponseMethod(const std::string& m) {
    return "<color=orange>[" + m + "]</color>";
}
std::string EngineClientLogger::WriteUrl(const std::string& url) {
    // RedactUrl changes only the query, so the pattern rules here also reach name=value pairs in
    // the path or fragment.
    return "<color=white>" + SensitiveDataRedactor::Redact(url) + "</color>";
}

void ClientLogger::Info(const std::string& message) {
    const std::string line = SensitiveDataRedactor::Redact(message) + "\n";
    // Text and newline go out in one write, and the flush makes the line appear at once even when
    // stdout is buffered.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace API::Client
