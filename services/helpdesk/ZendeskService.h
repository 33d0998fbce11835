#pragma once
// The help-desk client (Zendesk REST interface version 2): tickets from the player's messages with
// the device's tags, images and the diagnostics log, comments, chained uploads and the player's open
// tickets. Static and stateless between calls; every operation resumes on the main loop and reports
// failures only as a response without a value.
//
// The agent credential is a deployment setting (empty by default: no Authorization header), never
// logged. A real deployment must not ship it in the client at all (see docs of the services).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "core/Task.h"
#include "io/BackgroundWorker.h"
#include "services/common/PlayerFacts.h"
#include "services/diagnostics/DiagnosticsDatabase.h"
#include "services/helpdesk/ZendeskRecords.h"
#include "services/net/HttpSender.h"

namespace Services {

struct ZendeskConfig {
    std::string ApiUrl;     // scheme and host, no trailing "/"
    std::string AuthToken;  // HTTP Basic credential of the agent account; empty: no header
    bool Logging = false;
    std::string GuestMailDomain;
};

struct ZendeskEnvironment {
    IHttpSender* http = nullptr;
    DiagnosticsDatabase* diagEvents = nullptr;  // GameDb.diagEvents; its file is "events.db"
    Io::BackgroundWorker* fileWorker = nullptr;  // null: the shared worker
    std::function<std::optional<ProfileFacts>()> profile;  // the signed-in profile, none without one
    std::function<std::string()> uiLanguageName;            // "English" or "Arabic"
    AppFacts app;
    DeviceFacts device;
    std::string platformTagWord = "Runtime";  // tag 7 is "<word>-Platform:<runtime platform>"
};

struct ZendeskPayload {
    std::vector<std::uint8_t> data;
    static ZendeskPayload Bytes(std::vector<std::uint8_t> bytes) { return {std::move(bytes)}; }
    static ZendeskPayload String(std::string_view text) { return {std::vector<std::uint8_t>(text.begin(), text.end())}; }
};

template <class T>
struct ZendeskResponse {
    std::optional<T> value;
    std::optional<std::string> error;

    ZendeskResponse() = default;
    ZendeskResponse(T v) : value(std::move(v)) {}
    ZendeskResponse(std::string e) : error(std::move(e)) {}
};

enum class ZendeskSearchOperator : std::int32_t { Is = 0, Not = 1 };
enum class ZendeskTicketStatus : std::int32_t { Open = 0, Closed = 1, Pending = 2 };

// Query values as the URL's query text carries them: everything outside the unreserved set encoded.
std::string PercentEncode(std::string_view text);

class ZendeskSearchQuery {
public:
    static ZendeskSearchQuery Ticket(std::string_view email);
    ZendeskSearchQuery& AddQueryParam(std::string_view name, std::string_view value, bool negated = false);
    ZendeskSearchQuery& AddTagParam(std::string_view name, std::string_view value);
    ZendeskSearchQuery& WithApp(std::string_view appName);
    ZendeskSearchQuery& WithStatus(ZendeskTicketStatus status, ZendeskSearchOperator op);
    std::string ToString() const { return sb_; }

private:
    void Separator();
    std::string sb_;
};

namespace ZendeskUrls {
inline constexpr const char* TicketsApi = "/api/v2/tickets.json";
std::string TicketApi(std::int64_t id);
std::string TicketComments(std::int64_t id);
std::string UploadsApi(std::string_view fileName);
std::string TicketSearchApi(const ZendeskSearchQuery& query);
std::string UsersSearchApi(std::string_view email);
}  // namespace ZendeskUrls

class ZendeskService {
public:
    static void Configure(ZendeskConfig config, ZendeskEnvironment environment);
    static const ZendeskConfig& Config();

    static Core::Task<ZendeskResponse<JsonTicket>> CreateTicket(std::string subject, std::string body,
                                                                std::optional<std::string> commentAttachmentToken);
    // True when the help desk accepted the comment (callers may ignore it).
    static Core::Task<bool> CreateTicketComment(Services::Ticket tic, std::string body,
                                                std::optional<std::string> commentAttachmentToken);
    static Core::Task<ZendeskResponse<Upload>> UploadAttachment(std::string fileName, std::vector<std::uint8_t> contents,
                                                                std::optional<std::string> token);
    static Core::Task<std::optional<std::string>> UploadDiagnosticsFileIfExists(std::optional<std::string> uploadToken);
    static Core::Task<ZendeskResponse<SearchResults<Services::Ticket>>> GetUserTickets();
    static Core::Task<ZendeskResponse<CommentResults>> GetTicketComments(std::int64_t ticketID);
    static std::string GetUsername();
    static std::string GetUserEmail();
    static std::vector<std::string> BuildTags();

    template <class T>
    static Core::Task<ZendeskResponse<T>> MakeRequestAsync(std::string endPoint, std::string method,
                                                           std::optional<ZendeskPayload> payload,
                                                           std::string contentType);
    static void Log(std::string_view msg);

    // The name the diagnostics copy travels under.
    static constexpr const char* DiagnosticsFileName = "diag-events.db";

private:
    struct RawAnswer {
        bool ok = false;
        std::string text;
        std::string error;
    };
    static Core::Task<RawAnswer> Send(std::string endPoint, std::string method, std::optional<ZendeskPayload> payload,
                                      std::string contentType);
};

template <class T>
Core::Task<ZendeskResponse<T>> ZendeskService::MakeRequestAsync(std::string endPoint, std::string method,
                                                                std::optional<ZendeskPayload> payload,
                                                                std::string contentType) {
    auto send = Send(std::move(endPoint), std::move(method), std::move(payload), std::move(contentType));
    RawAnswer answer = co_await send;
    if (!answer.ok) co_return ZendeskResponse<T>(std::move(answer.error));
    try {
        co_return ZendeskResponse<T>(ParseRecord<T>(answer.text));
    } catch (const std::exception& e) {
        co_return ZendeskResponse<T>(std::string(e.what()));
    }
}

}  // namespace Services
