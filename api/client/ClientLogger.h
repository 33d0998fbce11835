#pragma once
// The request logger of the pipeline and the redaction of credentials. Redaction works on structure
// first (secret-named JSON members and query values are masked before anything is printed), then
// pattern rules run over every line as a safety net. The pipeline formats nothing unless a logger is set.
#include <optional>
#include <string>

#include "api/client/HttpTransport.h"
#include "core/NSJson.h"

namespace API::Client {

class SensitiveDataRedactor {
public:
    static constexpr const char* Redacted = "<redacted>";
    // The key names whose values are secrets (matched without regard to case, also inside longer words).
    static const char* SensitiveName();
    static bool IsSensitiveName(std::string_view name);
    // Pattern rules: bearer values, quoted values (by the string grammar, so quotes of the other kind
    // and escaped quotes stay inside), then plain values. Nothing or empty gives the empty text.
    static std::string Redact(const std::optional<std::string>& value);
    // Every member with a secret name, at any depth, has its value replaced.
    static Core::Json RedactJson(const Core::Json& value);
    // Query values whose names are secrets are replaced.
    static std::string RedactUrl(const std::string& url);
    // A body text: as JSON when it parses (redacted by structure), else by the pattern rules.
    static std::string RedactBody(const std::string& text, Core::Formatting formatting = Core::Formatting::None);
};

class IClientLogger {
public:
    virtual ~IClientLogger() = default;
    virtual void Info(const std::string& message) = 0;
    virtual std::string WriteRequestMethod(const std::string& method) { return method; }
    virtual std::string WriteSuccessResponseMethod(const std::string& method) { return method; }
    virtual std::string WriteErrorResponseMethod(const std::string& method) { return method; }
    virtual std::string WriteUrl(const std::string& url) { return url; }
    virtual void LogError(const std::string& message) { Info(message); }
    // The access token itself is never written: the line says "AccessToken: <redacted>".
    virtual void LogRequest(const std::string& method, const std::string& url, const std::optional<Core::Json>& payload,
                            const std::optional<std::string>& accessToken);
    virtual void LogSuccessResponse(const IHttpResponse& response, const std::string& responseContent);
    virtual void LogErrorResponse(const IHttpResponse& response, const std::string& responseContent);

protected:
    std::string RequestEntry(const std::string& method, const std::string& url, const std::optional<Core::Json>& payload,
                             const std::optional<std::string>& accessToken);
    std::string ResponseEntry(const std::string& methodText, const IHttpResponse& response, const std::string& content);
};

// Colour-tagged lines to the engine's console (the process log).
class EngineClientLogger : public IClientLogger {
public:
    void Info(const std::string& message) override;
    std::string WriteRequestMethod(const std::string& method) override;
    std::string WriteSuccessResponseMethod(const std::string& method) override;
    std::string WriteErrorResponseMethod(const std::string& method) override;
    std::string WriteUrl(const std::string& url) override;
};

// Plain lines to standard output.
class ClientLogger : public IClientLogger {
public:
    void Info(const std::string& message) override;
};

}  // namespace API::Client
