// The back-end double's money and names over loopback HTTP: the entry check the match server reads
// with the session, settlements that never take a wallet below zero, results naming a venue the
// double does not know, the gems of a level reached, and user names with control characters or
// taken by another player.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "core/NSJson.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"
#include "peers/backend/GameStore.h"
#include "peers/backend/Sql.h"

using Peers::Backend::Statement;

namespace {

constexpr const char* Key = "test-match-server-key";
// The seeded venues: 1 is free (a win pays 100 coins), 3 costs 1,000 coins (a loss pays nothing).
constexpr int FreeVenue = 1, CostlyVenue = 3, CostlyVenueCost = 1000;

class BackendMoneyTest : public ::testing::Test {
protected:
    static Peers::Backend::BackendOptions Options() {
        Peers::Backend::BackendOptions o;
        o.matchServerKey = Key;
        return o;
    }
    void SetUp() override {
        client = std::make_unique<httplib::Client>("127.0.0.1", backend.Start(0));
        client->set_read_timeout(60, 0);
    }
    void TearDown() override {
        client.reset();
        backend.Stop();
    }
    struct Guest {
        std::int32_t id = 0;
        std::string token;
    };
    Guest NewGuest(const std::string& device) {
        const Core::Json body = {{"metadata", {{"device", {{"uniqueId", device}}}}}};
        auto res = client->Post("/auth/login-guest", body.dump(), "application/json");
        EXPECT_TRUE(res && res->status == 200);
        if (!res) return {};
        const auto tokens = Core::Json::parse(res->body);
        return {tokens.at("userId").get<std::int32_t>(), tokens.at("accessToken").at("token").get<std::string>()};
    }
    // One number of a user's wallet or profile row (-1 without the row), read or set directly in the store.
    std::int64_t Stored(const char* table, const char* column, std::int32_t user) {
        return backend.Game().Transaction([&](sqlite3* db) {
            Peers::Backend::GameStore::EnsureUserIn(db, backend.Store(), user);
            const std::string sql = std::string("SELECT ") + column + " FROM " + table + " WHERE user_id = ?1";
            Statement s(db, sql.c_str());
            s.Bind(1, std::int64_t{user});
            return s.Step() ? s.Int(0) : std::int64_t{-1};
        });
    }
    void SetStored(const char* table, const char* column, std::int32_t user, std::int64_t value) {
        backend.Game().Transaction([&](sqlite3* db) {
            Peers::Backend::GameStore::EnsureUserIn(db, backend.Store(), user);
            const std::string sql = std::string("UPDATE ") + table + " SET " + column + " = ?1 WHERE user_id = ?2";
            Statement s(db, sql.c_str());
            s.Bind(1, value).Bind(2, std::int64_t{user});
            s.Step();
            return 0;
        });
    }
    std::int64_t Coins(std::int32_t user) { return Stored("wallets", "coins", user); }
    std::int64_t Gems(std::int32_t user) { return Stored("wallets", "gems", user); }
    void SetCoins(std::int32_t user, std::int64_t coins) { SetStored("wallets", "coins", user, coins); }
    void SetXp(std::int32_t user, std::int64_t xp) { SetStored("profiles", "xp", user, xp); }
    int Result(std::int64_t match, std::int64_t venue, std::int32_t user, bool won) {
        const Core::Json body = {{"matchId", match}, {"venueId", venue}, {"winnerTeam", won ? 0 : 1},
                                 {"players", Core::Json::array({{{"userId", user}, {"seat", 0}, {"won", won}}})}};
        auto res = client->Post("/match-server/match-result", {{"X-Match-Server-Key", Key}}, body.dump(), "application/json");
        return res ? res->status : 0;
    }
    Core::Json Session(const Guest& g, const Core::Json& venue) {
        Core::Json body = {{"userId", g.id}, {"accessToken", g.token}};
        if (!venue.is_null()) body["venueId"] = venue;
        auto res = client->Post("/match-server/session", body.dump(), "application/json");
        if (!res) return Core::Json();
        return Core::Json{{"http", res->status}, {"answer", res->status == 200 ? Core::Json::parse(res->body) : Core::Json()}};
    }

    int Post(const std::string& path, const std::string& body, const std::string& token = {}) {
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        auto res = client->Post(path, headers, body, "application/json");
        return res ? res->status : 0;
    }

