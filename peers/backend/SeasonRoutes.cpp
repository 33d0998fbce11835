// Seasons with the user's score, its reset into a new season and the end-of-season reward; the rank
// tables by id; season and venue leaderboards. A user's own place (the rank routes, an overview's
// `rank`) counts from 0; a row of a board carries its place from 1. Scores on a board are whole.
#include "peers/backend/ProfileData.h"

namespace Peers::Backend {

namespace {

// Reads the current row by position, so a SELECT feeding it has to list id, user, season, score,
// claimed, is_active, created_at and claimed_at in exactly this order. created_at must hold a
// value; claimed_at may be NULL and then goes out as JSON null.
Core::Json ScoreRow(Statement& s) {
    return Core::Json{{"id", s.Int(0)}, {"userId", s.Int(1)}, {"seasonId", s.Int(2)}, {"score", s.Int(3)},
                      {"claimedReward", s.Int(4) != 0}, {"isActive", s.Int(5) != 0}, {"isHighest", false},
                      {"createdAt", *s.Text(6)}, {"claimedAt", s.IsNull(7) ? Core::Json(nullptr) : Core::Json(*s.Text(7))}};
}

// A whole leaderboard in memory, sorted by its query. A place is just an index into rows, so the
// order must not change between PlaceOf and the use of its result.
struct Board {
    std::vector<std::pair<std::int32_t, std::int64_t>> rows;  // user, score; best first
    // Searches from the best score down and takes the first match. A user without a row gives
    // nothing, which the rank and score routes turn into a 404 and Top into nulls.
    std::optional<std::size_t> PlaceOf(std::int32_t user) const {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].first == user) return i;
        return std::nullopt;
    }
};

// Equal scores are ordered by the lower user id, so places stay the same from one request to the
// next: users 7 and 4 with 300 points each stand as 4, then 7. A season without scores gives an
// empty board.
Board SeasonBoard(sqlite3* db, std::int32_t season) {
    Board b;
    Statement s(db, "SELECT user_id, score FROM season_scores WHERE season_id = ?1 ORDER BY score DESC, user_id");
    s.Bind(1, std::int64_t{season});
    while (s.Step()) b.rows.emplace_back(static_cast<std::int32_t>(s.Int(0)), s.Int(1));
    return b;
}

// The query compares period as text, so callers pass the spelling that PeriodOf returns. Sorting
// happens on the stored scores and the cast afterwards drops the fraction: 10.9 and 10.2 both show
// as 10, yet the first still stands ahead.
Board VenueBoard(sqlite3* db, std::int32_t venue, const std::string& period) {
    Board b;
    Statement s(db, "SELECT user_id, score FROM venue_scores WHERE venue_id = ?1 AND period = ?2 ORDER BY score DESC, user_id");
    s.Bind(1, std::int64_t{venue}).Bind(2, period);
    while (s.Step()) b.rows.emplace_back(static_cast<std::int32_t>(s.Int(0)), static_cast<std::int64_t>(s.Double(1)));
    return b;
}

// place must be below rows.size(); callers take it from a loop over the rows or from PlaceOf on
// the same board. Index 0 goes out as rank 1.
Core::Json Entry(sqlite3* db, BackendStore& accounts, const Board& b, std::size_t place) {
    return Core::Json{{"profile", ProfileOf(db, accounts, b.rows[place].first, false)}, {"rank", place + 1}, {"score", b.rows[place].second}};
}

// Takes at most count rows, fewer when the board is shorter. The user is looked up in the whole
// board, not just the part shown: with count 10, the player in 26th position still gets rank 25
// and a score. Without a user, or for one who has no row, both stay null.
Core::Json Top(sqlite3* db, BackendStore& accounts, const Board& b, std::int64_t count, std::optional<std::int32_t> user) {
    Core::Json top = Core::Json::array();
    for (std::size_t i = 0; i < b.rows.size() && static_cast<std::int64_t>(i) < count; ++i) top.push_back(Entry(db, accounts, b, i));
    Core::Json j{{"topScores", top}, {"rank", nullptr}, {"score", nullptr}};
    if (user)
        if (auto place = b.PlaceOf(*user)) {
            j["rank"] = *place;
            j["score"] = b.rows[*place].second;
        }
    return j;
}

}  // namespace

