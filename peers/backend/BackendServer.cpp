/*
 * Sends all HTTP requests through one method, Handle, which journals the request, applies faults
 * and holds set by the owner, finds a route and records the answer. The routes live in this
 * class's own tables, filled by the Add...Routes functions in the constructor, and httplib only
 * sees a catch-all per method. One mutex guards tables, journal, faults and holds; route handlers
 * run outside it, so they can overlap. Requests that must wait sleep on one condition variable,
 * which ReleaseRoute and Stop signal.
 */
#include "core/PercentEncoding.h"
#include "peers/backend/BackendServer.h"

#include <httplib.h>

#include <algorithm>
#include <set>

#include "core/NSJson.h"
#include "peers/support/PeerBounds.h"
#include "peers/backend/BackendStore.h"
#include "peers/backend/GameStore.h"
#include "peers/backend/Sql.h"

namespace Peers::Backend {

// Compares names without regard to ASCII case, so "authorization" finds "Authorization".
std::optional<std::string> JournalEntry::Header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (Core::Detail::ToLowerAscii(k) == Core::Detail::ToLowerAscii(name)) return v;
    return std::nullopt;
}

BackendServer::BackendServer(BackendOptions options)
    : options_(std::move(options)),
      store_(std::make_unique<BackendStore>(options_.databasePath, options_.accessTokenSeconds, options_.refreshTokenSeconds,
                                           options_.passwordHashIterations)),
      game_(std::make_unique<GameStore>(*store_)),
      server_(std::make_unique<Peers::BoundedServer>()) {
    // The registered name is passed along because httplib also sends HEAD requests to Get
    // handlers; those are journaled and routed as "GET".
    for (const char* method : {"GET", "POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        const std::string m = method;
        httplib::Server::Handler handler = [this, m](const httplib::Request& req, httplib::Response& res) { Handle(req, res, m); };
        if (m == "GET") server_->Get(".*", handler);
        else if (m == "POST") server_->Post(".*", Peers::ReadBounded(handler));
        else if (m == "PUT") server_->Put(".*", Peers::ReadBounded(handler));
        else if (m == "DELETE") server_->Delete(".*", Peers::ReadBounded(handler));
        else if (m == "PATCH") server_->Patch(".*", Peers::ReadBounded(handler));
        else server_->Options(".*", handler);
    }
    Peers::BoundServer(*server_, [](int status, const std::string& message) {
        return ErrorBody(status == 413 ? "PayloadTooLarge" : status == 405 ? "MethodNotAllowed" : "BadRequest", message);
    });
    AddAuthRoutes(*this);
    AddMatchServerRoutes(*this);
    AddConfigRoutes(*this);
    AddProfileRoutes(*this);
    AddSeasonRoutes(*this);
    AddMissionRoutes(*this);
    AddMissionProgressRoutes(*this);
    AddSocialRoutes(*this);
    AddContentRoutes(*this);
}

BackendServer::~BackendServer() { Stop(); }

bool BackendServer::Bind(int port) {
    if (port == 0) {
        // BindToAnyPort returns a negative number on failure, which the comparison turns into
        // false.
        port_ = server_->BindToAnyPort("127.0.0.1");
        return port_ > 0;
    }
    if (!server_->BindToPort("127.0.0.1", port)) return false;
    port_ = port;
    return true;
}

int BackendServer::Start(int port) {
    if (!Bind(port)) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    // The socket is bound by now, so port_ is final. The wait below matters for Stop, since
    // httplib's stop only ends a loop that is already running.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
    return port_;
}

// Serves on the calling thread and blocks until the server stops. The callback runs after the bind
// and before the accept loop, so it can announce the port but must return for requests to be
// served.
bool BackendServer::Listen(int port, const std::function<void(int)>& onListening) {
    if (!Bind(port)) return false;
    onListening(port_);
    return server_->listen_after_bind();
}

void BackendServer::Stop() {
    {
        // Set under the mutex so that a waiter cannot miss it between testing its condition and
        // falling asleep. Parked handlers must wake before the join below, because httplib waits
        // for its workers when the loop ends.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string BackendServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

namespace {

// Skips the leading slash and keeps empty segments: "/a/b" gives "a" and "b", "/a/" gives "a" and
// an empty text, and "/" gives one empty text. A trailing slash therefore changes the segment
// count and the match.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string PercentDecode(const std::string& s) { return Core::PercentDecode(s); }

}  // namespace

void BackendServer::AddRoute(const std::string& method, const std::string& path, RouteHandler handler) {
    std::lock_guard lock(mutex_);
    // Adding a plain path again replaces its handler. Paths with a "{" are appended instead, and
    // the first fitting one wins, so their order of registration matters.
    if (path.find('{') == std::string::npos) {
        routes_[{method, path}] = std::move(handler);
        return;
    }
    patterns_.push_back({method, SplitPath(path), std::move(handler)});
}

std::vector<JournalEntry> BackendServer::Journal() const {
    std::lock_guard lock(mutex_);
    return {journal_.begin(), journal_.end()};
}

std::size_t BackendServer::Count(const std::string& method, const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    // Compares the decoded path without its query, and sees only entries that are still kept.
    for (const auto& e : journal_) n += e.method == method && e.path == path;
    return n;
}

void BackendServer::ClearJournal() {
    std::lock_guard lock(mutex_);
    // nextSequence_ is left alone, so a request still being handled finds no entry when it records
    // its answer, instead of writing into a newer one.
    journal_.clear();
    journalSequence_.clear();
    journalSize_ = 0;
}

namespace {
// What an entry holds, near enough: its texts and a share for the containers around them.
std::size_t EntryBytes(const JournalEntry& e) {
    std::size_t n = 256 + e.method.size() + e.path.size() + e.query.size() + e.body.size() + e.rawPath.size() +
                    e.responseBody.size();
    for (const auto& [k, v] : e.headers) n += 64 + k.size() + v.size();
    return n;
}
}  // namespace

// The caller must hold mutex_. The newest entry stays even when it alone exceeds the limit. With a
// limit of 1000 and three entries of 400, the total of 1200 drops one and leaves 800.
void BackendServer::TrimJournal() {
    while (journal_.size() > 1 && journalSize_ > options_.journalBytes) {
        journalSize_ -= EntryBytes(journal_.front());
        journal_.pop_front();
        journalSequence_.pop_front();
    }
}

void BackendServer::SetFault(const std::string& method, const std::string& path, RouteFault fault) {
    std::lock_guard lock(mutex_);
    faults_[{method, path}] = std::move(fault);
}

void BackendServer::ClearFaults() {
    std::lock_guard lock(mutex_);
    // A request already parked by a neverAnswer fault keeps its own copy and goes on waiting until
    // Stop.
    faults_.clear();
}

void BackendServer::HoldRoute(const std::string& method, const std::string& path) {
    std::lock_guard lock(mutex_);
    held_.insert({method, path});
}

void BackendServer::ReleaseRoute(const std::string& method, const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        held_.erase({method, path});
    }
    // Both kinds of waiting request share this variable, so all are woken and each tests its own
    // condition again.
    stopped_.notify_all();
}

std::string BackendServer::ErrorBody(const std::string& errorType, const std::string& message, const std::string& errorEnum) {
    Core::Json j = Core::Json::object();
    j["errorType"] = errorType;
    j["message"] = message;
    if (!errorEnum.empty()) j["errorEnum"] = errorEnum;
    return Core::NSJson::Dump(j);
}

void BackendServer::Handle(const httplib::Request& req, httplib::Response& res, const std::string& method) {
    JournalEntry entry;
    entry.method = method;
    entry.path = req.path;
    // For "/a%2Fb?x=1" the query becomes "x=1" and rawPath "/a%2Fb". Without a "?" q is npos, and
    // the substr for rawPath then takes the whole target.
    const auto q = req.target.find('?');
    if (q != std::string::npos) entry.query = req.target.substr(q + 1);
    for (const auto& [k, v] : req.headers) entry.headers[k] = v;
    entry.body = req.body;
    entry.rawPath = req.target.substr(0, q);

    RouteRequest request{entry, {}, std::nullopt, {}};
    for (const auto& [k, v] : req.params) request.query[k] = v;
    // The scheme must be spelled exactly "Bearer " at the very start; its seven characters are cut
    // off. Any other header leaves bearer unset.
    if (auto auth = entry.Header("Authorization"); auth && auth->rfind("Bearer ", 0) == 0) request.bearer = auth->substr(7);

    std::optional<RouteFault> fault;
    RouteHandler handler;
    std::uint64_t sequence = 0;
    {
        std::unique_lock lock(mutex_);
        // Trimming shifts positions in the journal, so the entry is found again by this number. It
        // is journaled before any waiting, so the owner can see a held request.
        sequence = nextSequence_++;
        journal_.push_back(entry);
        journalSequence_.push_back(sequence);
        journalSize_ += EntryBytes(entry);
        TrimJournal();
        if (auto f = faults_.find({method, req.path}); f != faults_.end()) {
            // Copied before the entry may be erased. A fault with times 2 serves two requests and
            // is then removed; one that starts at 0 stays until it is replaced or cleared.
            fault = f->second;
            if (f->second.times > 0 && --f->second.times == 0) faults_.erase(f);
        }
        if (auto r = routes_.find({method, req.path}); r != routes_.end()) {
            // Copied so that it can run after the lock is released.
            handler = r->second;
        } else {
            // Segments are matched still encoded, so an escaped "/" inside one stays inside it.
            const auto segments = SplitPath(entry.rawPath);
            for (const auto& p : patterns_) {
                if (p.method != method || p.segments.size() != segments.size()) continue;
                // Fresh for each pattern, so values from a partial match do not leak into the
                // next. For "/a/{id}" the path "/a/x%2Fy" gives the single parameter "x/y".
                std::vector<std::string> params;
                bool match = true;
                for (std::size_t i = 0; i < segments.size() && match; ++i) {
                    if (!p.segments[i].empty() && p.segments[i].front() == '{') params.push_back(PercentDecode(segments[i]));
                    else match = p.segments[i] == segments[i];
                }
                if (match) {
                    handler = p.handler;
                    request.params = std::move(params);
                    break;
                }
            }
        }
        if (fault && fault->neverAnswer) {
            // The wait releases the mutex, so other requests go on while this one is parked.
            stopped_.wait(lock, [this] { return stopping_; });
            return;
        }
        // The fault was drawn before this point, so a held request still gets it after its
        // release, even if the faults were cleared meanwhile.
        const std::pair<std::string, std::string> route{method, req.path};
        if (held_.count(route)) {
            stopped_.wait(lock, [&] { return stopping_ || !held_.count(route); });
            if (stopping_) return;
        }
    }
    // Comes before the handler check, so a fault also works on a path that has no route.
    if (fault) {
        res.status = fault->status;
        res.set_content(fault->body, fault->contentType);
        RecordAnswer(sequence, res.status, fault->body);
        return;
    }
    Answer answer;
    if (!handler) {
        // Takes mutex_ itself, which is why the lock above had to end first.
        const auto allowed = MethodsFor(entry.rawPath);
        if (allowed.empty()) {
            answer = {404, ErrorBody("NotFound", "No route " + method + " " + req.path)};
        } else {
            answer = {405, ErrorBody("MethodNotAllowed", "No route " + method + " " + req.path)};
            res.set_header("Allow", allowed);
        }
    } else {
        // Clauses are tried in order, so StorageError must stay ahead of the general one for a
        // storage failure to give 500 and not 400.
        try {
            answer = handler(request);
        } catch (const StorageError& e) {
            answer = {500, ErrorBody("UnknownError", std::string("Storage failed: ") + e.what())};
        } catch (const std::exception& e) {
            answer = {400, ErrorBody("ValidationError", std::string("Unreadable request: ") + e.what())};
        }
    }
    res.status = answer.status;
    res.set_content(answer.body, answer.contentType);
    RecordAnswer(sequence, answer.status, answer.body);
}

std::string BackendServer::MethodsFor(const std::string& rawPath) const {
    std::lock_guard lock(mutex_);
    std::set<std::string> methods;
    // Plain routes are compared decoded and patterns still encoded, as in Handle; otherwise a path
    // could get a 404 where another method exists. The set sorts the names and drops duplicates,
    // as in "GET, POST".
    const std::string path = PercentDecode(rawPath);
    for (const auto& [key, handler] : routes_)
        if (key.second == path) methods.insert(key.first);
    const auto segments = SplitPath(rawPath);
    for (const auto& p : patterns_) {
        if (p.segments.size() != segments.size()) continue;
        bool match = true;
        for (std::size_t i = 0; i < segments.size() && match; ++i)
            match = (!p.segments[i].empty() && p.segments[i].front() == '{') || p.segments[i] == segments[i];
        if (match) methods.insert(p.method);
    }
    std::string out;
    for (const auto& m : methods) out += (out.empty() ? "" : ", ") + m;
    return out;
}

void BackendServer::RecordAnswer(std::uint64_t sequence, int status, const std::string& body) {
    std::lock_guard lock(mutex_);
    // Searches from the newest entry, where a recent request is likely to be. If the entry was
    // trimmed or cleared meanwhile, nothing is recorded.
    for (std::size_t i = journalSequence_.size(); i-- > 0;) {
        if (journalSequence_[i] != sequence) continue;
        // The old size is taken off before the entry changes and the new one added after, so that
        // journalSize_ stays the sum TrimJournal relies on. The longer entry may push older ones
        // out.
        journalSize_ -= EntryBytes(journal_[i]);
        journal_[i].status = status;
        journal_[i].responseBody = body;
        journalSize_ += EntryBytes(journal_[i]);
        TrimJournal();
        return;
    }
}

}  // namespace Peers::Backend
