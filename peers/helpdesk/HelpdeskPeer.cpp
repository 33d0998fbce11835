/*
 * Plays a helpdesk web service on loopback: it takes uploads, creates, updates and searches
 * tickets, and serves the stored files. Each GET, POST or PUT goes through Handle, which applies
 * scripted failures and the credential check, lets Route answer, and then records the request with
 * its status. Files hang on upload tokens, and a comment that names a token gets that token's
 * files as attachments. The public methods set up or read the same state directly, without HTTP.
 * One mutex covers that state, so handlers and the calling thread take turns.
 */
#include "peers/helpdesk/HelpdeskPeer.h"

#include <httplib.h>

#include "core/NSJson.h"
#include "peers/support/PeerBounds.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <sstream>
#include <thread>

namespace Peers {

namespace {
using nlohmann::json;

// A fixed time, so created_at and updated_at do not follow the clock. AddTicket's updatedAt is the
// way to give a ticket a different time.
std::string Now() { return "2026-01-31T13:05:09Z"; }

// Splits the raw query on literal "&", then "=", decoding each part (a "+" inside stays a "+").
std::map<std::string, std::string> ParseQuery(const std::string& target) {
    std::map<std::string, std::string> out;
    auto q = target.find('?');
    if (q == std::string::npos) return out;
    std::stringstream in(target.substr(q + 1));
    std::string pair;
    while (std::getline(in, pair, '&')) {
        // Only the first "=" splits, so a value may contain more of them. Names come out decoded
        // and values raw: "?query=type:ticket+app%3Ax&y" gives query as "type:ticket+app%3Ax" and
        // y as empty. A repeated name keeps its last value.
        auto eq = pair.find('=');
        out[httplib::detail::decode_url(pair.substr(0, eq), false)] =
            eq == std::string::npos ? "" : pair.substr(eq + 1);  // values stay raw; callers decode
    }
    return out;
}

std::string Decode(const std::string& raw) { return httplib::detail::decode_url(raw, false); }

// A request body as JSON, depth-bounded; discarded when it is not JSON or nests too deep.
json ParseBody(const std::string& body) {
    // Turns the parser's exception into a discarded value, so callers must test is_discarded
    // before they read any field.
    try {
        return Core::ParseJsonDocument<json>(body);
    } catch (const Core::JsonException&) {
        return json::value_t::discarded;
    }
}
}  // namespace

// The state shared by the server's handler and the public methods. The helpers below take no lock
// themselves: callers hold the mutex already, and it is not recursive, so locking again inside a
// helper would hang.
struct HelpdeskPeer::Impl {
    Peers::BoundedServer server;
    std::thread thread;
    mutable std::mutex mutex;
    int port = -1;
    // The text expected after "Basic " in the Authorization header; while it is unset no request
    // is checked.
    std::optional<std::string> credential;
    // A scripted answer for requests with this method and path prefix. Status 0 stands for a 200
    // whose body is not JSON, and count is how many matching requests it still takes.
    struct Failure {
        std::string method, prefix;
        int status, count;
    };
    std::vector<Failure> failures;
    RecordWindow<Request> requests;
    std::deque<StoredFile> files;  // files[0] has the index firstFile
    // firstFile grows as old files are dropped, so an index already handed out in a URL keeps
    // meaning the same file and is not reused.
    std::size_t firstFile = 0, fileBytes = 0;
    std::map<std::string, std::vector<std::size_t>> uploads;  // token -> file indices
    std::map<std::string, std::int64_t> users;                // e-mail -> id
    // The e-mail is kept beside the ticket because the ticket's JSON holds only requester_id,
    // while the search filters by e-mail.
    struct TicketState {
        json ticket;
        std::string requesterEmail;
        json comments = json::array();
    };
    std::map<std::int64_t, TicketState> tickets;
    std::int64_t nextTicket = 1001, nextUser = 5001, nextComment = 70001;
    int nextToken = 1;

