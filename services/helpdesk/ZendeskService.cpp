/*
 * Turns a player's message into help-desk requests and the answers into typed records. A new
 * ticket gathers device tags, uploads a copy of the diagnostics log to get a token, then posts a
 * JSON document that refers to that token. Requests pass through MakeRequestAsync, which parses
 * the answer, to Send, which adds the host and headers and uses the configured sender.
 * Configuration and environment live in two function-local statics, so Configure has to run first;
 * without a sender, Send answers with an error.
 */
#include "core/PercentEncoding.h"
#include "services/helpdesk/ZendeskService.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <system_error>

#include "core/Format.h"
#include "io/Files.h"

namespace Services {

namespace {
const Core::Logger kZendeskServiceLog("[Zendesk] ");

// Built on first use, so it does not depend on the initialization order of other globals. Config()
// hands out a reference to this one object, so a later Configure shows through references already
// held.
ZendeskConfig& ConfigStore() {
    static ZendeskConfig config;
    return config;
}
ZendeskEnvironment& Env() {
    static ZendeskEnvironment environment;
    return environment;
}

// The cast to unsigned char is required because std::isspace is undefined for negative char
// values, which UTF-8 bytes can be. "Android OS 13" becomes "AndroidOS13".
std::string WithoutWhiteSpace(std::string_view text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

// The size test comes first because the subtraction would wrap for a text shorter than the suffix.
// The comparison is case-sensitive: "shot.PNG" does not end with ".png".
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const char* StatusName(ZendeskTicketStatus status) {
    switch (status) {
        case ZendeskTicketStatus::Open: return "Open";
        case ZendeskTicketStatus::Closed: return "Closed";
        case ZendeskTicketStatus::Pending: return "Pending";
    }
    return "Open";
}
}  // namespace

std::string PercentEncode(std::string_view text) { return Core::PercentEncode(text); }

// ---- search query ----

void ZendeskSearchQuery::Separator() {
    // In a URL query '+' stands for a space, which separates search terms. The first term gets
    // none.
    if (!sb_.empty()) sb_ += '+';
}

ZendeskSearchQuery ZendeskSearchQuery::Ticket(std::string_view email) {
    ZendeskSearchQuery query;
    query.AddQueryParam("type", "ticket");
    query.AddQueryParam("requester", PercentEncode(email));
    return query;
}

// The name and value go in as they are, so the caller must pass URL-ready text. "%3A" is the
// encoded colon, and a leading '-' excludes matches: a negated status gives "-status%3Aclosed".
ZendeskSearchQuery& ZendeskSearchQuery::AddQueryParam(std::string_view name, std::string_view value, bool negated) {
    Separator();
    if (negated) sb_ += '-';
    sb_ += name;
    sb_ += "%3A";
    sb_ += value;
    return *this;
}

// The encoded quotes (%22) enclose the whole "name:value" pair, so the search takes it as one
// phrase and not as a field called name. The value is appended unencoded here too.
ZendeskSearchQuery& ZendeskSearchQuery::AddTagParam(std::string_view name, std::string_view value) {
    Separator();
    sb_ += "%22";
    sb_ += name;
    sb_ += "%3A";
    sb_ += value;
    sb_ += "%22";
    return *this;
}

ZendeskSearchQuery& ZendeskSearchQuery::WithApp(std::string_view appName) { return AddTagParam("app", Lower(appName)); }

ZendeskSearchQuery& ZendeskSearchQuery::WithStatus(ZendeskTicketStatus status, ZendeskSearchOperator op) {
    return AddQueryParam("status", Lower(StatusName(status)), op == ZendeskSearchOperator::Not);
}

// ---- paths ----

std::string ZendeskUrls::TicketApi(std::int64_t id) { return "/api/v2/tickets/" + std::to_string(id) + ".json"; }
std::string ZendeskUrls::TicketComments(std::int64_t id) {
    return "/api/v2/tickets/" + std::to_string(id) + "/comments.json";
}
// UploadAttachment appends "&token=..." to this path, so it must keep ending inside a query
// string.
std::string ZendeskUrls::UploadsApi(std::string_view fileName) {
    return "/api/v2/uploads.json?filename=" + PercentEncode(fileName);
}
// The query is already encoded piece by piece. Encoding it again would turn "%3A" into "%253A".
std::string ZendeskUrls::TicketSearchApi(const ZendeskSearchQuery& query) {
    return "/api/v2/search.json?query=" + query.ToString();
}
std::string ZendeskUrls::UsersSearchApi(std::string_view email) {
    return "/api/v2/users/search.json?query=" + PercentEncode(email);
}

// ---- the service ----

void ZendeskService::Configure(ZendeskConfig config, ZendeskEnvironment environment) {
    // Replaces both settings as a whole. The sender, database and file worker are plain pointers
    // that this class does not own, so they have to outlive the requests that use them.
    ConfigStore() = std::move(config);
    Env() = std::move(environment);
}

const ZendeskConfig& ZendeskService::Config() { return ConfigStore(); }

void ZendeskService::Log(std::string_view msg) { kZendeskServiceLog.Info(msg); }

// The arguments are taken by value because the coroutine can stay suspended after the caller's own
// variables are gone.
Core::Task<ZendeskService::RawAnswer> ZendeskService::Send(std::string endPoint, std::string method,
                                                           std::optional<ZendeskPayload> payload,
                                                           std::string contentType) {
    const auto& config = Config();
    RawAnswer answer;
    if (!Env().http) {
        answer.error = "The help desk is not configured";
        co_return answer;
    }
    HttpRequestData request;
    request.method = std::move(method);
    request.url = config.ApiUrl + endPoint;
    if (config.Logging) Log("Request: " + request.url);
    // GET calls pass no payload, which leaves the body empty.
    if (payload) request.body = std::move(payload->data);
    request.SetHeader("Content-Type", std::move(contentType));
    // The token is appended unchanged, so it must already be in the encoded form that HTTP Basic
    // expects.
    if (!config.AuthToken.empty()) request.SetHeader("Authorization", "Basic " + config.AuthToken);
    auto send = Env().http->SendAsync(std::move(request));
    HttpResult result = co_await send;
    if (result.IsSuccess()) {
        if (config.Logging) Log("Success: " + result.body);
        answer.ok = true;
        answer.text = std::move(result.body);
    } else {
        // The body of a failed answer goes only to the log, and only with Logging on. Callers get
        // the sender's error text, such as "HTTP/1.1 404".
        if (config.Logging) Log(Core::Format("Error: (Status code {0}) {1}", result.status, result.body));
        answer.error = std::move(result.error);
    }
    co_return answer;
}

std::string ZendeskService::GetUsername() {
    auto profile = Env().profile ? Env().profile() : std::nullopt;
    if (profile && profile->userName && !profile->userName->empty()) return *profile->userName;
    return Env().device.uniqueId;
}

std::string ZendeskService::GetUserEmail() {
    auto profile = Env().profile ? Env().profile() : std::nullopt;
    if (profile && profile->email && !profile->email->empty()) return *profile->email;
    return Env().device.uniqueId + "@" + Config().GuestMailDomain;
}

std::vector<std::string> ZendeskService::BuildTags() {
    const auto& env = Env();
    std::string model = env.device.model;
    // "iPhone14,2" is sent as "iPhone14_2".
    for (auto& c : model)
        if (c == ',') c = '_';
    // The runtime platform has to stay seventh to match the note on platformTagWord. Without a
    // language callback the last tag is "UI-Lang:English".
    return {
        Core::Format("App:{0}", env.app.app),
        "App-Build:" + env.app.platformVersion,
        "App-Version:" + env.app.appVersion,
        Core::Format("App-Platform:{0}", env.app.platform),
        "OS:" + WithoutWhiteSpace(env.device.operatingSystem),
        "DeviceModel:" + WithoutWhiteSpace(model),
        env.platformTagWord + "-Platform:" + WithoutWhiteSpace(env.device.runtimePlatform),
        Core::Format("System-Lang:{0}", env.device.systemLanguage),
        Core::Format("UI-Lang:{0}", env.uiLanguageName ? env.uiLanguageName() : std::string("English")),
    };
}

Core::Task<ZendeskResponse<JsonTicket>> ZendeskService::CreateTicket(std::string subject, std::string body,
                                                                     std::optional<std::string> commentAttachmentToken) {
    auto tags = BuildTags();
    for (const auto& tag : tags) Log("tag: " + tag);
    // The upload must finish before the document is built, since the comment can only refer to a
    // token that already exists. A failed log upload does not stop the ticket.
    auto upload = UploadDiagnosticsFileIfExists(std::move(commentAttachmentToken));
    std::optional<std::string> token = co_await upload;

    nlohmann::ordered_json comment;
    comment["body"] = body;
    // One token can stand for several files, because later uploads are chained onto the first
    // one's token. The array therefore needs just one entry.
    if (token) comment["uploads"] = nlohmann::ordered_json::array({*token});
    nlohmann::ordered_json ticket;
    ticket["tags"] = tags;
    ticket["comment"] = std::move(comment);
    ticket["requester"] = {{"name", GetUsername()}, {"email", GetUserEmail()}};
    ticket["subject"] = Core::Format("[{0}] {1}", Env().app.app, subject);
    nlohmann::ordered_json document;
    document["ticket"] = std::move(ticket);
    // The replace handler swaps invalid UTF-8 for U+FFFD. The default handler would throw on such
    // player text, and the ticket would be lost.
    auto text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);