// The reward of the band with the greatest `minRank` not above the final rank (the first of equals),
// as the client offers it; an empty object when none fits.
Core::Json SeasonRewardFor(const std::optional<Core::Json>& season, std::int32_t rank) {
    // An absent season ends in the same empty object as a season with no fitting band, and the
    // claim route then adds zero coins and gems.
    if (!season) return Core::Json::object();
    // best points into this array, so it is held in a named local until the return has copied the
    // reward out.
    const Core::Json bands = season->at("rankRewards").value("rankRewards", Core::Json::array());
    const Core::Json* best = nullptr;
    for (const auto& rr : bands) {
        const auto minRank = rr.value("minRank", 0);
        if (minRank > rank) continue;
        // The strict comparison keeps the earlier of two equal bands. With bands from rank 1 and
        // rank 3, rank 2 gets the first, rank 4 the second and rank 0 none. maxRank is not read.
        if (!best || minRank > best->value("minRank", 0)) best = &rr;
    }
    // A missing or null reward also becomes an empty object, so the caller can look up members
    // without testing the type first.
    return best && best->contains("reward") && best->at("reward").is_object() ? best->at("reward") : Core::Json::object();
}

namespace {

// Accepts a name in any letter case or its number, and returns the one spelling the venue queries
// use: "weekly" and "1" both become "Weekly". A missing or different value gives nothing, which
// the routes answer with 400.
std::optional<std::string> PeriodOf(const RouteRequest& r) {
    auto p = QueryValue(r, "period");
    if (!p) return std::nullopt;
    for (const char* name : {"Daily", "Weekly", "Monthly"})
        if (Core::Detail::ToLowerAscii(*p) == Core::Detail::ToLowerAscii(name)) return std::string(name);
    if (*p == "0") return std::string("Daily");
    if (*p == "1") return std::string("Weekly");
    if (*p == "2") return std::string("Monthly");
    return std::nullopt;
}

}  // namespace

