// The back-end double's money and names over loopback HTTP: the entry check the match server reads
// with the session, settlements that never take a wallet below zero, results naming a venue the
// double does not know, and user names with control characters.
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
    std::int64_t Coins(std::int32_t user) {
        return backend.Game().Transaction([&](sqlite3* db) {
            Peers::Backend::GameStore::EnsureUserIn(db, backend.Store(), user);
            Statement s(db, "SELECT coins FROM wallets WHERE user_id = ?1");
            s.Bind(1, std::int64_t{user});
            return s.Step() ? s.Int(0) : std::int64_t{-1};
        });
    }
    void SetCoins(std::int32_t user, std::int64_t coins) {
        backend.Game().Transaction([&](sqlite3* db) {
            Peers::Backend::GameStore::EnsureUserIn(db, backend.Store(), user);
            Statement s(db, "UPDATE wallets SET coins = ?1 WHERE user_id = ?2");
            s.Bind(1, coins).Bind(2, std::int64_t{user});
            s.Step();
            return 0;
        });
    }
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