    auto request = MakeRequestAsync<JsonTicket>(ZendeskUrls::TicketsApi, "POST", ZendeskPayload::String(text),
                                                "application/json");
    co_return co_await request;
}

Core::Task<bool> ZendeskService::CreateTicketComment(Services::Ticket tic, std::string body,
                                                     std::optional<std::string> commentAttachmentToken) {
    nlohmann::ordered_json comment;
    comment["body"] = body;
    // Names the requester as the author; otherwise the comment would count as written by the
    // account that sends the request.
    comment["author_id"] = tic.RequesterId;
    if (commentAttachmentToken) comment["uploads"] = nlohmann::ordered_json::array({*commentAttachmentToken});
    nlohmann::ordered_json ticket;
    // A new comment also sets the ticket's status, so a pending one returns to open.
    ticket["status"] = "open";
    ticket["comment"] = std::move(comment);
    nlohmann::ordered_json document;
    document["ticket"] = std::move(ticket);
    auto text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    if (Config().Logging) Log(text);
    auto request = MakeRequestAsync<Success>(ZendeskUrls::TicketApi(tic.Id), "PUT", ZendeskPayload::String(text),
                                             "application/json");
    ZendeskResponse<Success> response = co_await request;
    co_return response.value.has_value();
}

Core::Task<ZendeskResponse<Upload>> ZendeskService::UploadAttachment(std::string fileName,
                                                                     std::vector<std::uint8_t> contents,
                                                                     std::optional<std::string> token) {
    std::string endPoint = ZendeskUrls::UploadsApi(fileName);
    // Passing an earlier token adds this file to the same set instead of starting a new one.
    if (token) endPoint += "&token=" + PercentEncode(*token);
    std::string contentType = EndsWith(fileName, ".png") ? "image/png" : "application/binary";
    auto request = MakeRequestAsync<Upload>(std::move(endPoint), "POST", ZendeskPayload::Bytes(std::move(contents)),
                                            std::move(contentType));
    co_return co_await request;
}

// Returns the token the ticket should carry. With no database, no file, no copy or a failed read,
// the incoming token comes back unchanged, so images uploaded earlier stay attached.
Core::Task<std::optional<std::string>> ZendeskService::UploadDiagnosticsFileIfExists(
    std::optional<std::string> uploadToken) {
    auto* db = Env().diagEvents;
    if (!db) co_return uploadToken;
    std::error_code ec;
    // The error_code overload reports file system trouble as "does not exist" instead of throwing.
    if (!std::filesystem::exists(db->File(), ec)) co_return uploadToken;
    // A snapshot through the database, never the live file that the main thread may be writing.
    db->Checkpoint();
    // Appends to the file name itself, without a separator: "events.db" becomes "events.db.upload"
    // in the same folder.
    auto snapshot = db->File();
    snapshot += ".upload";
    if (!db->SnapshotTo(snapshot)) {
        kZendeskServiceLog.Warning("The diagnostics log was left out of the ticket: no copy could be made");
        co_return uploadToken;
    }
    std::vector<std::uint8_t> bytes;
    // The flag carries a failed read past the catch block, so the copy is removed on both paths
    // before returning.
    bool readOk = true;
    try {
        auto read = Io::Files::ReadAllBytesAsync(snapshot, Env().fileWorker ? *Env().fileWorker : Io::BackgroundWorker::Shared());
        bytes = co_await read;
    } catch (const std::exception& e) {
        readOk = false;
        kZendeskServiceLog.Warning(std::string("The diagnostics log was left out of the ticket: ") + e.what());
    }
    std::filesystem::remove(snapshot, ec);
    if (!readOk) co_return uploadToken;
    auto upload = UploadAttachment(DiagnosticsFileName, std::move(bytes), uploadToken);
    ZendeskResponse<Upload> response = co_await upload;
    // The log was chained onto this token, so it stays the right one whether or not the log upload
    // succeeded. Only without an incoming token does the new one from the answer matter.
    if (uploadToken) co_return uploadToken;
    if (!response.value || !response.value->Attachment || response.value->Attachment->Token.empty())
        co_return std::nullopt;
    co_return response.value->Attachment->Token;
}

Core::Task<ZendeskResponse<SearchResults<Services::Ticket>>> ZendeskService::GetUserTickets() {
    auto query = ZendeskSearchQuery::Ticket(GetUserEmail());
    // Each With call changes query in place and returns it, so the chained result can be dropped.
    // The excluded status leaves open and pending tickets in the search.
    query.WithApp(Env().app.app).WithStatus(ZendeskTicketStatus::Closed, ZendeskSearchOperator::Not);
    auto request = MakeRequestAsync<SearchResults<Services::Ticket>>(ZendeskUrls::TicketSearchApi(query), "GET",
                                                                     std::nullopt, "application/json");
    co_return co_await request;
}

Core::Task<ZendeskResponse<CommentResults>> ZendeskService::GetTicketComments(std::int64_t ticketID) {
    auto request = MakeRequestAsync<CommentResults>(ZendeskUrls::TicketComments(ticketID), "GET", std::nullopt,
                                                    "application/json");
    co_return co_await request;
}

}  // namespace Services
