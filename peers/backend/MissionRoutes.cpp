// Missions: the generated offer, choosing a set (paying its entry), the active set with its missions,
// skipping (paid), claiming mission and set rewards, and expiry. Progress is advanced by play, not here.
#include "core/TimeUtil.h"
#include "peers/backend/ProfileData.h"

namespace Peers::Backend {

namespace {

// One open set as the helpers pass it around. It is filled by position, from the SELECT in Active
// and again when a set is selected, so the field order must stay in step with both places.
struct ActiveSet {
    std::int64_t id;
    std::int32_t missionSet;
    std::string createdAt, expiresAt, status;
};

// Finds the caller's newest open set. Expiry is applied lazily here: no timer is involved, so the
// first call after the deadline writes 'Expired' and then answers as if there were no set. Even a
// plain read through this helper can therefore change the row.
std::optional<ActiveSet> Active(sqlite3* db, std::int32_t user) {
    Statement s(db, "SELECT id, mission_set_id, created_at, expires_at, status FROM user_sets WHERE user_id = ?1 AND status IN"
                    " ('Started', 'Completed') ORDER BY id DESC LIMIT 1");
    s.Bind(1, std::int64_t{user});
    if (!s.Step()) return std::nullopt;
    // Text yields an optional that is dereferenced at once, so the two date columns must not be
    // NULL.
    ActiveSet a{s.Int(0), static_cast<std::int32_t>(s.Int(1)), *s.Text(2), *s.Text(3), *s.Text(4)};
    auto expires = Core::ParseIso8601(a.expiresAt);
    // The deadline itself already counts as over: a set expiring at 12:00:00 is gone at 12:00:00.
    // A date that can't be parsed leaves the set open.
    if (expires && expires->utc <= Core::UtcNow()) {
        Statement e(db, "UPDATE user_sets SET status = 'Expired' WHERE id = ?1");
        e.Bind(1, a.id);
        e.Step();
        return std::nullopt;
    }
    return a;
}

// Looks up a mission's definition inside its set. An entry without an id is compared as -1, so it
// doesn't match a normal row id.
Core::Json ItemOf(const Core::Json& set, std::int64_t itemId) {
    for (const auto& item : set.value("missions", Core::Json::array()))
        if (item.value("id", std::int64_t{-1}) == itemId) return item;
    // This becomes a JSON null, which UserMissionsOf passes on as missionSetItem when the set no
    // longer lists the item.
    return nullptr;
}

// Joins the user's stored progress with the set's definition, which is read afresh on each call.
// Changed rewards or costs thus show up in sets that are already running. If the definition is
// gone, the missions are still listed, with null details.
Core::Json UserMissionsOf(sqlite3* db, std::int32_t user, const ActiveSet& a) {
    auto set = GameStore::GetIn(db, "missionSet", a.missionSet).value_or(Core::Json::object());
    Core::Json missions = Core::Json::array();
    Statement s(db, "SELECT id, item_id, progress, status FROM user_missions WHERE user_set_id = ?1 ORDER BY id");
    s.Bind(1, a.id);
    while (s.Step())
        missions.push_back(Core::Json{{"id", s.Int(0)}, {"userId", user}, {"missionSetItemId", s.Int(1)},
                                      {"missionSetItem", ItemOf(set, s.Int(1))}, {"userMissionSetId", a.id},
                                      {"progress", s.Int(2)}, {"status", *s.Text(3)}});
    // expiresAfter is the definition's current time span, while expiresAt is the moment fixed when
    // the set was chosen, so the two can disagree after the definition changes.
    return Core::Json{{"setId", a.id},           {"setType", set.value("setType", Core::Json(nullptr))},
                      {"expiresAfter", set.value("expiresAfter", "1.00:00:00")}, {"entryCost", set.value("entryCost", Core::Json(nullptr))},
                      {"reward", set.value("reward", Core::Json(nullptr))}, {"missions", missions},
                      {"createdAt", a.createdAt},  {"expiresAt", a.expiresAt}, {"status", a.status}};
}

// The id sent here is that of the offer row, not of the mission set. It is the value that
// select-generated-mission-set expects back as generatedMissionSetId.
Core::Json GeneratedOf(sqlite3* db, std::int32_t user) {
    Core::Json out = Core::Json::array();
    Statement s(db, "SELECT id, mission_set_id, created_at FROM generated_sets WHERE user_id = ?1 ORDER BY id");
    s.Bind(1, std::int64_t{user});
    while (s.Step())
        out.push_back(Core::Json{{"id", s.Int(0)}, {"userId", user}, {"missionSetId", s.Int(1)},
                                 {"missionSet", GameStore::GetIn(db, "missionSet", s.Int(1)).value_or(Core::Json(nullptr))},
                                 {"createdAt", *s.Text(2)}});
    return out;
}

// Checks and takes the price in a single UPDATE, so both currencies are taken or neither. With 100
// coins and 1 gem, a price of 30 coins and 2 gems matches no row and the coins stay at 100. A
// currency missing from the amount costs nothing.
bool Pay(sqlite3* db, std::int32_t user, const Core::Json& amount) {
    const std::int64_t coins = amount.value("coins", 0), gems = amount.value("gems", 0);
    Statement s(db, "UPDATE wallets SET coins = coins - ?1, gems = gems - ?2 WHERE user_id = ?3 AND coins >= ?1 AND gems >= ?2");
    s.Bind(1, coins).Bind(2, gems).Bind(3, std::int64_t{user});
    s.Step();
    // SQLite counts matched rows even when their values stay the same, so a price of zero still
    // gives 1 and succeeds. A user without a wallet row gives 0.
    return sqlite3_changes(db) == 1;
}

void Credit(sqlite3* db, std::int32_t user, const Core::Json& amount) {
    // Callers pass null when a definition has no reward, and that simply credits nothing.
    if (!amount.is_object()) return;
    Statement s(db, "UPDATE wallets SET coins = coins + ?1, gems = gems + ?2 WHERE user_id = ?3");
    s.Bind(1, amount.value("coins", std::int64_t{0})).Bind(2, amount.value("gems", std::int64_t{0})).Bind(3, std::int64_t{user});
    s.Step();
}

// The part of a user_missions row that skipping and claiming need. The code here writes the
// statuses Started, Skipped, Claimed and Expired; Completed is read but not set here.
struct MissionRow {
    std::int64_t id, itemId, progress;
    std::string status;
};

// Filtering by the set as well as the mission keeps ids from other sets, and so from other users,
// out of reach. It relies on setId having come from the caller's own active set.
std::optional<MissionRow> MissionIn(sqlite3* db, std::int64_t setId, std::int64_t missionId) {
    Statement s(db, "SELECT id, item_id, progress, status FROM user_missions WHERE user_set_id = ?1 AND id = ?2");
    s.Bind(1, setId).Bind(2, missionId);
    if (!s.Step()) return std::nullopt;
    return MissionRow{s.Int(0), s.Int(1), s.Int(2), *s.Text(3)};
}

// Overwrites the status whatever it was, so callers must check the current one first.
void SetStatus(sqlite3* db, std::int64_t missionId, const char* status) {
    Statement s(db, "UPDATE user_missions SET status = ?1 WHERE id = ?2");
    s.Bind(1, std::string(status)).Bind(2, missionId);
    s.Step();
}

}  // namespace

// The handlers share one pattern: find the active set, refuse what doesn't fit, take payment, then
// write. They capture nothing and work on the database and user they are handed. The route helper
// holds server by reference but is used just during this call.
void AddMissionRoutes(BackendServer& server) {
    // Every mission route needs the caller.
    const auto route = [&](const char* method, const char* path, UserRouteHandler f) { AddUserRoute(server, method, path, std::move(f)); };

    route("GET", "/user-missions/active-mission-set", [](sqlite3* db, std::int32_t user, const RouteRequest&) {
        auto a = Active(db, user);
        return a ? Json(UserMissionsOf(db, user, *a)) : Missing("Active mission set");
    });
    // Gives up the running set before its deadline. Nothing is refunded or credited.
    route("GET", "/user-missions/active-mission-set/expire", [](sqlite3* db, std::int32_t user, const RouteRequest&) {
        auto a = Active(db, user);
        if (!a) return Missing("Active mission set");
        Statement s(db, "UPDATE user_sets SET status = 'Expired' WHERE id = ?1");
        s.Bind(1, a->id);
        s.Step();
        // Missions that were already completed, claimed or skipped keep their status; just the
        // unfinished ones are closed.
        Statement m(db, "UPDATE user_missions SET status = 'Expired' WHERE user_set_id = ?1 AND status = 'Started'");
        m.Bind(1, a->id);
        m.Step();
        return Done();
    });
    // An existing offer is returned unchanged and free unless regenerateSets is set. Creating an
    // offer when none exists is free too; replacing one costs currency.
    route("POST", "/user-missions/generated-mission-sets", [](sqlite3* db, std::int32_t user, const RouteRequest& r) {
        if (Active(db, user)) return Refused("ActiveMissionSetAvailable");
        const bool regenerate = QueryFlag(r, "regenerateSets").value_or(false);
        auto offered = GeneratedOf(db, user);
        if (!offered.empty() && !regenerate) return Json(offered);
        if (!offered.empty()) {
            const auto cost = GameStore::SettingIn(db, "constants").value_or(Core::Json::object()).value("regenerateMissionSetsCost", Core::Json::object());
            // Payment comes before the delete, so a short balance leaves the old offer in place.
            if (!Pay(db, user, cost)) return Refused("NotEnoughCurrency");
            Statement d(db, "DELETE FROM generated_sets WHERE user_id = ?1");
            d.Bind(1, std::int64_t{user});
            d.Step();
        }
        const auto sets = GameStore::ListIn(db, "missionSet");
        if (sets.empty()) return Refused("NoMissionsAvailable");
        // Each defined mission set becomes one offer row, with no random pick: four definitions
        // give four offers.
        for (const auto& set : sets) {
            Statement s(db, "INSERT INTO generated_sets (user_id, mission_set_id, created_at) VALUES (?1, ?2, ?3)");
            s.Bind(1, std::int64_t{user}).Bind(2, set.value("id", std::int64_t{0})).Bind(3, NowIso());
            s.Step();
        }
        // Read back from the table so that the answer carries the new row ids.
        return Json(GeneratedOf(db, user));
    });
    // Turns one offer into the active set. The offer, its definition and the balance are all
    // checked before the first row is written.
    route("POST", "/user-missions/select-generated-mission-set", [](sqlite3* db, std::int32_t user, const RouteRequest& r) {
        if (Active(db, user)) return Refused("ActiveMissionSetAvailable");
        auto offer = QueryId(r, "generatedMissionSetId");
        if (!offer) return Refused("GeneratedMissionSetNotFound");
        // The user is part of the lookup, so an offer made to someone else counts as not found.
        Statement g(db, "SELECT mission_set_id FROM generated_sets WHERE id = ?1 AND user_id = ?2");
        g.Bind(1, std::int64_t{*offer}).Bind(2, std::int64_t{user});
        if (!g.Step()) return Refused("GeneratedMissionSetNotFound");
        auto set = GameStore::GetIn(db, "missionSet", g.Int(0));
        if (!set) return Refused("CouldNotCreateUserMissionSet");
        if (!Pay(db, user, set->value("entryCost", Core::Json::object()))) return Refused("NotEnoughCurrency");
        // A missing lifetime and an unreadable one both end up as one day: "1.00:00:00" equals
        // 86400 seconds.
        const auto lifetime = Core::TimeSpan::Parse(set->value("expiresAfter", "1.00:00:00")).value_or(Core::TimeSpan::FromSeconds(86400));
        ActiveSet a{0, set->value("id", 0), NowIso(), IsoAfterSeconds(lifetime.TotalSeconds()), "Started"};
        Statement s(db, "INSERT INTO user_sets (user_id, mission_set_id, created_at, expires_at, status) VALUES (?1, ?2, ?3, ?4, 'Started')");
        s.Bind(1, std::int64_t{user}).Bind(2, std::int64_t{a.missionSet}).Bind(3, a.createdAt).Bind(4, a.expiresAt);
        s.Step();
        // Must be read before the missions are inserted, because each further insert replaces the
        // last row id.
        a.id = sqlite3_last_insert_rowid(db);
        for (const auto& item : set->value("missions", Core::Json::array())) {
            Statement m(db, "INSERT INTO user_missions (user_set_id, user_id, item_id, progress, status) VALUES (?1, ?2, ?3, 0, 'Started')");
            m.Bind(1, a.id).Bind(2, std::int64_t{user}).Bind(3, item.value("id", std::int64_t{0}));
            m.Step();
        }
        // Drops the whole offer, not just the chosen row. Once this set is over, the next request
        // for offers finds none and builds a free one.
        Statement d(db, "DELETE FROM generated_sets WHERE user_id = ?1");
        d.Bind(1, std::int64_t{user});
        d.Step();
        return Json(UserMissionsOf(db, user, a));
    });
    route("POST", "/user-missions/skip-mission", [](sqlite3* db, std::int32_t user, const RouteRequest& r) {
        auto a = Active(db, user);
        auto setId = QueryId(r, "missionSetId");
        // The client names the set it believes is active; a stale id is refused instead of acting
        // on a newer set.
        if (!a || !setId || a->id != *setId) return Refused("MissionSetNotFound");
        auto missionId = QueryId(r, "missionId");
        auto m = missionId ? MissionIn(db, a->id, *missionId) : std::nullopt;
        if (!m) return Refused("MissionNotFound");
        if (m->status == "Claimed") return Refused("RewardAlreadyClaimed");
        // A completed or already skipped mission ends here, so nobody pays to skip it.
        if (m->status != "Started") return Refused("SkipFailed");
        auto set = GameStore::GetIn(db, "missionSet", a->missionSet).value_or(Core::Json::object());
        if (!Pay(db, user, ItemOf(set, m->itemId).value("skipCost", Core::Json::object()))) return Refused("InsufficientBalance");
        SetStatus(db, m->id, "Skipped");
        return Done();
    });
    route("POST", "/user-missions/claim-mission-reward", [](sqlite3* db, std::int32_t user, const RouteRequest& r) {
        auto a = Active(db, user);
        auto setId = QueryId(r, "missionSetId");
        if (!a || !setId || a->id != *setId) return Refused("MissionSetNotFound");
        auto missionId = QueryId(r, "missionId");
        auto m = missionId ? MissionIn(db, a->id, *missionId) : std::nullopt;
        if (!m) return Refused("MissionNotFound");
        if (m->status == "Claimed") return Refused("RewardAlreadyClaimed");
        auto set = GameStore::GetIn(db, "missionSet", a->missionSet).value_or(Core::Json::object());
        const auto item = ItemOf(set, m->itemId);
        // Either sign of completion is enough. With a maxProgress of 3, progress 2 is refused,
        // while progress 3 passes even if the status still says Started.
        if (m->status != "Completed" && m->progress < item.value("maxProgress", 1)) return Refused("RewardNotReady");
        Credit(db, user, item.value("reward", Core::Json(nullptr)));
        // This mark is what stops a repeated request from being credited again.
        SetStatus(db, m->id, "Claimed");
        return Done();
    });
    // Reads the set's row directly instead of through Active, so a set past its deadline can still
    // be claimed if its missions were all claimed or skipped in time.
    route("POST", "/user-missions/claim-mission-set-reward", [](sqlite3* db, std::int32_t user, const RouteRequest& r) {
        auto setId = QueryId(r, "missionSetId");
        if (!setId) return Refused("MissionSetNotFound");
        Statement s(db, "SELECT mission_set_id, status FROM user_sets WHERE id = ?1 AND user_id = ?2");
        s.Bind(1, std::int64_t{*setId}).Bind(2, std::int64_t{user});
        if (!s.Step()) return Refused("MissionSetNotFound");
        if (*s.Text(1) == "Claimed") return Refused("RewardAlreadyClaimed");
        // One unsettled mission blocks the set reward. A completed mission counts as unsettled
        // until its own reward is claimed.
        Statement open(db, "SELECT 1 FROM user_missions WHERE user_set_id = ?1 AND status NOT IN ('Claimed', 'Skipped')");
        open.Bind(1, std::int64_t{*setId});
        if (open.Step()) return Refused("RewardNotReady");
        auto set = GameStore::GetIn(db, "missionSet", s.Int(0)).value_or(Core::Json::object());
        const auto reward = set.value("reward", Core::Json::object());
        Credit(db, user, reward.value("currency", Core::Json(nullptr)));
        // Just the xp total is stored; ProfileOf derives the level from it, so no level needs
        // updating here.
        Statement xp(db, "UPDATE profiles SET xp = xp + ?1 WHERE user_id = ?2");
        xp.Bind(1, reward.value("xp", std::int64_t{0})).Bind(2, std::int64_t{user});
        xp.Step();
        // Active ignores claimed sets, so from here on the user can choose a new one.
        Statement done(db, "UPDATE user_sets SET status = 'Claimed' WHERE id = ?1");
        done.Bind(1, std::int64_t{*setId});
        done.Step();
        return Done();
    });
}

}  // namespace Peers::Backend
