/*
 * Answers questions about a player from the game database: what they own, which rank a score
 * earns, which season is running and what their profile looks like. ProfileOf ties these together,
 * reading the profile row, working out the level from xp and adding score records ranked through
 * RankOfScore. Names and email come from the separate account store. The functions here only read,
 * so a profile row must already exist when ProfileOf is called.
 */
#include "peers/backend/ProfileData.h"

#include "core/TimeUtil.h"

namespace Peers::Backend {

bool Owns(sqlite3* db, std::int32_t user, std::int32_t item) {
    Statement s(db, "SELECT 1 FROM owned_items WHERE user_id = ?1 AND item_id = ?2");
    s.Bind(1, std::int64_t{user}).Bind(2, std::int64_t{item});
    return s.Step();
}

std::int32_t RankOfScore(sqlite3* db, std::int32_t seasonId, std::int64_t score) {
    auto season = GameStore::GetIn(db, "season", seasonId);
    if (season)
        for (const auto& r : season->at("ranks").value("ranks", Core::Json::array()))
            if (r.value("minScore", 0) <= score && score <= r.value("maxScore", 0)) return r.value("rank", 1);
    return 1;
}

std::optional<std::int32_t> RunningSeason(sqlite3* db) {
    const auto now = Core::UtcNow();
    for (const auto& s : GameStore::ListIn(db, "season")) {
        auto start = Core::ParseIso8601(s.value("startDate", "")), end = Core::ParseIso8601(s.value("endDate", ""));
        // Both bounds are exclusive, and a season with an unreadable date is passed over. If
        // seasons overlap, the first in the list wins.
        if (start && end && start->utc < now && now < end->utc) return s.value("id", 0);
    }
    return std::nullopt;
}

namespace {
// The order text is pasted in after the WHERE condition, so it may add a condition or a sort. It
// must be fixed text from the code, as both callers pass. A user without a matching score gets
// null.
Core::Json ScoreInfo(sqlite3* db, std::int32_t user, const char* order) {
    Statement s(db, (std::string("SELECT season_id, score FROM season_scores WHERE user_id = ?1 ") + order + " LIMIT 1").c_str());
    s.Bind(1, std::int64_t{user});
    if (!s.Step()) return nullptr;
    const auto season = static_cast<std::int32_t>(s.Int(0));
    return Core::Json{{"seasonId", season}, {"score", s.Int(1)}, {"rank", RankOfScore(db, season, s.Int(1))}};
}
}  // namespace

Core::Json ProfileOf(sqlite3* db, BackendStore& accounts, std::int32_t user, bool full) {
    // The values below are fetched by position, from 0 for xp to 7 for statistics, so a new column
    // belongs at the end.
    Statement s(db, "SELECT xp, avatar, card_back, card_front, theme, language, claimed_season_reward, statistics"
                    " FROM profiles WHERE user_id = ?1");
    s.Bind(1, std::int64_t{user});
    if (!s.Step()) throw std::runtime_error("no profile");
    const auto account = accounts.Find(user);
    const std::int64_t xp = s.Int(0);
    std::int64_t level = 1;
    // Takes the highest level whose minXP is reached, whatever the list order. With level 2 at 100
    // and level 3 at 250, 180 xp gives level 2.
    for (const auto& l : GameStore::ListIn(db, "level"))
        if (l.value("minXP", 0) <= xp) level = std::max<std::int64_t>(level, l.value("level", 1));
    const auto text = [](const std::optional<std::string>& t) { return t ? Core::Json(*t) : Core::Json(nullptr); };
    Core::Json j{{"id", user},
                 {"userId", user},
                 {"username", account ? text(account->username) : Core::Json(nullptr)},
                 {"userType", account && !account->isGuest ? "User" : "Guest"},
                 {"xp", xp},
                 {"level", level},
                 {"avatarId", s.Int(1)},
                 {"activeScoreInfo", ScoreInfo(db, user, "AND is_active = 1")},
                 {"highestScoreInfo", ScoreInfo(db, user, "ORDER BY score DESC")},
                 {"statisticsJson", text(s.Text(7))}};
    // The email and personal settings are added just for the owner, so callers serving other
    // people must pass false.
    if (full) {
        j["email"] = account ? text(account->email) : Core::Json(nullptr);
        j["cardBackId"] = s.Int(2);
        j["cardFrontId"] = s.Int(3);
        j["themeId"] = s.Int(4);
        j["language"] = text(s.Text(5));
        j["claimedSeasonReward"] = s.Int(6) != 0;
    }
    return j;
}

}  // namespace Peers::Backend
