// The match server's report of a finished match reaching the back-end double: missions of the
// players' active sets advance, and only a report with the server key counts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"
#include "peers/backend/GameStore.h"
#include "peers/matchserver/HttpBackendDirectory.h"

namespace {

using Peers::MatchServer::HttpBackendDirectory;
using Peers::MatchServer::MatchResultReport;
using Peers::MatchServer::PlayerMatchFacts;

class MatchResultReportTest : public ::testing::Test {
protected:
    Peers::Backend::BackendServer server{[] {
        Peers::Backend::BackendOptions o;
        o.matchServerKey = "key-of-this-run";
        return o;
    }()};
    std::int32_t user = 0;

    void SetUp() override {
        server.Start(0);
        user = server.Store().GuestFor("device-report");
        server.Game().EnsureUser(user);
        // The active set 1: "Win a game" (target 2) and "Bid Hokum twice" (target 3).
        Exec("INSERT INTO user_sets (id, user_id, mission_set_id, created_at, expires_at, status) VALUES (50, ?1, 1,"
             " '2026-01-01T00:00:00Z', '2999-01-01T00:00:00Z', 'Started')");
        Exec("INSERT INTO user_missions (user_set_id, user_id, item_id, progress, status) VALUES (50, ?1, 101, 0, 'Started')");
        Exec("INSERT INTO user_missions (user_set_id, user_id, item_id, progress, status) VALUES (50, ?1, 102, 0, 'Started')");
    }
    void TearDown() override { server.Stop(); }
    void Exec(const char* sql) {
        server.Game().Transaction([&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK);
            sqlite3_bind_int(s, 1, user);
            sqlite3_step(s);
            sqlite3_finalize(s);
        });
    }
    std::vector<std::pair<int, std::string>> Missions() {
        std::vector<std::pair<int, std::string>> out;
        server.Game().Transaction([&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT progress, status FROM user_missions WHERE user_set_id = 50 ORDER BY item_id", -1, &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW)
                out.emplace_back(sqlite3_column_int(s, 0), reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            sqlite3_finalize(s);
        });
        return out;
    }
    MatchResultReport Report(bool won, int hokumBids) const {
        MatchResultReport r;
        r.matchId = 3;
        r.venueId = 1;
        r.winnerTeam = won ? 0 : 1;
        PlayerMatchFacts p;
        p.userId = user;
        p.won = won;
        p.hokumBids = hokumBids;
        r.players.push_back(p);
        return r;
    }
};

TEST_F(MatchResultReportTest, ReportedMatchesAdvanceAndCompleteMissions) {
    HttpBackendDirectory backend(server.BaseUrl(), 5.0, "key-of-this-run");
    backend.ReportMatchResult(Report(true, 2));
    EXPECT_EQ(Missions(), (std::vector<std::pair<int, std::string>>{{1, "Started"}, {2, "Started"}}));
    backend.ReportMatchResult(Report(true, 5));
    // Progress stops at the target, and a mission at its target is completed.
    EXPECT_EQ(Missions(), (std::vector<std::pair<int, std::string>>{{2, "Completed"}, {3, "Completed"}}));
}

TEST_F(MatchResultReportTest, AReportWithoutTheServerKeyChangesNothing) {
    for (const char* key : {"", "another-key"}) {
        SCOPED_TRACE(key);
        HttpBackendDirectory backend(server.BaseUrl(), 5.0, key);
        backend.ReportMatchResult(Report(true, 3));
    }
    EXPECT_EQ(Missions(), (std::vector<std::pair<int, std::string>>{{0, "Started"}, {0, "Started"}}));
    EXPECT_EQ(server.Count("POST", "/match-server/match-result"), 1u);  // the keyless directory sends nothing
}

}  // namespace