    // Null for an index already dropped or not yet given. With firstFile 3 and two files kept, 2
    // gives null, 4 gives files[1] and 5 gives null. The first comparison must come first, since
    // the unsigned subtraction would wrap for a smaller index.
    const StoredFile* FileAt(std::size_t index) const {
        return index >= firstFile && index - firstFile < files.size() ? &files[index - firstFile] : nullptr;
    }
    // Stores the file under its token, then drops the oldest files until the bytes fit the window.
    // The returned index is always still present, because the loop stops at one file even when
    // that file alone is larger than the window.
    std::size_t AddFile(StoredFile file) {
        fileBytes += file.bytes.size();
        files.push_back(std::move(file));
        const std::size_t index = firstFile + files.size() - 1;
        uploads[files.back().token].push_back(index);
        while (files.size() > 1 && fileBytes > RecordWindowBytes) {
            fileBytes -= files.front().bytes.size();
            auto token = uploads.find(files.front().token);
            if (token != uploads.end()) {
                auto& list = token->second;
                // A dropped file must leave its token's list too, since Route passes the listed
                // indices to AttachmentJson unchecked. A token left without files is forgotten,
                // and a later upload naming it gets a 404.
                list.erase(std::remove(list.begin(), list.end(), firstFile), list.end());
                if (list.empty()) uploads.erase(token);
            }
            files.pop_front();
            ++firstFile;
        }
        return index;
    }
    void Record(Request record) {
        // The size is taken before the move below empties the strings. The 256 is a flat allowance
        // for each record, so that requests without a body also count towards the window.
        const std::size_t bytes = 256 + record.method.size() + record.target.size() + record.contentType.size() +
                                  record.authorization.size() + record.body.size();
        requests.Add(std::move(record), bytes);
    }

    std::string FileUrl(std::size_t index) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/files/" + std::to_string(index);
    }
    // The index must belong to a file still kept, as the result of FileAt is dereferenced without
    // a test.
    json AttachmentJson(std::size_t index) const {
        const auto& f = *FileAt(index);
        return {{"file_name", f.fileName}, {"content_type", f.contentType}, {"content_url", FileUrl(index)},
                {"thumbnails", json::array()}};
    }
    // One id per e-mail address: emplace leaves a known address alone and nextUser moves on only
    // for a new one. The first address gets 5001, a second 5002, and the first again 5001.
    std::int64_t UserId(const std::string& email) {
        auto [it, added] = users.emplace(email, nextUser);
        if (added) ++nextUser;
        return it->second;
    }
    // Builds a comment and resolves its tokens at once, so a file uploaded to a token later does
    // not appear in it. Tokens that are unknown or not strings are skipped without an error, and a
    // token stays usable after a comment has named it.
    json NewComment(const std::string& body, std::int64_t author, const json& uploadTokens) {
        json attachments = json::array();
        for (auto& token : uploadTokens) {
            if (!token.is_string()) continue;
            auto it = uploads.find(token.get<std::string>());
            if (it == uploads.end()) continue;
            for (auto index : it->second)
                if (FileAt(index)) attachments.push_back(AttachmentJson(index));
        }
        return {{"id", nextComment++},      {"public", true},          {"body", body},
                {"html_body", "<p>" + body + "</p>"}, {"author_id", author}, {"created_at", Now()},
                {"uploads", json::array()}, {"attachments", attachments}};
    }

    // A scripted failure for this request, if any.
    std::optional<int> TakeFailure(const httplib::Request& req) {
        // The first matching entry wins, so entries for the same path are used in the order they
        // were added. With count 2, two matching requests fail and the third goes through; a count
        // of 0 or less still fails one request.
        for (auto it = failures.begin(); it != failures.end(); ++it) {
            if (it->method == req.method && req.path.rfind(it->prefix, 0) == 0) {
                // Copied before the erase, which would leave the iterator invalid.
                int status = it->status;
                if (--it->count <= 0) failures.erase(it);
                return status;
            }
        }
        return std::nullopt;
    }

    void Handle(const httplib::Request& req, httplib::Response& res);
    void Route(const httplib::Request& req, httplib::Response& res);
};

