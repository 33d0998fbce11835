// Mission progress from play. The match server reports what a player does during a match as it
// happens (POST "/match-server/match-progress") and, at its end, what each player did in the whole
// match (POST "/match-server/match-result"); both carry its server key. Every deed is one event
// with a key unique within the match and the player ("HokumBid:2" for the player's second Hokum
// bid, "Project:1", "SanHandWon:1", "Win"); an event advances the player's started missions of the
// active set the first time it arrives and never again, so the result counts only what the
// progress reports missed. A mission whose progress reaches its target is completed and can be
// claimed. The condition types are the double's own small set.
#include <algorithm>

#include "core/TimeUtil.h"
#include "peers/backend/RouteSupport.h"

namespace Peers::Backend {

namespace {

bool SameKey(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// How far one match moves a mission of this condition.
std::int64_t StepOf(const Core::Json& condition, const Core::Json& player) {
    const std::string type = condition.value("conditionTypeName", std::string());
    if (type == "WinGames") return player.value("won", false) ? 1 : 0;
    if (type == "BidHokum") return std::max<std::int64_t>(0, player.value("hokumBids", std::int64_t{0}));
    if (type == "WinSanHands") return std::max<std::int64_t>(0, player.value("sanHandsWon", std::int64_t{0}));
    if (type == "DeclareProject") {
        const std::string wanted = condition.value("project", std::string());
        std::int64_t n = 0;
        for (const auto& p : player.value("projects", Core::Json::array()))
            if (p.is_string() && p.get<std::string>() == wanted) ++n;
        return n;
    }
    return 0;
}

// The user-mission ids that advanced, one entry per step.
std::vector<std::int64_t> Advance(sqlite3* db, std::int32_t user, const Core::Json& player) {
    std::vector<std::int64_t> advanced;
    Statement set(db, "SELECT id, mission_set_id, expires_at FROM user_sets WHERE user_id = ?1 AND status = 'Started'"
                      " ORDER BY id DESC LIMIT 1");
    set.Bind(1, std::int64_t{user});
    if (!set.Step()) return advanced;
    const std::int64_t setId = set.Int(0);
    const auto expires = Core::ParseIso8601(*set.Text(2));
    if (expires && expires->utc <= Core::UtcNow()) return advanced;
    const auto missionSet = GameStore::GetIn(db, "missionSet", set.Int(1)).value_or(Core::Json::object());
    struct Row {
        std::int64_t id, itemId, progress;
    };
    std::vector<Row> rows;
    Statement m(db, "SELECT id, item_id, progress FROM user_missions WHERE user_set_id = ?1 AND status = 'Started'");
    m.Bind(1, setId);
    while (m.Step()) rows.push_back({m.Int(0), m.Int(1), m.Int(2)});
    for (const Row& row : rows) {
        Core::Json item;
        for (const auto& candidate : missionSet.value("missions", Core::Json::array()))
            if (candidate.value("id", std::int64_t{-1}) == row.itemId) item = candidate;
        if (!item.is_object()) continue;
        Core::Json condition;
        try {
            condition = Core::NSJson::Parse(item.value("mission", Core::Json::object()).value("conditionJson", std::string("{}")));
        } catch (const std::exception&) {
            continue;
        }
        const std::int64_t step = StepOf(condition, player);
        if (step <= 0) continue;
        const std::int64_t target = std::max<std::int64_t>(1, item.value("maxProgress", std::int64_t{1}));
        const std::int64_t progress = std::min(target, row.progress + step);
        Statement u(db, "UPDATE user_missions SET progress = ?1, status = ?2 WHERE id = ?3");
        u.Bind(1, progress).Bind(2, std::string(progress >= target ? "Completed" : "Started")).Bind(3, row.id);
        u.Step();
        advanced.insert(advanced.end(), static_cast<std::size_t>(progress - row.progress), row.id);
    }
    return advanced;
}

// Counts one event of a match for a player once; the missions it advanced, one entry per step.
std::vector<std::int64_t> CountEvent(sqlite3* db, std::int64_t matchId, std::int32_t user, const std::string& key,
                                     const Core::Json& facts) {
    Statement table(db, "CREATE TABLE IF NOT EXISTS match_mission_events (match_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
                        " event_key TEXT NOT NULL, PRIMARY KEY (match_id, user_id, event_key))");
    table.Step();
    Statement once(db, "INSERT OR IGNORE INTO match_mission_events (match_id, user_id, event_key) VALUES (?1, ?2, ?3)");
    once.Bind(1, matchId).Bind(2, std::int64_t{user}).Bind(3, key);
    once.Step();
    if (sqlite3_changes(db) == 0) return {};
    return Advance(db, user, facts);
}

constexpr std::int64_t kMostDeedsOfAKind = 1000;

// One deed of a progress report: at most one of each kind, whatever the report says.
Core::Json DeedFacts(const Core::Json& event) {
    const auto one = [&](const char* field) { return std::clamp<std::int64_t>(event.value(field, std::int64_t{0}), 0, 1); };
    Core::Json projects = Core::Json::array();
    for (const auto& p : event.value("projects", Core::Json::array()))
        if (p.is_string()) {
            projects.push_back(p);
            break;
        }
    return Core::Json{{"hokumBids", one("hokumBids")}, {"sanHandsWon", one("sanHandsWon")}, {"projects", projects}};
}

// The events of a player's whole match, keyed as the progress reports key them.
std::vector<std::pair<std::string, Core::Json>> EventsOf(const Core::Json& player) {
    std::vector<std::pair<std::string, Core::Json>> events;
    // A match holds a few dozen hands at most; a larger count is no match's.
    const auto count = [&](const char* field) {
        return std::clamp<std::int64_t>(player.value(field, std::int64_t{0}), 0, kMostDeedsOfAKind);
    };
    for (std::int64_t i = 1; i <= count("hokumBids"); ++i) events.emplace_back("HokumBid:" + std::to_string(i), Core::Json{{"hokumBids", 1}});
    for (std::int64_t i = 1; i <= count("sanHandsWon"); ++i)
        events.emplace_back("SanHandWon:" + std::to_string(i), Core::Json{{"sanHandsWon", 1}});
    std::int64_t n = 0;
    for (const auto& p : player.value("projects", Core::Json::array()))
        if (p.is_string() && n < kMostDeedsOfAKind) events.emplace_back("Project:" + std::to_string(++n), Core::Json{{"projects", Core::Json::array({p})}});
    if (player.value("won", false)) events.emplace_back("Win", Core::Json{{"won", true}});
    return events;
}

bool KeyAccepted(BackendServer& server, const RouteRequest& r) {
    const std::string& key = server.Options().matchServerKey;
    const auto sent = r.entry.Header("X-Match-Server-Key");
    return !key.empty() && sent && SameKey(*sent, key);
}

// A player the double knows, from a report's "userId".
std::optional<std::int32_t> KnownUser(BackendServer& server, const Core::Json& entry) {
    if (!entry.is_object() || !entry.value("userId", Core::Json()).is_number_integer()) return std::nullopt;
    const auto user = entry.at("userId").get<std::int64_t>();
    if (user <= 0 || user > INT32_MAX || !server.Store().Find(static_cast<std::int32_t>(user))) return std::nullopt;
    return static_cast<std::int32_t>(user);
}

// The request's JSON, or a discarded value when it does not read.
Core::Json BodyOf(const RouteRequest& r) {
    try {
        return Core::NSJson::Parse(r.entry.body);
    } catch (const std::exception&) {
        return Core::Json(Core::Json::value_t::discarded);
    }
}

}  // namespace

void AddMissionProgressRoutes(BackendServer& server) {
    // {matchId, events: [{userId, key, <the facts of one deed>}]} answers {advanced: [{userId,
    // userMissionId}]}, one entry per step, for the match server to tell the players.
    server.AddRoute("POST", "/match-server/match-progress", [&server](const RouteRequest& r) {
        if (!KeyAccepted(server, r)) return NoAccess();
        const Core::Json body = BodyOf(r);
        if (body.is_discarded()) return BadRequest("Unreadable match progress");
        if (!body.is_object() || !body.value("matchId", Core::Json()).is_number_integer() || !body.value("events", Core::Json()).is_array())
            return BadRequest("Match progress names its match and lists its events");
        const auto matchId = body.at("matchId").get<std::int64_t>();
        return server.Game().Transaction([&](sqlite3* db) {
            Core::Json advanced = Core::Json::array();
            for (const auto& event : body.at("events")) {
                const auto user = KnownUser(server, event);
                if (!user || !event.value("key", Core::Json()).is_string()) continue;
                const std::string key = event.at("key").get<std::string>();
                if (key.empty()) continue;
                for (const std::int64_t id : CountEvent(db, matchId, *user, key, DeedFacts(event)))
                    advanced.push_back({{"userId", *user}, {"userMissionId", id}});
            }
            return Answer{200, Core::Json{{"advanced", advanced}}.dump()};
        });
    });
    server.AddRoute("POST", "/match-server/match-result", [&server](const RouteRequest& r) {
        if (!KeyAccepted(server, r)) return NoAccess();
        const Core::Json body = BodyOf(r);
        if (body.is_discarded()) return BadRequest("Unreadable match result");
        if (!body.is_object() || !body.value("players", Core::Json()).is_array()) return BadRequest("A match result lists its players");
        return server.Game().Transaction([&](sqlite3* db) {
            const std::int64_t matchId = body.value("matchId", std::int64_t{0});
            const std::int64_t venueId = body.value("venueId", std::int64_t{0});
            if (!GameStore::GetIn(db, "venue", venueId)) return BadRequest("A match result names an unknown venue");
            for (const auto& player : body.at("players")) {
                const auto user = KnownUser(server, player);
                if (!user) continue;
                for (const auto& [key, facts] : EventsOf(player)) CountEvent(db, matchId, *user, key, facts);
                SettleMatchPlayer(db, matchId, venueId, *user, player.value("won", false));
            }
            return Done();
        });
    });
}

}  // namespace Peers::Backend
