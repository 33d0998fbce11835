#pragma once
// The back-end double: an HTTP server on 127.0.0.1 that speaks the back end's routes with real state
// in SQLite, and records every request in a journal for tests. Routes are registered by groups
// (auth today); each group adds its handlers to the router, so later groups add theirs the same way.
// The server answers on its own threads; the journal, the store and the fault hooks are locked.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace Peers {
class BoundedServer;
}  // namespace Peers

struct sqlite3;

namespace Peers::Backend {

class BackendStore;
class GameStore;

struct JournalEntry {
    std::string method;
    std::string path;
    std::string query;  // the raw query text, without "?"
    std::map<std::string, std::string> headers;
    std::string body;
    std::string rawPath;  // the path as sent, still percent-encoded
    int status = 0;             // the answer's status; 0 while the request is unanswered
    std::string responseBody;   // the answer's body
    std::optional<std::string> Header(const std::string& name) const;
};

// A fixed answer for one route (method and path), for fault tests.
struct RouteFault {
    int status = 500;
    std::string body;
    std::string contentType = "application/json";
    bool neverAnswer = false;  // hold the request until the server stops
    int times = -1;            // how many requests it applies to; -1 for all
};

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

// What a route handler sees.
struct RouteRequest {
    const JournalEntry& entry;
    std::map<std::string, std::string> query;  // percent-decoded
    std::optional<std::string> bearer;          // the token of "Authorization: Bearer <token>"
    std::vector<std::string> params;            // the "{...}" segments of a pattern route, decoded
};

using RouteHandler = std::function<Answer(const RouteRequest&)>;

struct BackendOptions {
    std::string databasePath = ":memory:";
    double accessTokenSeconds = 15 * 60;
    double refreshTokenSeconds = 30 * 24 * 3600;
    // The folder of item archives the content address serves, as <Type>/<fileGuid>/archive.zip;
    // empty: every archive is missing.
    std::string contentFolder;
    // The journal keeps the latest requests that fit in this many bytes (a long-running double must not
    // grow without end); the latest one is always kept.
    std::size_t journalBytes = std::size_t{16} << 20;
    // PBKDF2-HMAC-SHA256 rounds of new password hashes (each stored hash keeps its own count).
    int passwordHashIterations = 600000;
    // The key the match server sends with match results; empty: results are refused.
    std::string matchServerKey;
};

class BackendServer {
public:
    explicit BackendServer(BackendOptions options = {});
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // Listens on 127.0.0.1 (port 0 chooses a free one) on a thread of its own; returns the port.
    int Start(int port = 0);
    // Serves on the calling thread until Stop (the executable's main).
    bool Listen(int port, const std::function<void(int)>& onListening);
    void Stop();
    int Port() const { return port_; }
    std::string BaseUrl() const;

    // A path may hold "{name}" segments, each matching one segment of the request path.
    void AddRoute(const std::string& method, const std::string& path, RouteHandler handler);

    std::vector<JournalEntry> Journal() const;
    std::size_t Count(const std::string& method, const std::string& path) const;
    void ClearJournal();

    void SetFault(const std::string& method, const std::string& path, RouteFault fault);
    void ClearFaults();
    // Requests to a held route are journaled at once but answered only after ReleaseRoute (or Stop),
    // so a test can let other requests overtake one that is under way.
    void HoldRoute(const std::string& method, const std::string& path);
    void ReleaseRoute(const std::string& method, const std::string& path);

    const BackendOptions& Options() const { return options_; }
    BackendStore& Store() { return *store_; }
    GameStore& Game() { return *game_; }

    // The error body of the back end.
    static std::string ErrorBody(const std::string& errorType, const std::string& message,
                                 const std::string& errorEnum = {});

private:
    void Handle(const httplib::Request& req, httplib::Response& res, const std::string& method);
    bool Bind(int port);
    void RecordAnswer(std::uint64_t sequence, int status, const std::string& body);

    BackendOptions options_;
    std::unique_ptr<BackendStore> store_;
    std::unique_ptr<GameStore> game_;
    std::unique_ptr<Peers::BoundedServer> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    // The methods some route serves at this (still encoded) path, comma-separated; empty for none.
    std::string MethodsFor(const std::string& rawPath) const;
    std::deque<JournalEntry> journal_;
    std::deque<std::uint64_t> journalSequence_;  // one per journal entry, to find it again when answered
    std::size_t journalSize_ = 0;                 // the bytes the journal's entries hold
    void TrimJournal();
    std::uint64_t nextSequence_ = 0;
    std::map<std::pair<std::string, std::string>, RouteHandler> routes_;
    struct PatternRoute {
        std::string method;
        std::vector<std::string> segments;
        RouteHandler handler;
    };
    std::vector<PatternRoute> patterns_;
    std::map<std::pair<std::string, std::string>, RouteFault> faults_;
    std::set<std::pair<std::string, std::string>> held_;
};

// The auth routes ("/auth/...") with accounts, hashed passwords, issued tokens and refresh.
void AddAuthRoutes(BackendServer& server);
// The game's route groups over the game store.
void AddConfigRoutes(BackendServer& server);
void AddProfileRoutes(BackendServer& server);
void AddSeasonRoutes(BackendServer& server);
void AddMissionRoutes(BackendServer& server);
void AddSocialRoutes(BackendServer& server);
// The match server's session check ("/match-server/session"), its reports during a match
// ("/match-server/match-progress") and its match results ("/match-server/match-result"), which
// advance the players' missions.
void AddMatchServerRoutes(BackendServer& server);
// Settles one player of a finished match (entry cost, the venue's reward, experience with level
// gems, season score); false when the player of that match was settled already or the venue is gone.
bool SettleMatchPlayer(sqlite3* db, std::int64_t matchId, std::int64_t venueId, std::int32_t user, bool won);
void AddMissionProgressRoutes(BackendServer& server);
// The content address: "/content/{Type}/{fileGuid}/archive.zip" from the content folder.
void AddContentRoutes(BackendServer& server);

}  // namespace Peers::Backend