// Holds the lock for the whole request, so requests are answered one at a time. The scripted
// failure comes before the credential check, which means a request without a valid credential uses
// up a failure too.
void HelpdeskPeer::Impl::Handle(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    Request record{req.method, req.target, req.get_header_value("Content-Type"), req.get_header_value("Authorization"),
                   req.body, 0};
    if (auto failure = TakeFailure(req)) {
        res.status = *failure == 0 ? 200 : *failure;
        res.set_content(*failure == 0 ? "<html>not json" : R"({"error":"scripted failure"})", "application/json");
    } else if (credential && req.path.rfind("/files/", 0) != 0 &&
               record.authorization != "Basic " + *credential) {
        res.status = 401;
        res.set_content(R"({"error":"Couldn't authenticate you"})", "application/json");
    } else {
        Route(req, res);
    }
    // Known only after one of the branches has answered; until then the record holds 0.
    record.status = res.status;
    Record(std::move(record));
}

// Answers by method and path, and needs the lock that Handle holds. A request that fits no branch
// falls through to the 404 at the end.
void HelpdeskPeer::Impl::Route(const httplib::Request& req, httplib::Response& res) {
    auto reply = [&](int status, const json& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    };
    const std::string& path = req.path;
    if (req.method == "POST" && path == "/api/v2/uploads.json") {
        auto query = ParseQuery(req.target);
        if (!query.count("filename") || query["filename"].empty()) return reply(422, {{"error", "filename missing"}});
        // A known token adds this file to the earlier ones; a missing or empty one starts a new
        // token. Unknown tokens are refused before anything is stored.
        std::string token = query.count("token") ? Decode(query["token"]) : "";
        if (!token.empty() && !uploads.count(token)) return reply(404, {{"error", "unknown upload token"}});
        if (token.empty()) token = "upload-token-" + std::to_string(nextToken++);
        const std::size_t index = AddFile({Decode(query["filename"]), req.get_header_value("Content-Type"), token,
                                           std::vector<std::uint8_t>(req.body.begin(), req.body.end())});
        json all = json::array();
        // The answer lists the token's files that are still kept, the new one included.
        for (auto i : uploads[token]) all.push_back(AttachmentJson(i));
        return reply(201, {{"upload",
                            {{"token", token}, {"expires_at", "2026-02-03T13:05:09Z"}, {"attachments", all},
                             {"attachment", AttachmentJson(index)}}}});
    }
    if (req.method == "POST" && path == "/api/v2/tickets.json") {
        json body = ParseBody(req.body);
        if (body.is_discarded() || !body.contains("ticket") || !body["ticket"].is_object())
            return reply(400, {{"error", "ticket missing"}});
        const json& t = body["ticket"];
        // A missing e-mail or comment text reads as a null default, which fails is_string like a
        // wrong type does. These checks stand before UserId and nextTicket, so a ticket refused
        // here uses up no id.
        if (!t.contains("requester") || !t["requester"].is_object() || !t["requester"].value("email", json()).is_string() ||
            !t.contains("comment") || !t["comment"].value("body", json()).is_string())
            return reply(422, {{"error", "RecordInvalid"}});
        std::string email = t["requester"]["email"];
        auto requester = UserId(email);
        auto id = nextTicket++;
        json tags = json::array();
        if (t.contains("tags") && t["tags"].is_array())
            for (auto& tag : t["tags"])
                if (tag.is_string()) tags.push_back(tag.get<std::string>());
        json ticket = {{"url", "http://127.0.0.1:" + std::to_string(port) + "/api/v2/tickets/" + std::to_string(id) + ".json"},
                       {"id", id}, {"created_at", Now()}, {"updated_at", Now()},
                       {"subject", t.value("subject", std::string())}, {"status", "new"},
                       {"recipient", nullptr}, {"requester_id", requester}, {"submitter_id", requester},
                       {"assignee_id", nullptr}, {"has_incidents", false}, {"tags", tags}};
        TicketState state{ticket, email};
        state.comments.push_back(NewComment(t["comment"]["body"], requester, t["comment"].value("uploads", json::array())));
        tickets[id] = std::move(state);
        return reply(201, {{"ticket", ticket}});
    }
    if (path.rfind("/api/v2/tickets/", 0) == 0) {
        // Takes the number off the front and leaves the suffix to choose the action:
        // "1001/comments.json" becomes id 1001 and "/comments.json", "1001.json" becomes 1001 and
        // ".json". Text that does not start with a number, or one too large, makes stoll throw and
        // is answered as an unknown ticket.
        std::string rest = path.substr(std::string("/api/v2/tickets/").size());
        std::int64_t id = 0;
        try {
            std::size_t used = 0;
            id = std::stoll(rest, &used);
            rest = rest.substr(used);
        } catch (...) {
            return reply(404, {{"error", "RecordNotFound"}});
        }
        auto it = tickets.find(id);
        if (it == tickets.end()) return reply(404, {{"error", "RecordNotFound"}});
        auto& state = it->second;
        if (req.method == "GET" && rest == "/comments.json") return reply(200, {{"comments", state.comments}});
        if (req.method == "PUT" && rest == ".json") {
            json body = ParseBody(req.body);
            if (body.is_discarded() || !body.contains("ticket") || !body["ticket"].is_object())
                return reply(400, {{"error", "ticket missing"}});
            const json& t = body["ticket"];
            if (t.contains("status") && t["status"].is_string()) state.ticket["status"] = t["status"];
            if (t.contains("comment") && t["comment"].is_object()) {
                const json& c = t["comment"];
                if (!c.value("body", json()).is_string()) return reply(422, {{"error", "RecordInvalid"}});
                // Without an author_id the comment counts as written by the ticket's requester.
                auto author = c.value("author_id", json(state.ticket["requester_id"]));
                if (!author.is_number_integer()) return reply(422, {{"error", "RecordInvalid"}});
                state.comments.push_back(NewComment(c["body"], author.get<std::int64_t>(), c.value("uploads", json::array())));
            }
            state.ticket["updated_at"] = Now();
            return reply(200, {{"ticket", state.ticket}});
        }
        return reply(404, {{"error", "RecordNotFound"}});
    }
    if (req.method == "GET" && path == "/api/v2/search.json") {
        auto query = ParseQuery(req.target);
        // Terms are joined by a literal "+"; each is decoded on its own, so an encoded "+" in a
        // value stays part of it.
        std::string type, requester, app;
        std::vector<std::string> notStatus;
        std::stringstream terms(query["query"]);
        std::string raw;
        while (std::getline(terms, raw, '+')) {
            std::string term = Decode(raw);
            // The minus is taken off before the quotes are looked for. So -status:solved excludes
            // solved tickets, while "app:demo" in quotes filters by tag. Without its minus or its
            // quotes, a status or app term is read but has no effect, and so are unknown names.
            bool negated = !term.empty() && term[0] == '-';
            if (negated) term.erase(0, 1);
            bool tag = term.size() >= 2 && term.front() == '"' && term.back() == '"';
            if (tag) term = term.substr(1, term.size() - 2);
            auto colon = term.find(':');
            if (colon == std::string::npos) return reply(400, {{"error", "malformed query"}});
            std::string name = term.substr(0, colon), value = term.substr(colon + 1);
            if (name == "type") type = value;
            else if (name == "requester") requester = value;
            else if (name == "app" && tag) app = value;
            else if (name == "status" && negated) notStatus.push_back(value);
        }
        json results = json::array();
        // A query without type:ticket gives an empty result, not an error. The tickets are visited
        // in the order of their ids.
        if (type == "ticket") {
            for (auto& [id, state] : tickets) {
                if (!requester.empty() && state.requesterEmail != requester) continue;
                std::string status = state.ticket["status"];
                if (std::find(notStatus.begin(), notStatus.end(), status) != notStatus.end()) continue;
                if (!app.empty()) {
                    bool has = false;
                    for (auto& tag : state.ticket["tags"])
                        if (tag.is_string()) {
                            std::string lower = tag.get<std::string>();
                            // Only the ticket's tag is put in lower case, not the searched value:
                            // the tag "App:Demo" is found by app:demo but not by app:Demo.
                            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
                            has |= lower == "app:" + app;
                        }
                    if (!has) continue;
                }
                results.push_back(state.ticket);
            }
        }
        return reply(200, {{"results", results}, {"facets", nullptr}, {"next_page", nullptr}, {"count", results.size()}});
    }
    if (req.method == "GET" && path.rfind("/files/", 0) == 0) {
        // stoull throws on text that is not a number; that ends in the same 404 as an index whose
        // file has been dropped.
        try {
            const auto* f = FileAt(std::stoull(path.substr(7)));
            if (f) {
                res.status = 200;
                res.set_content(std::string(f->bytes.begin(), f->bytes.end()), f->contentType.c_str());
                return;
            }
        } catch (...) {
        }
        return reply(404, {{"error", "not found"}});
    }
    reply(404, {{"error", "InvalidEndpoint"}});
}

HelpdeskPeer::HelpdeskPeer() : impl_(std::make_unique<Impl>()) {
    // The handler holds this, so the object must stay in place while the server runs; the
    // destructor stops the server first.
    const httplib::Server::Handler handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->Handle(req, res); };
    impl_->server.Get(".*", handler);
    impl_->server.Post(".*", Peers::ReadBounded(handler));
    impl_->server.Put(".*", Peers::ReadBounded(handler));
    // These methods do not pass through Handle, so they are neither recorded nor able to use up a
    // scripted failure.
    auto notAllowed = [](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", "GET, POST, PUT");
    };
    impl_->server.Delete(".*", Peers::ReadBounded(notAllowed));
    impl_->server.Patch(".*", Peers::ReadBounded(notAllowed));
    impl_->server.Options(".*", notAllowed);
    Peers::BoundServer(impl_->server, [](int, const std::string& message) { return nlohmann::json{{"error", message}}.dump(); });
}

