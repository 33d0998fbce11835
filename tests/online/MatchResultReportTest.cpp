// The match server's reports reaching the back-end double: deeds during a match and the result of a
// finished match advance the missions of the players' active sets, each deed once however often it
// is reported, and only a report with the server key counts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"
#include "peers/backend/GameStore.h"
#include "peers/matchserver/HttpBackendDirectory.h"

namespace {

using Peers::MatchServer::HttpBackendDirectory;
using Peers::MatchServer::MatchDeed;
using Peers::MatchServer::MatchProgressReport;
using Peers::MatchServer::MatchResultReport;
using Peers::MatchServer::MissionAdvance;
using Peers::MatchServer::PlayerMatchFacts;

// Each test gets a back end of its own with one guest user and one started set of two missions. A
// test reports through an HttpBackendDirectory over HTTP and then reads the mission rows straight
// from the store, so it checks what was saved and not only what was answered.
class MatchResultReportTest : public ::testing::Test {
protected:
    // The key is set when the server is built. A directory has to be given the same string for its
    // reports to count.
    Peers::Backend::BackendServer server{[] {
        Peers::Backend::BackendOptions o;
        o.matchServerKey = "key-of-this-run";
        return o;
    }()};
    std::int32_t user = 0;

    void SetUp() override {
        // The server starts before a test body runs, because each test builds its directory from
        // BaseUrl().
        server.Start(0);
        user = server.Store().GuestFor("device-report");
        server.Game().EnsureUser(user);
        // The active set 1: "Win a game" (target 2) and "Bid Hokum twice" (target 3).
        Exec("INSERT INTO user_sets (id, user_id, mission_set_id, created_at, expires_at, status) VALUES (50, ?1, 1,"
             " '2026-01-01T00:00:00Z', '2999-01-01T00:00:00Z', 'Started')");
        // Both missions hang on set 50, the id that the queries below filter by. Their own ids are
        // left to the table, which is why MissionIds() reads them back.
        Exec("INSERT INTO user_missions (user_set_id, user_id, item_id, progress, status) VALUES (50, ?1, 101, 0, 'Started')");
        Exec("INSERT INTO user_missions (user_set_id, user_id, item_id, progress, status) VALUES (50, ?1, 102, 0, 'Started')");
    }
    void TearDown() override { server.Stop(); }
    // Runs one statement with the user's id bound to ?1. The UPDATE statements have no parameter;
    // SQLite then refuses the bind with an error code that is not looked at, and the statement
    // runs all the same.
    void Exec(const char* sql) {
        server.Game().Transaction([&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK);
            sqlite3_bind_int(s, 1, user);
            sqlite3_step(s);
            sqlite3_finalize(s);
        });
    }
    // Progress and status by item: the first pair is the win mission (101), the second the Hokum
    // mission (102). The expected lists rely on that order.
    std::vector<std::pair<int, std::string>> Missions() {
        std::vector<std::pair<int, std::string>> out;
        server.Game().Transaction([&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT progress, status FROM user_missions WHERE user_set_id = 50 ORDER BY item_id", -1, &s, nullptr);
            // The text SQLite returns lasts only until the next step, so it is copied into a
            // string within the loop.
            while (sqlite3_step(s) == SQLITE_ROW)
                out.emplace_back(sqlite3_column_int(s, 0), reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            sqlite3_finalize(s);
        });
        return out;
    }
    // The user-mission ids of the set, by item.
    std::vector<std::int32_t> MissionIds() {
        std::vector<std::int32_t> out;
        server.Game().Transaction([&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT id FROM user_missions WHERE user_set_id = 50 ORDER BY item_id", -1, &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW) out.push_back(sqlite3_column_int(s, 0));
            sqlite3_finalize(s);
        });
        return out;
    }
    // One numbered deed. The key and the match id together identify it, so equal n and matchId
    // give the same deed again.
    MatchProgressReport HokumBid(int n, std::int32_t matchId = 3) const {
        MatchDeed d;
        d.userId = user;
        d.key = "HokumBid:" + std::to_string(n);
        d.hokumBids = 1;
        return MatchProgressReport{matchId, {d}};
    }
    // A result gives only the total of bids, no deed keys. Its default match is the same one
    // HokumBid uses.
    MatchResultReport Report(bool won, int hokumBids, std::int32_t matchId = 3) const {
        MatchResultReport r;
        r.matchId = matchId;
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
    // Match 4 makes this a new result, since a second one for match 3 would add nothing. The win
    // goes from 1 to 2, and the bids from 2 by 5 to the target of 3.
    backend.ReportMatchResult(Report(true, 5, 4));
    // Progress stops at the target, and a mission at its target is completed.
    EXPECT_EQ(Missions(), (std::vector<std::pair<int, std::string>>{{2, "Completed"}, {3, "Completed"}}));
}

TEST_F(MatchResultReportTest, ADeedCountsOnceWhetherReportedDuringTheMatchOrInItsResult) {
    using Progress = std::vector<std::pair<int, std::string>>;
    struct Case {
        const char* name;
        std::vector<int> deeds;     // Hokum bids reported during the match, by number
        int resultBids;             // Hokum bids in the match's result
        int resultCopies;           // how often the result arrives
        Progress expected;
        std::size_t stepsAnswered;  // mission steps the progress reports answered
    };
    // A result with n bids covers deeds 1 to n. In the lost deed case, deed 2 was counted during
    // the match, so a result of 2 adds only deed 1 and progress is 2. In the last case deeds 1 to
    // 3 fill the mission, deed 4 gets no step, and the result adds just the win.
    const std::vector<Case> cases = {
        {"deeds only", {1, 2}, 0, 0, {{0, "Started"}, {2, "Started"}}, 2},
        {"a deed reported twice", {1, 1}, 0, 0, {{0, "Started"}, {1, "Started"}}, 1},
        {"deeds, then the result naming them", {1, 2}, 2, 1, {{1, "Started"}, {2, "Started"}}, 2},
        {"a lost deed counted by the result", {2}, 2, 1, {{1, "Started"}, {2, "Started"}}, 1},
        {"the result twice", {}, 2, 2, {{1, "Started"}, {2, "Started"}}, 0},
        {"deeds to the target, then more", {1, 2, 3, 4}, 4, 1, {{1, "Started"}, {3, "Completed"}}, 3},
    };
    HttpBackendDirectory backend(server.BaseUrl(), 5.0, "key-of-this-run");
    std::int32_t matchId = 100;  // a match of its own for each case
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++matchId;
        // This resets progress but not the record of counted deeds, hence the new match id for
        // each case.
        Exec("UPDATE user_missions SET progress = 0, status = 'Started' WHERE user_set_id = 50");
        const std::int32_t hokumMission = MissionIds().at(1);
        std::size_t steps = 0;
        // Each deed goes in a report of its own, so the second copy in {1, 1} arrives as a
        // separate request and is answered with no step.
        for (int n : c.deeds)
            for (const MissionAdvance& a : backend.ReportMatchProgress(HokumBid(n, matchId))) {
                EXPECT_EQ(a.userId, user);
                EXPECT_EQ(a.userMissionId, hokumMission);
                ++steps;
            }
        for (int i = 0; i < c.resultCopies; ++i) backend.ReportMatchResult(Report(true, c.resultBids, matchId));
        EXPECT_EQ(Missions(), c.expected);
        EXPECT_EQ(steps, c.stepsAnswered);
    }
    // The same deed in another match is another deed.
    EXPECT_EQ(backend.ReportMatchProgress(HokumBid(1, 9)).size(), 0u) << "the mission is complete";
    // The last case left the mission completed. With room for progress again, the answers below
    // depend on which deeds were already counted; the deed of match 9 was, even though it advanced
    // nothing.
    Exec("UPDATE user_missions SET progress = 0, status = 'Started' WHERE user_set_id = 50");
    EXPECT_EQ(backend.ReportMatchProgress(HokumBid(1, 9)).size(), 0u) << "counted already in match 9";
    EXPECT_EQ(backend.ReportMatchProgress(HokumBid(1, 10)).size(), 1u);
    // A deed is one deed, whatever count it names.
    MatchProgressReport inflated = HokumBid(7, 11);
    // The key stays HokumBid:7, so this is still a single new deed.
    inflated.deeds[0].hokumBids = 40;
    EXPECT_EQ(backend.ReportMatchProgress(inflated).size(), 1u);
}

TEST_F(MatchResultReportTest, AReportWithoutTheServerKeyChangesNothing) {
    for (const char* key : {"", "another-key"}) {
        SCOPED_TRACE(key);
        HttpBackendDirectory backend(server.BaseUrl(), 5.0, key);
        backend.ReportMatchResult(Report(true, 3));
        EXPECT_TRUE(backend.ReportMatchProgress(HokumBid(1)).empty());
    }
    EXPECT_EQ(Missions(), (std::vector<std::pair<int, std::string>>{{0, "Started"}, {0, "Started"}}));
    // The keyless directory sends nothing.
    EXPECT_EQ(server.Count("POST", "/match-server/match-result"), 1u);
    // The one request of each kind comes from the turn with the wrong key: it reached the server
    // and changed nothing.
    EXPECT_EQ(server.Count("POST", "/match-server/match-progress"), 1u);
}

}  // namespace
