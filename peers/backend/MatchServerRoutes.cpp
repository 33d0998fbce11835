// The match server's session check: POST "/match-server/session" with {userId, accessToken} answers
// {status: "Valid" | "Expired" | "Invalid"} and, when valid, the account's name and guest flag and the
// profile's avatar id, level and active season score (the rank score). A token of another user is
// "Invalid". The token only ever meets the store as its SHA-256. With a "venueId" (the player is about
// to queue there) the answer for a valid or expired token also says whether the wallet covers the
// venue's entry cost: "entry": "Affordable" | "InsufficientBalance" | "UnknownVenue".
//
// The settlement of a finished match: each player who played it to the end pays the venue's entry
// cost and gets the venue's reward for the outcome (coins and gems, experience with the gems of every
// level reached), and in a ranked venue during a running season the season score of the rank's table.
// A wallet is never settled below zero. Each player of a match is settled once, however often the
// match is reported; a result naming a venue the back end does not know settles no one.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "core/NSJson.h"
#include "core/Sha256.h"
#include "core/TimeUtil.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"
#include "peers/backend/GameStore.h"
#include "peers/backend/ProfileData.h"
#include "peers/backend/RouteSupport.h"

namespace Peers::Backend {

namespace {

std::optional<Core::Json> RewardFor(const Core::Json& rewards, const std::string& key) {
    if (!rewards.is_object() || !rewards.contains(key) || !rewards.at(key).is_object()) return std::nullopt;
    return std::optional<Core::Json>(std::in_place, rewards.at(key));
}

std::optional<std::int64_t> IncrementFor(const Core::Json& rank, const std::string& key) {
    const Core::Json table = rank.value("outcomeRankIncrements", Core::Json::object());
    if (!table.is_object() || !table.contains(key) || !table.at(key).is_number_integer()) return std::nullopt;
    return table.at(key).get<std::int64_t>();
}

// Whether the wallet covers the venue's entry cost, as the session answer names it.
std::string EntryOf(sqlite3* db, std::int32_t user, std::int64_t venueId) {
    const auto venue = GameStore::GetIn(db, "venue", venueId);
    if (!venue || !venue->value("active", true)) return "UnknownVenue";
    const Core::Json cost = venue->value("cost", Core::Json::object());
    Statement wallet(db, "SELECT coins, gems FROM wallets WHERE user_id = ?1");
    wallet.Bind(1, std::int64_t{user});
    if (!wallet.Step()) return "InsufficientBalance";
    const bool covered = wallet.Int(0) >= cost.value("coins", std::int64_t{0}) && wallet.Int(1) >= cost.value("gems", std::int64_t{0});
    return covered ? "Affordable" : "InsufficientBalance";
}

}  // namespace

bool SettleMatchPlayer(sqlite3* db, std::int64_t matchId, std::int64_t venueId, std::int32_t user, bool won) {
    Statement table(db, "CREATE TABLE IF NOT EXISTS match_settlements (match_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
                        " PRIMARY KEY (match_id, user_id))");
    table.Step();
    Statement once(db, "INSERT OR IGNORE INTO match_settlements (match_id, user_id) VALUES (?1, ?2)");
    const auto venue = GameStore::GetIn(db, "venue", venueId);
    if (!venue) return false;  // before the row: a later result with the right venue still settles
    once.Bind(1, matchId).Bind(2, std::int64_t{user});
    once.Step();
    if (sqlite3_changes(db) == 0) return false;
    const bool positional = venue->value("outcomeType", std::string()) == "Positional";
    const Core::Json rewards = venue->value("rewards", Core::Json::object());
    std::string outcome = won ? "Win" : "Loss";
    std::optional<Core::Json> reward = RewardFor(rewards, outcome);
    if ((!reward || !reward->value("currency", Core::Json()).is_object()) && positional) {
        const std::string finish = won ? "1" : "2";
        if (auto byPosition = RewardFor(rewards, finish)) {
            reward = byPosition;
            outcome = finish;
        }
    }
    const Core::Json cost = venue->value("cost", Core::Json::object());
    std::int64_t coins = -cost.value("coins", std::int64_t{0});
    std::int64_t gems = -cost.value("gems", std::int64_t{0});
    std::int64_t xp = 0;
    if (reward) {
        const Core::Json currency = reward->value("currency", Core::Json());
        if (currency.is_object()) {
            coins += currency.value("coins", std::int64_t{0});
            gems += currency.value("gems", std::int64_t{0});
        }
        xp = reward->value("xp", std::int64_t{0});
    }
    if (xp != 0) {
        Statement before(db, "SELECT xp FROM profiles WHERE user_id = ?1");
        before.Bind(1, std::int64_t{user});
        const std::int64_t oldXp = before.Step() ? before.Int(0) : 0;
        const std::int64_t newXp = std::max<std::int64_t>(0, oldXp + xp);
        for (const auto& level : GameStore::ListIn(db, "level")) {
            const auto threshold = level.value("minXP", std::int64_t{0});
            if (threshold > oldXp && threshold <= newXp) gems += level.value("rewardInGems", std::int64_t{0});
        }
        Statement set(db, "UPDATE profiles SET xp = ?1 WHERE user_id = ?2");
        set.Bind(1, newXp).Bind(2, std::int64_t{user});
        set.Step();
    }
    Statement wallet(db, "UPDATE wallets SET coins = MAX(0, coins + ?1), gems = MAX(0, gems + ?2) WHERE user_id = ?3");
    wallet.Bind(1, coins).Bind(2, gems).Bind(3, std::int64_t{user});
    wallet.Step();
    const auto season = RunningSeason(db);
    if (venue->value("rankStyle", std::string()) != "Ranked" || !season) return true;
    Statement current(db, "SELECT id, score FROM season_scores WHERE user_id = ?1 AND season_id = ?2 AND is_active = 1");
    current.Bind(1, std::int64_t{user}).Bind(2, std::int64_t{*season});
    std::optional<std::int64_t> rowId;
    std::int64_t score = 0;
    if (current.Step()) {
        rowId = current.Int(0);
        score = current.Int(1);
    }
    const std::int32_t rankNumber = rowId ? RankOfScore(db, *season, score) : 1;
    const auto seasonJson = GameStore::GetIn(db, "season", *season).value_or(Core::Json::object());
    std::optional<std::int64_t> increment;
    for (const auto& rank : seasonJson.value("ranks", Core::Json::object()).value("ranks", Core::Json::array())) {
        if (rank.value("rank", 0) != rankNumber) continue;
        increment = IncrementFor(rank, outcome);
        if (!increment) increment = IncrementFor(rank, won ? "Win" : "Loss");
        break;
    }
    if (!increment) return true;
    if (rowId) {
        Statement up(db, "UPDATE season_scores SET score = ?1 WHERE id = ?2");
        up.Bind(1, score + *increment).Bind(2, *rowId);
        up.Step();
    } else {
        Statement off(db, "UPDATE season_scores SET is_active = 0 WHERE user_id = ?1");
        off.Bind(1, std::int64_t{user});
        off.Step();
        Statement add(db, "INSERT INTO season_scores (user_id, season_id, score, is_active, created_at) VALUES (?1, ?2, ?3, 1, ?4)"
                          " ON CONFLICT (user_id, season_id) DO UPDATE SET score = score + excluded.score, is_active = 1");
        add.Bind(1, std::int64_t{user}).Bind(2, std::int64_t{*season}).Bind(3, *increment).Bind(4, NowIso());
        add.Step();
    }
    return true;
}

std::optional<BackendStore::AccessTokenInfo> BackendStore::AccessTokenState(const std::string& token) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT user_id, expires FROM tokens WHERE hash = ?1 AND kind = 'access'", -1, &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    const auto hash = Core::Sha256Hex(token);
    sqlite3_bind_text(stmt, 1, hash.c_str(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    std::optional<AccessTokenInfo> info;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        info = AccessTokenInfo{static_cast<std::int32_t>(sqlite3_column_int64(stmt, 0)), sqlite3_column_int64(stmt, 1) <= now};
    }
    sqlite3_finalize(stmt);
    return info;
}

void AddMatchServerRoutes(BackendServer& server) {
    BackendStore& store = server.Store();
    GameStore& game = server.Game();
    server.AddRoute("POST", "/match-server/session", [&store, &game](const RouteRequest& r) {
        const auto body = Core::Json::parse(r.entry.body);
        const auto userId = body.at("userId").get<std::int32_t>();
        const auto token = body.at("accessToken").get<std::string>();
        const Core::Json venueId = body.value("venueId", Core::Json());
        if (!venueId.is_null() && !venueId.is_number_integer()) return BadRequest("A venue id is a whole number");
        const auto state = store.AccessTokenState(token);
        const auto account = state && state->userId == userId ? store.Find(userId) : std::nullopt;
        if (!account) return Answer{200, Core::Json{{"status", "Invalid"}}.dump()};
        // The entry is answered for an expired token as well: the match server keeps the token of
        // the login it accepted, which expires while the player stays connected.
        std::string entry;
        const Core::Json profile = game.Transaction([&](sqlite3* db) {
            GameStore::EnsureUserIn(db, store, userId);
            if (venueId.is_number_integer()) entry = EntryOf(db, userId, venueId.get<std::int64_t>());
            return state->expired ? Core::Json() : ProfileOf(db, store, userId, false);
        });
        Core::Json answer;
        if (state->expired) {
            answer["status"] = "Expired";
        } else {
            // The match server shows the player at the table and in lobbies as the profile holds them.
            const Core::Json& active = profile.at("activeScoreInfo");
            const std::int64_t score = active.is_object() ? active.value("score", std::int64_t{0}) : 0;
            answer = {{"status", "Valid"},
                      {"userId", userId},
                      {"username", account->username.value_or("")},
                      {"isGuest", account->isGuest},
                      {"avatarId", profile.at("avatarId")},
                      {"level", profile.at("level")},
                      {"rankScore", std::clamp<std::int64_t>(score, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())}};
        }
        if (!entry.empty()) answer["entry"] = entry;
        return Answer{200, answer.dump()};
    });
}

}  // namespace Peers::Backend