HelpdeskPeer::~HelpdeskPeer() { Stop(); }

// Binds before the thread starts, so a taken port is reported as -1 and no thread is left behind.
// Port 0 lets the system choose, and the chosen port is returned.
int HelpdeskPeer::Start(int port) {
    auto& impl = *impl_;
    port_ = port == 0 ? impl.server.BindToAnyPort("127.0.0.1") : (impl.server.BindToPort("127.0.0.1", port) ? port : -1);
    if (port_ < 0) return -1;
    {
        // Handlers read this copy under the lock to build their URLs, so it is set before the
        // first request can be answered.
        std::lock_guard lock(impl.mutex);
        impl.port = port_;
    }
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
    // Stop() only ends a running accept loop, so Start returns once it runs (the socket already
    // listens, so no connection is lost meanwhile).
    while (!impl.server.is_running()) std::this_thread::yield();
    return port_;
}

// Takes no lock: a handler still at work needs the mutex to finish, and join waits for that
// handler. After the join the thread is no longer joinable, so the destructor may call this again.
void HelpdeskPeer::Stop() {
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string HelpdeskPeer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void HelpdeskPeer::RequireCredential(std::string credential) {
    std::lock_guard lock(impl_->mutex);
    impl_->credential = std::move(credential);
}

void HelpdeskPeer::FailNext(std::string method, std::string pathPrefix, int status, int count) {
    std::lock_guard lock(impl_->mutex);
    impl_->failures.push_back({std::move(method), std::move(pathPrefix), status, count});
}

// Creates a ticket without HTTP, so nothing is recorded and no scripted failure is used up. The
// subject also serves as the text of the first comment.
std::int64_t HelpdeskPeer::AddTicket(const std::string& requesterEmail, const std::string& subject,
                                     const std::string& status, std::vector<std::string> tags,
                                     std::optional<std::string> updatedAt) {
    std::lock_guard lock(impl_->mutex);
    auto& impl = *impl_;
    auto id = impl.nextTicket++;
    auto requester = impl.UserId(requesterEmail);
    json ticket = {{"id", id}, {"subject", subject}, {"status", status}, {"requester_id", requester},
                   {"created_at", Now()}, {"updated_at", updatedAt ? json(*updatedAt) : json(Now())}, {"tags", tags}};
    Impl::TicketState state{ticket, requesterEmail};
    state.comments.push_back(impl.NewComment(subject, requester, json::array()));
    impl.tickets[id] = std::move(state);
    return id;
}

void HelpdeskPeer::AddAgentComment(std::int64_t ticketId, const std::string& body, std::optional<StoredFile> image) {
    std::lock_guard lock(impl_->mutex);
    auto& impl = *impl_;
    auto it = impl.tickets.find(ticketId);
    if (it == impl.tickets.end()) return;
    json tokens = json::array();
    // The image is stored under a new token before the comment is built, because NewComment finds
    // attachments only through tokens. A token already set on the image is replaced.
    if (image) {
        std::string token = "agent-token-" + std::to_string(impl.nextToken++);
        image->token = token;
        impl.AddFile(std::move(*image));
        tokens.push_back(token);
    }
    it->second.comments.push_back(impl.NewComment(body, AgentId(), tokens));
}

std::vector<HelpdeskPeer::Request> HelpdeskPeer::Requests() const {
    std::size_t from = 0;
    return RequestsFrom(from);
}

std::vector<HelpdeskPeer::Request> HelpdeskPeer::RequestsFrom(std::size_t& next) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests.From(next);
}

// Copies of the files still kept, oldest first. Once files have been dropped, a position here is
// no longer the index used in the URLs.
std::vector<HelpdeskPeer::StoredFile> HelpdeskPeer::Files() const {
    std::lock_guard lock(impl_->mutex);
    return {impl_->files.begin(), impl_->files.end()};
}

json HelpdeskPeer::Ticket(std::int64_t id) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->tickets.find(id);
    // An unknown id gives a JSON null, not an exception.
    if (it == impl_->tickets.end()) return nullptr;
    return {{"ticket", it->second.ticket}, {"comments", it->second.comments}};
}

}  // namespace Peers