    Peers::Backend::BackendServer backend{Options()};
    std::unique_ptr<httplib::Client> client;
};

// Three lost matches at a venue that costs the whole wallet: the first takes it to zero, the others
// find nothing more to take; a later win pays its reward from zero.
TEST_F(BackendMoneyTest, SettlementsNeverTakeAWalletBelowZero) {
    const auto g = NewGuest("settle-device");
    ASSERT_EQ(Coins(g.id), CostlyVenueCost);
    for (int match = 1; match <= 3; ++match) {
        ASSERT_EQ(Result(match, CostlyVenue, g.id, false), 200);
        EXPECT_EQ(Coins(g.id), 0) << "after match " << match;
    }
    ASSERT_EQ(Result(4, FreeVenue, g.id, true), 200);
    EXPECT_EQ(Coins(g.id), 100);
}

// A result naming a venue the double does not know settles no one and spends no settlement: the same
// match reported again with its venue is settled.
TEST_F(BackendMoneyTest, AResultNamingAnUnknownVenueIsRefusedAndKeepsTheSettlement) {
    const auto g = NewGuest("venue-device");
    const auto before = Coins(g.id);
    EXPECT_EQ(Result(7, 99, g.id, true), 400);
    EXPECT_EQ(Coins(g.id), before);
    ASSERT_EQ(Result(7, FreeVenue, g.id, true), 200);
    EXPECT_EQ(Coins(g.id), before + 100);
    ASSERT_EQ(Result(7, FreeVenue, g.id, true), 200);
    EXPECT_EQ(Coins(g.id), before + 100) << "settled once";
}

// The session read for a venue says whether the wallet covers its entry, for the token of the login
// the match server holds even after that token expired.
TEST_F(BackendMoneyTest, TheSessionReadForAVenueAnswersItsEntry) {
    const auto g = NewGuest("entry-device");
    const struct {
        std::int64_t coins;
        Core::Json venue;
        const char* entry;  // null: no entry in the answer
    } cases[] = {{CostlyVenueCost, FreeVenue, "Affordable"},        {CostlyVenueCost, CostlyVenue, "Affordable"},
                 {CostlyVenueCost - 1, CostlyVenue, "InsufficientBalance"}, {0, FreeVenue, "Affordable"},
                 {CostlyVenueCost, 99, "UnknownVenue"},             {CostlyVenueCost, Core::Json(), nullptr}};
    for (const auto& c : cases) {
        SetCoins(g.id, c.coins);
        const auto s = Session(g, c.venue);
        ASSERT_EQ(s.value("http", 0), 200) << c.venue;
        EXPECT_EQ(s["answer"].value("status", std::string()), "Valid") << c.venue;
        if (c.entry) EXPECT_EQ(s["answer"].value("entry", std::string()), c.entry) << c.coins << " " << c.venue;
        else EXPECT_FALSE(s["answer"].contains("entry"));
    }
    EXPECT_EQ(Session(g, "3").value("http", 0), 400);
    const Guest stranger{g.id + 1000, g.token};
    EXPECT_EQ(Session(stranger, CostlyVenue)["answer"], (Core::Json{{"status", "Invalid"}}));

    SetCoins(g.id, CostlyVenueCost);
    backend.Store().ExpireAccessTokens();
    const auto expired = Session(g, CostlyVenue)["answer"];
    EXPECT_EQ(expired.value("status", std::string()), "Expired");
    EXPECT_EQ(expired.value("entry", std::string()), "Affordable");
}

// A level's gems are paid by the match that reaches it, never again by a later match that starts on
// its threshold: a win gives 40 experience and a loss 10, level 2 starts at 100 and level 3 at 250,
// each worth 2 gems.
TEST_F(BackendMoneyTest, ALevelsGemsArePaidOnlyByTheMatchThatReachesIt) {
    const auto g = NewGuest("level-device");
    const struct {
        std::int64_t xp;
        bool won;
        std::int64_t gemsGained;
    } cases[] = {{60, true, 2}, {100, true, 0}, {90, false, 2}, {100, false, 0}, {230, true, 2}, {250, true, 0}, {140, true, 0}};
    std::int64_t match = 100;
    for (const auto& c : cases) {
        SetXp(g.id, c.xp);
        const auto before = Gems(g.id);
        ASSERT_EQ(Result(++match, FreeVenue, g.id, c.won), 200);
        EXPECT_EQ(Gems(g.id) - before, c.gemsGained) << "from " << c.xp << (c.won ? " with a win" : " with a loss");
    }
}

// A paid rename to a name another player holds is refused and spends nothing.
TEST_F(BackendMoneyTest, ARenameToATakenNameSpendsNothing) {
    ASSERT_EQ(Post("/auth/register-email", R"({"email":"holder@example.com","password":"secret-1","username":"Gwendolyn"})"), 200);
    const auto g = NewGuest("taken-name-device");
    const auto gems = Gems(g.id);
    EXPECT_NE(Post("/wallet/spend/change-username", R"({"newUsername":"Gwendolyn"})", g.token), 200);
    EXPECT_EQ(Gems(g.id), gems);
    EXPECT_EQ(Post("/wallet/spend/change-username", R"({"newUsername":"Gwendolyn2"})", g.token), 200);
    EXPECT_EQ(Gems(g.id), gems - 10);
}

// "IdorAlice\u0000evil" would show as "IdorAlice": a name with a control character is refused
// wherever a name is chosen, and nothing is spent or created for it.
TEST_F(BackendMoneyTest, NamesWithControlCharactersAreRefused) {
    const std::string account = R"({"email":"alice@example.com","password":"secret-1","username":)";
    for (const char* name : {R"("IdorAlice\u0000evil")", R"("Idor\tAlice")", R"("IdorAlice\u001b")", R"("Idor\u0085Alice")"}) {
        EXPECT_EQ(Post("/auth/register-email", account + name + "}"), 400) << name;
        const auto g = NewGuest(std::string("rename-") + name);
        const auto coins = Coins(g.id);
        EXPECT_EQ(Post("/wallet/spend/change-username", std::string(R"({"newUsername":)") + name + "}", g.token), 400) << name;
        EXPECT_EQ(Coins(g.id), coins);
        EXPECT_EQ(Post("/auth/upgrade", account + name + "}", g.token), 400) << name;
    }
    EXPECT_EQ(Post("/auth/register-email", account + R"("IdorAlice")" + "}"), 200);
}

}  // namespace
