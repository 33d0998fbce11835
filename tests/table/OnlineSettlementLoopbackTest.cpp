// The back end's settlement of a finished match, as the match server reports it: the entry cost and
// the venue's reward for the outcome, experience with the gems of the levels reached, the season
// score of the rank table in a ranked venue, each player of a match settled once; and the route
// itself, which takes only the match server's key.
#include <gtest/gtest.h>
#include <httplib.h>

#include "core/NSJson.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"
#include "peers/backend/GameStore.h"
#include "peers/backend/Sql.h"

namespace {

using Peers::Backend::Statement;

struct Figures {
    std::int64_t coins = 0, gems = 0, xp = 0;
    std::optional<std::int64_t> seasonScore;
};

struct Settlement : ::testing::Test {
    Peers::Backend::BackendServer backend{[] {
        Peers::Backend::BackendOptions o;
        o.matchServerKey = "settle-key";
        return o;
    }()};
    std::int32_t user = 0;

    void SetUp() override {
        backend.Start(0);
        user = backend.Store().GuestFor("device-settle");
        backend.Game().EnsureUser(user);
    }
    void TearDown() override { backend.Stop(); }

    Figures Now() {
        return backend.Game().Transaction([&](sqlite3* db) {
            Figures f;
            Statement w(db, "SELECT coins, gems FROM wallets WHERE user_id = ?1");
            w.Bind(1, std::int64_t{user});
            if (w.Step()) {
                f.coins = w.Int(0);
                f.gems = w.Int(1);
            }
            Statement p(db, "SELECT xp FROM profiles WHERE user_id = ?1");
            p.Bind(1, std::int64_t{user});
            if (p.Step()) f.xp = p.Int(0);
            Statement s(db, "SELECT score FROM season_scores WHERE user_id = ?1 AND is_active = 1");
            s.Bind(1, std::int64_t{user});
            if (s.Step()) f.seasonScore = s.Int(0);
            return f;
        });
    }
    bool Settle(std::int64_t match, std::int64_t venue, bool won) {
        return backend.Game().Transaction([&](sqlite3* db) { return Peers::Backend::SettleMatchPlayer(db, match, venue, user, won); });
    }
    int Post(const std::string& key, const Core::Json& body) {
        httplib::Client client("127.0.0.1", backend.Port());
        httplib::Headers headers;
        if (!key.empty()) headers.emplace("X-Match-Server-Key", key);
        auto res = client.Post("/match-server/match-result", headers, body.dump(), "application/json");
        return res ? res->status : 0;
    }
};

struct OutcomeCase {
    const char* name;
    std::int64_t venue;
    bool won;
    std::int64_t coins, xp;
    std::optional<std::int64_t> seasonScore;
};

class SettlementTable : public Settlement, public ::testing::WithParamInterface<OutcomeCase> {};

}  // namespace

// The seeded venues: 2 ranked (cost 200, win 450 coins and 40 xp, loss 10 xp), 4 friendly (free,
// no coins); the running season's rank 1 gives +20 for a win and -10 for a loss.
TEST_P(SettlementTable, PaysTheCostAndCreditsTheVenuesReward) {
    const OutcomeCase c = GetParam();
    const Figures before = Now();
    ASSERT_TRUE(Settle(91, c.venue, c.won));
    const Figures after = Now();
    EXPECT_EQ(after.coins - before.coins, c.coins) << c.name;
    EXPECT_EQ(after.xp - before.xp, c.xp) << c.name;
    EXPECT_EQ(after.gems, before.gems) << c.name;
    EXPECT_EQ(after.seasonScore, c.seasonScore) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SettlementTable,
                         ::testing::Values(OutcomeCase{"ranked win", 2, true, 450 - 200, 40, 20},
                                           OutcomeCase{"ranked loss", 2, false, -200, 10, -10},
                                           OutcomeCase{"friendly win", 4, true, 0, 40, std::nullopt},
                                           OutcomeCase{"friendly loss", 4, false, 0, 10, std::nullopt}));

TEST_F(Settlement, EachPlayerOfAMatchIsSettledOnce) {
    const Figures before = Now();
    ASSERT_TRUE(Settle(92, 2, true));
    EXPECT_FALSE(Settle(92, 2, true)) << "the same match reported again";
    EXPECT_EQ(Now().coins - before.coins, 250);
    ASSERT_TRUE(Settle(93, 2, true)) << "another match is settled";
    EXPECT_EQ(Now().coins - before.coins, 500);
    EXPECT_EQ(Now().seasonScore, 40);
}

TEST_F(Settlement, ExperienceAcrossALevelBringsItsGems) {
    // The seeded levels start at 0, 100, 250 xp, each above the first giving 2 gems.
    backend.Game().Transaction([&](sqlite3* db) {
        Statement s(db, "UPDATE profiles SET xp = 90 WHERE user_id = ?1");
        s.Bind(1, std::int64_t{user});
        s.Step();
    });
    const Figures before = Now();
    ASSERT_TRUE(Settle(94, 2, true));
    EXPECT_EQ(Now().xp, 130);
    EXPECT_EQ(Now().gems - before.gems, 2);
}

TEST_F(Settlement, AnUnknownVenueChangesNothing) {
    const Figures before = Now();
    EXPECT_FALSE(Settle(95, 77, true));
    EXPECT_EQ(Now().coins, before.coins);
    EXPECT_EQ(Now().xp, before.xp);
}

TEST_F(Settlement, TheRouteTakesOnlyTheMatchServersKeyAndSettlesItsPlayers) {
    const Core::Json body = {{"matchId", 96}, {"venueId", 2}, {"winnerTeam", 0},
                             {"players", Core::Json::array({Core::Json{{"userId", user}, {"seat", 0}, {"won", true}}})}};
    const Figures before = Now();
    EXPECT_NE(Post("", body), 200);
    EXPECT_NE(Post("wrong-key", body), 200);
    EXPECT_EQ(Now().coins, before.coins);
    EXPECT_EQ(Post("settle-key", body), 200);
    EXPECT_EQ(Post("settle-key", body), 200) << "a repeated report is accepted and changes nothing";
    EXPECT_EQ(Now().coins - before.coins, 250);
}
