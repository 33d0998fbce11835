// Mission progress from play: the match server reports each finished match (POST
// "/match-server/match-result" with its server key), and every player's started missions of the
// active set advance by what the player did in it; a mission whose progress reaches its target is
// completed and can be claimed. The condition types are the double's own small set.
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

void Advance(sqlite3* db, std::int32_t user, const Core::Json& player) {
    Statement set(db, "SELECT id, mission_set_id, expires_at FROM user_sets WHERE user_id = ?1 AND status = 'Started'"
                      " ORDER BY id DESC LIMIT 1");
    set.Bind(1, std::int64_t{user});
    if (!set.Step()) return;
    const std::int64_t setId = set.Int(0);
    const auto expires = Core::ParseIso8601(*set.Text(2));
    if (expires && expires->utc <= Core::UtcNow()) return;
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
    }
}

}  // namespace

void AddMissionProgressRoutes(BackendServer& server) {
    server.AddRoute("POST", "/match-server/match-result", [&server](const RouteRequest& r) {
        const std::string& key = server.Options().matchServerKey;
        const auto sent = r.entry.Header("X-Match-Server-Key");
        if (key.empty() || !sent || !SameKey(*sent, key)) return NoAccess();
        Core::Json body;
        try {
            body = Core::NSJson::Parse(r.entry.body);
        } catch (const std::exception&) {
            return BadRequest("Unreadable match result");
        }
        if (!body.is_object() || !body.value("players", Core::Json()).is_array()) return BadRequest("A match result lists its players");
        return server.Game().Transaction([&](sqlite3* db) {
            for (const auto& player : body.at("players")) {
                if (!player.is_object() || !player.value("userId", Core::Json()).is_number_integer()) continue;
                const auto user = player.at("userId").get<std::int64_t>();
                if (user <= 0 || user > INT32_MAX || !server.Store().Find(static_cast<std::int32_t>(user))) continue;
                Advance(db, static_cast<std::int32_t>(user), player);
                SettleMatchPlayer(db, body.value("matchId", std::int64_t{0}), body.value("venueId", std::int64_t{0}),
                                  static_cast<std::int32_t>(user), player.value("won", false));
            }
            return Done();
        });
    });
}

}  // namespace Peers::Backend