// The handlers run after this function has returned. They may hold server, accounts and game by
// reference because those name objects outside this function, so the server has to outlive its
// routes. Locals made here must be captured by value.
void AddSeasonRoutes(BackendServer& server) {
    BackendStore& accounts = server.Store();
    GameStore& game = server.Game();

    server.AddRoute("GET", "/season/season/latest", [&](const RouteRequest&) {
        Core::Json out = Core::Json::array();
        for (const auto& s : game.List("season")) out.push_back(s);
        return Json(out);
    });
    server.AddRoute("GET", "/season/{id}", [&](const RouteRequest& r) {
        auto id = Id(r.params.at(0));
        // A malformed id and an unknown one lead to the same 404.
        auto season = id ? game.Get("season", *id) : std::nullopt;
        return season ? Json(*season) : Missing("Season");
    });

    // The rank tables travel inside the seasons; each is also readable by its own id.
    const auto nested = [&game](std::string member, std::string list) {
        // member and list are copied into the handler because they are parameters that end with
        // this call. member names the collection inside a season, list the array inside that
        // collection; an empty list asks for the collection itself.
        return [&game, member, list](const RouteRequest& r) {
            auto id = Id(r.params.at(0));
            if (!id) return Missing(member);
            for (const auto& s : game.List("season")) {
                const auto& collection = s.at(member);
                if (list.empty()) {
                    // The fallback -1 can never match, since Id admits nothing below 0, so a
                    // record without an id is passed over.
                    if (collection.value("id", -1) == *id) return Json(collection);
                    continue;
                }
                // The first match answers, so item ids have to be unique across seasons. With the
                // seeded ids, rank-resets/22 passes over season 1's 11 and 12 and finds the second
                // reset of season 2.
                for (const auto& item : collection.value(list, Core::Json::array()))
                    if (item.value("id", -1) == *id) return Json(item);
            }
            return Missing(member);
        };
    };
    server.AddRoute("GET", "/season/rank-collections/{id}", nested("ranks", ""));
    server.AddRoute("GET", "/season/rank-reset-collections/{id}", nested("rankResets", ""));
    server.AddRoute("GET", "/season/rank-reward-collections/{id}", nested("rankRewards", ""));
    server.AddRoute("GET", "/season/ranks/{id}", nested("ranks", "ranks"));
    server.AddRoute("GET", "/season/rank-resets/{id}", nested("rankResets", "resets"));
    server.AddRoute("GET", "/season/rank-rewards/{id}", nested("rankRewards", "rankRewards"));

    server.AddRoute("GET", "/season/season/user-score/latest", [&](const RouteRequest& r) {
        auto user = Caller(server, r);
        if (!user) return NoAccess();
        return game.Transaction([&](sqlite3* db) {
            // The columns stand in ScoreRow's order. One step is enough because the reset route
            // switches off a user's old rows before it adds an active one.
            Statement s(db, "SELECT id, user_id, season_id, score, claimed, is_active, created_at, claimed_at FROM season_scores"
                            " WHERE user_id = ?1 AND is_active = 1");
            s.Bind(1, std::int64_t{*user});
            if (!s.Step()) return Missing("Season score");
            return Json(ScoreRow(s));
        });
    });

    // Pays the reward of the active score once its season is over. Though a GET, it changes data:
    // the claimed flag is what turns a repeated call into a 409. Every refusal comes before the
    // first write, and the credit, the item and the mark share one transaction.
    server.AddRoute("GET", "/season/season/claim-rewards", [&](const RouteRequest& r) {
        auto user = Caller(server, r);
        if (!user) return NoAccess();
        return game.Transaction([&](sqlite3* db) {
            Statement s(db, "SELECT id, season_id, score, claimed FROM season_scores WHERE user_id = ?1 AND is_active = 1");
            s.Bind(1, std::int64_t{*user});
            if (!s.Step()) return Missing("Season score");
            const std::int64_t row = s.Int(0), score = s.Int(2);
            const auto seasonId = static_cast<std::int32_t>(s.Int(1));
            if (s.Int(3)) return Answer{409, BackendServer::ErrorBody("ObjectAlreadyExists", "The reward was claimed")};
            // With no season running, the empty optional equals no id, so a score can also be
            // claimed between two seasons.
            if (RunningSeason(db) == seasonId) return BadRequest("The season is still running");
            const std::int32_t rank = RankOfScore(db, seasonId, score);
            const Core::Json reward = SeasonRewardFor(GameStore::GetIn(db, "season", seasonId), rank);
            // The empty fallback makes both amounts read as 0, so a reward without currency runs
            // the same update and adds nothing.
            const Core::Json currency = reward.contains("currency") && reward["currency"].is_object() ? reward["currency"] : Core::Json::object();
            Statement credit(db, "UPDATE wallets SET coins = coins + ?1, gems = gems + ?2 WHERE user_id = ?3");
            credit.Bind(1, currency.value("coins", std::int64_t{0})).Bind(2, currency.value("gems", std::int64_t{0})).Bind(3, std::int64_t{*user});
            credit.Step();
            // The seeded rewards carry null here and give no item. OR IGNORE lets the claim go on
            // when a uniqueness rule of the table turns down an item the user already owns.
            if (reward.contains("gameItemId") && reward["gameItemId"].is_number_integer()) {
                Statement own(db, "INSERT OR IGNORE INTO owned_items (user_id, item_id) VALUES (?1, ?2)");
                own.Bind(1, std::int64_t{*user}).Bind(2, reward["gameItemId"].get<std::int64_t>());
                own.Step();
            }
            // Goes by the row id read above, so the user's scores of other seasons stay untouched.
            Statement mark(db, "UPDATE season_scores SET claimed = 1, claimed_at = ?1 WHERE id = ?2");
            mark.Bind(1, NowIso()).Bind(2, row);
            mark.Step();
            // The profile holds its own copy of the flag; the reset route clears it when the next
            // score begins.
            Statement profile(db, "UPDATE profiles SET claimed_season_reward = 1 WHERE user_id = ?1");
            profile.Bind(1, std::int64_t{*user});
            profile.Step();
            return Done();
        });
    });

    // Moves the user into the running season. The old row is switched off but not deleted, so it
    // still counts on its season's board. claim-rewards reads just the active row, so the old
    // reward has to be claimed before this call.
    server.AddRoute("GET", "/season/season/user-score/reset", [&](const RouteRequest& r) {
        auto user = Caller(server, r);
        if (!user) return NoAccess();
        return game.Transaction([&](sqlite3* db) {
            auto running = RunningSeason(db);
            if (!running) return BadRequest("No season is running");
            // A user with no active score goes through the same bands with 0.
            std::int64_t oldScore = 0;
            Statement s(db, "SELECT season_id, score FROM season_scores WHERE user_id = ?1 AND is_active = 1");
            s.Bind(1, std::int64_t{*user});
            if (s.Step()) {
                // Allows one reset per season; without it a second call would run the fresh score
                // through the bands again.
                if (s.Int(0) == *running) return BadRequest("The score belongs to the running season");
                oldScore = s.Int(1);
            }
            std::int64_t newScore = 0;
            // The bands come from the season being entered, not the one being left.
            auto season = GameStore::GetIn(db, "season", *running);
            // Both ends of a band are inclusive and the first fit wins: the seeded bands turn 299
            // into 0 and 340 into 150. A score outside every band starts at 0.
            for (const auto& reset : season->at("rankResets").value("resets", Core::Json::array()))
                if (reset.value("minScore", 0) <= oldScore && oldScore <= reset.value("maxScore", 0)) {
                    newScore = reset.value("newScore", 0);
                    break;
                }
            // Has to run before the insert: it covers all the user's rows and would otherwise
            // switch off the new one too.
            Statement off(db, "UPDATE season_scores SET is_active = 0 WHERE user_id = ?1");
            off.Bind(1, std::int64_t{*user});
            off.Step();
            Statement add(db, "INSERT INTO season_scores (user_id, season_id, score, is_active, created_at) VALUES (?1, ?2, ?3, 1, ?4)");
            add.Bind(1, std::int64_t{*user}).Bind(2, std::int64_t{*running}).Bind(3, newScore).Bind(4, NowIso());
            add.Step();
            Statement profile(db, "UPDATE profiles SET claimed_season_reward = 0 WHERE user_id = ?1");
            profile.Bind(1, std::int64_t{*user});
            profile.Step();
            return Done();
        });
    });

    // ---- leaderboards (no token: anyone may look)
    const auto count = [](const RouteRequest& r) { return Number(QueryValue(r, "count").value_or(""), 1, 100); };
    // count is a local lambda and is therefore captured by value. A missing count becomes empty
    // text, which Number rejects, so there is no default; 0 and 101 are refused as well. A season
    // without scores answers with an empty array, not a 404.
    server.AddRoute("GET", "/leaderboards/season/{id}/top", [&, count](const RouteRequest& r) {
        auto id = Id(r.params.at(0));
        auto n = count(r);
        if (!id || !n) return BadRequest("season id and count (1 to 100) are required");
        return game.Transaction([&](sqlite3* db) { return Json(Top(db, accounts, SeasonBoard(db, *id), *n, std::nullopt)["topScores"]); });
    });
    server.AddRoute("GET", "/leaderboards/season/{id}/rank", [&](const RouteRequest& r) {
        auto id = Id(r.params.at(0));
        auto user = QueryId(r, "userId");
        if (!id || !user) return BadRequest("season id and userId are required");
        return game.Transaction([&](sqlite3* db) {
            // The board is a temporary, but PlaceOf returns an index and not a pointer into it, so
            // place stays valid.
            auto place = SeasonBoard(db, *id).PlaceOf(*user);
            return place ? Json(Core::Json{{"userId", *user}, {"rank", *place}}) : Missing("Rank");
        });
    });
    server.AddRoute("GET", "/leaderboards/season/{id}/overview", [&, count](const RouteRequest& r) {
        auto id = Id(r.params.at(0));
        auto user = QueryId(r, "userId");
        auto n = count(r);
        if (!id || !user || !n) return BadRequest("season id, userId and count are required");
        // A user who is not on the board still gets the top scores, with null for rank and score.
        return game.Transaction([&](sqlite3* db) { return Json(Core::Json{{"scores", Top(db, accounts, SeasonBoard(db, *id), *n, user)}}); });
    });
    server.AddRoute("GET", "/leaderboards/season/{id}/score", [&](const RouteRequest& r) {
        auto id = Id(r.params.at(0));
        auto user = QueryId(r, "userId");
        if (!id || !user) return BadRequest("season id and userId are required");
        return game.Transaction([&](sqlite3* db) {
            // The board is kept in a variable because Entry needs the rows behind the place.
            const auto board = SeasonBoard(db, *id);
            auto place = board.PlaceOf(*user);
            return place ? Json(Entry(db, accounts, board, *place)) : Missing("Score");
        });
    });
    server.AddRoute("GET", "/leaderboards/venue/{id}/top", [&, count](const RouteRequest& r) {
        auto id = Id(r.params.at(0));
        auto period = PeriodOf(r);
        auto n = count(r);
        if (!id || !period || !n) return BadRequest("venue id, period and count are required");
        return game.Transaction([&](sqlite3* db) { return Json(Top(db, accounts, VenueBoard(db, *id, *period), *n, std::nullopt)["topScores"]); });
    });
    server.AddRoute("GET", "/leaderboards/venue/{id}/rank", [&](const RouteRequest& r) {
        auto id = Id(r.params.at(0));
        auto user = QueryId(r, "userId");
        auto period = PeriodOf(r);
        if (!id || !user || !period) return BadRequest("venue id, userId and period are required");
        return game.Transaction([&](sqlite3* db) {
            auto place = VenueBoard(db, *id, *period).PlaceOf(*user);
            return place ? Json(Core::Json{{"userId", *user}, {"rank", *place}}) : Missing("Rank");
        });
    });
    server.AddRoute("GET", "/leaderboards/venue/{id}/overview", [&, count](const RouteRequest& r) {
        auto id = Id(r.params.at(0));
        auto user = QueryId(r, "userId");
        auto n = count(r);
        if (!id || !user || !n) return BadRequest("venue id, userId and count are required");
        // Takes no period: all three boards are read in one transaction, and the user's place is
        // worked out separately in each.
        return game.Transaction([&](sqlite3* db) {
            return Json(Core::Json{{"daily", Top(db, accounts, VenueBoard(db, *id, "Daily"), *n, user)},
                                   {"monthly", Top(db, accounts, VenueBoard(db, *id, "Monthly"), *n, user)},
                                   {"weekly", Top(db, accounts, VenueBoard(db, *id, "Weekly"), *n, user)}});
        });
    });
    server.AddRoute("GET", "/leaderboards/venue/{id}/score", [&](const RouteRequest& r) {
        auto id = Id(r.params.at(0));
        auto user = QueryId(r, "userId");
        auto period = PeriodOf(r);
        if (!id || !user || !period) return BadRequest("venue id, userId and period are required");
        return game.Transaction([&](sqlite3* db) {
            const auto board = VenueBoard(db, *id, *period);
            auto place = board.PlaceOf(*user);
            // Entry adds one to the place, so the leader reads 1 here and 0 from the venue's rank
            // route.
            return place ? Json(Entry(db, accounts, board, *place)) : Missing("Score");
        });
    });
}

}  // namespace Peers::Backend
