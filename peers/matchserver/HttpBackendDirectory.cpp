/*
 * Translates the match server's questions and reports into blocking JSON requests and maps the
 * answers back to plain values. Each call builds its own HTTP client and only reads the members
 * set by the constructor, so calls on several threads share no changing state. Transport errors,
 * statuses other than 200 and unreadable answers are logged and become an Unavailable state or an
 * empty result, not an exception for the caller. Session and entry checks use the same route and
 * differ by the venue id in the body, while the two reports depend on the server key.
 */
#include "peers/matchserver/HttpBackendDirectory.h"

#include <httplib.h>

#include "api/contracts/SocialContracts.h"
#include "core/Log.h"
#include "core/NSJson.h"

namespace Peers::MatchServer {

namespace {
const Core::Logger kHttpBackendDirectoryLog("[MatchServer] ");

// Splits the timeout into whole seconds and microseconds, as the client wants them: 2.5 becomes 2
// and 500000. Connecting, reading and writing each get the full limit, so one call can last longer
// than the timeout in total.
std::unique_ptr<httplib::Client> MakeClient(const std::string& baseUrl, double timeout) {
    auto client = std::make_unique<httplib::Client>(baseUrl);
    const auto seconds = static_cast<time_t>(timeout);
    const auto micros = static_cast<time_t>((timeout - static_cast<double>(seconds)) * 1e6);
    client->set_connection_timeout(seconds, micros);
    client->set_read_timeout(seconds, micros);
    client->set_write_timeout(seconds, micros);
    return client;
}
}  // namespace

HttpBackendDirectory::HttpBackendDirectory(std::string baseUrl, double timeoutSeconds, std::string serverKey)
    : baseUrl_(std::move(baseUrl)), serverKey_(std::move(serverKey)), timeoutSeconds_(timeoutSeconds) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

// Makes up to two requests: the session check decides the state, and only a valid session goes on
// to fetch the friends. Trouble with the second request leaves the state Valid with empty friend
// sets.
SessionInfo HttpBackendDirectory::CheckSession(std::int32_t userId, const std::string& accessToken) {
    SessionInfo info;
    auto client = MakeClient(baseUrl_, timeoutSeconds_);
    Core::Json body = {{"userId", userId}, {"accessToken", accessToken}};
    auto res = client->Post("/match-server/session", body.dump(), "application/json");
    // No answer and a status other than 200 say nothing about the token, so they must not become
    // Invalid: the authenticator would then refuse the user's credentials instead of reporting a
    // lost connection.
    if (!res || res->status != 200) {
        kHttpBackendDirectoryLog.Warning("The back end did not check a session (" + (res ? std::to_string(res->status) : httplib::to_string(res.error())) + ").");
        info.state = TokenState::Unavailable;
        return info;
    }
    try {
        const auto j = Core::Json::parse(res->body);
        const auto status = j.value("status", std::string());
        // A missing or unknown status counts as Invalid, so only the exact text "Valid" lets a
        // user in.
        if (status == "Expired") info.state = TokenState::Expired;
        else if (status != "Valid") info.state = TokenState::Invalid;
        else {
            info.state = TokenState::Valid;
            // The id is the one the caller asked about, not one read from the answer; profile
            // fields that are absent fall back to the defaults given here.
            info.user = Multiplayer::Shared::GameUser(userId, j.value("username", std::string()), j.value("isGuest", false),
                                                      j.value("avatarId", 0), j.value("level", 1), j.value("rankScore", 0));
        }
    } catch (const std::exception& e) {
        kHttpBackendDirectoryLog.Warning(std::string("Unreadable session answer: ") + e.what());
        // Needed even though the state may already be Valid: a profile field of the wrong type
        // throws after that assignment, and a half-read account must not pass as a login.
        info.state = TokenState::Unavailable;
        return info;
    }
    if (info.state != TokenState::Valid) return info;

    // This request is made with the user's own token, not with the server key.
    httplib::Headers headers = {{"Authorization", "Bearer " + accessToken}};
    auto friends = client->Get("/friends/list", headers);
    if (!friends || friends->status != 200) {
        kHttpBackendDirectoryLog.Info("No friends list for user " + std::to_string(userId) + ".");
        return info;
    }
    try {
        const auto list = Core::NSJson::Deserialize<std::vector<API::Contracts::UserFriend>>(friends->body);
        if (list) {
            for (const auto& f : *list) {
                // Every entry goes into relatedUsers and accepted ones into friends as well, so
                // friends is a subset. With user 7 accepted and user 9 in another status,
                // relatedUsers is {7, 9} and friends is {7}.
                info.relatedUsers.insert(f.profile.userId);
                if (f.status == API::Contracts::FriendStatus::Accepted) info.friends.insert(f.profile.userId);
            }
        }
    } catch (const std::exception& e) {
        kHttpBackendDirectoryLog.Warning(std::string("Unreadable friends list: ") + e.what());
    }
    return info;
}

// Sends the venue id along with the session and reads only the "entry" field of the answer; the
// session status in the same answer is not looked at.
EntryState HttpBackendDirectory::CheckEntry(std::int32_t userId, const std::string& accessToken, std::int32_t venueId) {
    auto client = MakeClient(baseUrl_, timeoutSeconds_);
    const Core::Json body = {{"userId", userId}, {"accessToken", accessToken}, {"venueId", venueId}};
    auto res = client->Post("/match-server/session", body.dump(), "application/json");
    if (!res || res->status != 200) {
        kHttpBackendDirectoryLog.Warning("The back end did not check an entry (" + (res ? std::to_string(res->status) : httplib::to_string(res.error())) + ").");
        return EntryState::Unavailable;
    }
    try {
        const auto entry = Core::Json::parse(res->body).value("entry", std::string());
        if (entry == "Affordable") return EntryState::Affordable;
        if (entry == "InsufficientBalance") return EntryState::InsufficientBalance;
        if (entry == "UnknownVenue") return EntryState::UnknownVenue;
        // Reached for any other text and for an answer without an "entry" field, so an unknown
        // reply does not let the player queue.
        return EntryState::NoSession;
    } catch (const std::exception& e) {
        kHttpBackendDirectoryLog.Warning(std::string("Unreadable entry answer: ") + e.what());
        return EntryState::Unavailable;
    }
}

// Sends the result once, with no retry; a failure shows up only in the log, and the caller gets no
// sign of it.
void HttpBackendDirectory::ReportMatchResult(const MatchResultReport& report) {
    if (serverKey_.empty()) {
        kHttpBackendDirectoryLog.Info("No server key: match " + std::to_string(report.matchId) + " is not reported.");
        return;
    }
    // Starts as an explicit array, so a report without players sends [] and not null.
    Core::Json players = Core::Json::array();
    for (const auto& p : report.players)
        players.push_back({{"userId", p.userId}, {"seat", p.seat}, {"won", p.won}, {"hokumBids", p.hokumBids},
                           {"sanHandsWon", p.sanHandsWon}, {"projects", p.projects}});
    const Core::Json body = {{"matchId", report.matchId}, {"venueId", report.venueId}, {"winnerTeam", report.winnerTeam},
                             {"players", players}};
    auto client = MakeClient(baseUrl_, timeoutSeconds_);
    httplib::Headers headers = {{"X-Match-Server-Key", serverKey_}};
    auto res = client->Post("/match-server/match-result", headers, body.dump(), "application/json");
    if (!res || res->status != 200)
        kHttpBackendDirectoryLog.Warning("The back end did not take the result of match " + std::to_string(report.matchId) + " (" +
                       (res ? std::to_string(res->status) : httplib::to_string(res.error())) + ").");
}

// Returns the mission steps the back end counted. An empty list can mean that nothing was sent,
// that the call failed or that no step was counted; the caller cannot tell these apart.
std::vector<MissionAdvance> HttpBackendDirectory::ReportMatchProgress(const MatchProgressReport& report) {
    std::vector<MissionAdvance> advances;
    // With no deeds there is nothing to count, so the request is spared.
    if (serverKey_.empty() || report.deeds.empty()) return advances;
    Core::Json events = Core::Json::array();
    for (const auto& d : report.deeds)
        events.push_back({{"userId", d.userId}, {"key", d.key}, {"hokumBids", d.hokumBids}, {"sanHandsWon", d.sanHandsWon},
                          {"projects", d.projects}});
    const Core::Json body = {{"matchId", report.matchId}, {"events", events}};
    auto client = MakeClient(baseUrl_, timeoutSeconds_);
    httplib::Headers headers = {{"X-Match-Server-Key", serverKey_}};
    auto res = client->Post("/match-server/match-progress", headers, body.dump(), "application/json");
    if (!res || res->status != 200) {
        kHttpBackendDirectoryLog.Warning("The back end did not take the progress of match " + std::to_string(report.matchId) + " (" +
                       (res ? std::to_string(res->status) : httplib::to_string(res.error())) + ").");
        return advances;
    }
    try {
        const auto answer = Core::Json::parse(res->body);
        // A missing "advanced" field reads as an empty list. An entry is skipped, without spoiling
        // the rest, unless both ids are integers: from {"userId": 5, "userMissionId": 12} and
        // {"userId": 5} only the pair 5, 12 is kept.
        for (const auto& a : answer.value("advanced", Core::Json::array()))
            if (a.is_object() && a.value("userId", Core::Json()).is_number_integer() && a.value("userMissionId", Core::Json()).is_number_integer())
                advances.push_back({a.at("userId").get<std::int32_t>(), a.at("userMissionId").get<std::int32_t>()});
    } catch (const std::exception& e) {
        kHttpBackendDirectoryLog.Warning(std::string("Unreadable match progress answer: ") + e.what());
        // Steps gathered before the exception are dropped too, so the caller gets either the whole
        // answer or nothing.
        advances.clear();
    }
    return advances;
}

}  // namespace Peers::MatchServer
