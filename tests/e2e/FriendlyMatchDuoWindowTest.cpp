// Two people, two game windows on one display, one friendly match: each window is a process of its
// own (the game's registries are one per process) running the game's screens and driven only by
// mouse and text events (WindowPlayer.cpp). This test runs the back-end double and the match server
// on loopback, starts both players, and cuts the invitee's connection on the server's side in the
// third trick of the first hand; the invitee comes back to a rebuilt table and both play on to the
// game-over popup. What the two tables showed at the end must agree, and the back end must have
// settled the match for both once, by the same outcome. Skips without a display server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DuoFiles.h"
#include "core/NSJson.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/GameStore.h"
#include "peers/backend/Sql.h"
#include "peers/matchserver/HttpBackendDirectory.h"
#include "peers/matchserver/MatchServer.h"
#include "peers/matchserver/match/ZorvaMatchFactory.h"
#include "peers/matchserver/match/ZorvaTreeFile.h"
#include "rules/zorva/ZorvaOptions.h"
#include "rules/zorva/ZorvaTypesJson.h"
#include "support/Patience.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

extern char** environ;

namespace {

using namespace Peers::MatchServer;
namespace fs = std::filesystem;

constexpr std::int32_t FriendlyVenue = 4;
const char* const kServerKey = "duo-e2e-key";

// The match runs twelve times as fast as a venue's own pace (the players' clocks run faster still), and no seat is
// ever timed out (a sanitized build under load can be slow to answer).
Game::Zorva::ZorvaPlayTimers Quick() {
    Game::Zorva::ZorvaPlayTimers t = Game::Zorva::ZorvaPlayTimers::Shared();
    for (float* f : {&t.delayAfterDealingPhase1, &t.delayAfterDealingPhase2, &t.delayAIBid, &t.delayAIPlay, &t.delayEndTrick,
                     &t.postRoundDelay, &t.capotDisplayTimer, &t.projectDisplayTimer, &t.delayQuickRestartHand, &t.postGameOverDelay})
        *f /= 12;
    t.autoBidTimer = t.autoPlayTimer = t.autoMiscActTimer = t.ikkaTimer = t.kickAfterSecondsOfIdle = 1000.f;
    return t;
}

// A child process of the test, killed when the test ends without it having ended.
class Child {
public:
    Child(const std::vector<std::string>& args, const fs::path& log) {
        std::vector<char*> argv;
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // Nothing of this process (the doubles' connections) is the player's to hold.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool started() const { return pid_ > 0; }
    // The exit status once it has ended, else nullopt.
    std::optional<int> Poll() {
        if (exited_) return status_;
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
        exited_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return status_;
    }

private:
    pid_t pid_ = 0;
    bool exited_ = false;
    int status_ = -1;
};

std::string Tail(const fs::path& file, std::size_t chars = 4000) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > chars ? "..." + text.substr(text.size() - chars) : text;
}

struct FriendlyMatchDuo : ::testing::Test {
    static inline std::unique_ptr<TestSupport::WindowTestDisplay> display;
    TestSupport::TempDir dir{"zorva-duo-"};
    std::unique_ptr<Peers::Backend::BackendServer> backend;
    std::unique_ptr<MatchServer> server;

    static void SetUpTestSuite() { display = std::make_unique<TestSupport::WindowTestDisplay>(); }
    static void TearDownTestSuite() { display.reset(); }

    void SetUp() override {
        if (!display->problem.empty()) GTEST_SKIP() << "No display for the window test: " << display->problem;
        Peers::Backend::BackendOptions options;
        options.contentFolder = std::string(ZORVA_BINARY_DIR) + "/content";
        // The double's two stores in memory: on one file their two connections lock each other out
        // when two clients load at once.
        options.matchServerKey = kServerKey;
        backend = std::make_unique<Peers::Backend::BackendServer>(options);
        ASSERT_GT(backend->Start(0), 0);

        // The friendly venue plays a short game at the quick pace; the lobby and the server read the
        // same record.
        Game::Zorva::ZorvaOptions game;
        game.winningScore = 50;
        game.playTimers = Game::Zorva::ZorvaPlayTimersResolver::ToVenueOverrides(Quick());
        backend->Game().Transaction([&](sqlite3* db) {
            auto venue = Peers::Backend::GameStore::GetIn(db, "venue", FriendlyVenue);
            ASSERT_TRUE(venue.has_value());
            (*venue)["gameOptionsJson"] = Game::Zorva::WriteZorvaOptionsJson(game);
            Peers::Backend::Statement up(db, "UPDATE catalog SET json = ?1 WHERE kind = 'venue' AND id = ?2");
            up.Bind(1, venue->dump()).Bind(2, FriendlyVenue);
            up.Step();
        });
        std::vector<API::Contracts::Venue> venues;
        for (const auto& json : backend->Game().List("venue")) venues.push_back(Core::NSJson::FromJson<API::Contracts::Venue>(json));

        ZorvaMatchSettings match;
        match.behaviorTree = LoadZorvaTree(std::string(ZORVA_BINARY_DIR) + "/assets/ai/zorva.bt");
        match.startDelay = 2.f;
        match.gameSeed = 4711;
        MatchServerOptions serverOptions;
        serverOptions.matchmaker.venues = venues;
        serverOptions.backend = std::make_shared<HttpBackendDirectory>(backend->BaseUrl(), 5.0, kServerKey);
        serverOptions.matchFactory = std::make_shared<ZorvaMatchFactory>(match);
        server = std::make_unique<MatchServer>(serverOptions);
        ASSERT_GT(server->Start(0), 0);
    }
    void TearDown() override {
        // The players' logs outlive a failed run, beside its pictures.
        if (HasFailure()) {
            std::error_code ec;
            const fs::path keep = fs::path(ZORVA_BINARY_DIR) / "test" / "pictures";
            fs::create_directories(keep, ec);
            for (const char* log : {"A.log", "B.log"}) fs::copy_file(dir / log, keep / (std::string("duo-") + log), fs::copy_options::overwrite_existing, ec);
            std::ofstream journal(keep / "duo-backend.log");
            for (const auto& e : backend->Journal())
                journal << e.method << ' ' << e.path << ' ' << e.status << '\n';
        }
        if (server) server->Stop();
        if (backend) backend->Stop();
    }

    std::unique_ptr<Child> StartPlayer(const std::string& role) {
        return std::make_unique<Child>(std::vector<std::string>{ZORVA_WINDOW_PLAYER, "--role", role, "--hold", "B", "--dir", dir.Path().string(),
                                                                "--backend", backend->BaseUrl(), "--match-port", std::to_string(server->Port())},
                                       dir / (role + ".log"));
    }
    std::string Logs() { return "\n--- A ---\n" + Tail(dir / "A.log") + "\n--- B ---\n" + Tail(dir / "B.log"); }

    // The server's side of the user's connection goes away.
    void CutConnectionOf(std::int32_t user) {
        server->Run([&] {
            for (auto& peer : server->transport().Peers())
                if (peer->userId && *peer->userId == user) peer->Disconnect();
            return 0;
        });
    }

    struct Settlement {
        std::int64_t match = -1;
        std::int64_t xp = -1;
    };
    std::vector<Settlement> SettlementsOf(std::int32_t user) {
        return backend->Game().Transaction([&](sqlite3* db) {
            std::vector<Settlement> out;
            Peers::Backend::Statement s(db, "SELECT m.match_id, p.xp FROM match_settlements m JOIN profiles p ON p.user_id = m.user_id"
                                            " WHERE m.user_id = ?1");
            s.Bind(1, std::int64_t{user});
            while (s.Step()) out.push_back({s.Int(0), s.Int(1)});
            return out;
        });
    }
};

TEST_F(FriendlyMatchDuo, TwoGuestsBecomeFriendsPlayAFriendlyMatchThroughACutConnectionAndSeeTheSameEnd) {
    // The invitee starts once the leader has loaded: two first loads at once can wait on each
    // other's idle connections to the double longer than a request may take.
    auto a = StartPlayer("A");
    ASSERT_TRUE(a->started()) << "the player program " << ZORVA_WINDOW_PLAYER;
    std::unique_ptr<Child> b;

    std::map<std::string, std::string> results;
    bool cut = false;
    // Each player gives up on any one wait after the patience, on its match after three; the whole run
    // is bounded by a few more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(6 * TestSupport::kPatience);
    while (results.size() < 2) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the run did not end in time" << Logs();
        for (const char* role : {"A", "B"}) {
            if (auto why = Duo::ReadNote(dir.Path(), std::string(role) + ".failed")) FAIL() << "player " << role << ": " << *why << Logs();
            if (!results.count(role))
                if (auto r = Duo::ReadNote(dir.Path(), std::string(role) + ".result")) results[role] = *r;
        }
        if (!b && Duo::ReadNote(dir.Path(), "A.signed-in")) {
            b = StartPlayer("B");
            ASSERT_TRUE(b->started()) << "the player program " << ZORVA_WINDOW_PLAYER;
        }
        for (auto* child : {a.get(), b.get()})
            if (auto status = child ? child->Poll() : std::nullopt; status && *status != 0)
                FAIL() << "a player ended with status " << *status << Logs();
        if (!cut && Duo::ReadNote(dir.Path(), "B.holding")) {
            const auto signedIn = Duo::ReadNote(dir.Path(), "B.signed-in");
            ASSERT_TRUE(signedIn);
            CutConnectionOf(std::stoi(Duo::Field(*signedIn, "id").value_or("0")));
            cut = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (auto* child : {a.get(), b.get()}) {
        std::optional<int> status;
        TestSupport::PollUntil([&] { return (status = child->Poll()).has_value(); });
        ASSERT_EQ(status, 0) << Logs();
    }
    ASSERT_TRUE(cut) << "the invitee never held for the cut" << Logs();

    SCOPED_TRACE("A saw:\n" + results["A"] + "B saw:\n" + results["B"]);
    const auto field = [&](const std::string& role, const char* key) { return std::stoi(Duo::Field(results[role], key).value_or("-1")); };
    // One match, two seats of one side, the same scores and winner on both tables.
    EXPECT_EQ(field("A", "match"), field("B", "match"));
    EXPECT_GE(field("A", "match"), 1);
    EXPECT_EQ(field("A", "seat") % 2, field("B", "seat") % 2) << "the invitee sits as the leader's partner";
    EXPECT_NE(field("A", "seat"), field("B", "seat"));
    for (const char* key : {"team0", "team1", "winner", "hands"}) EXPECT_EQ(field("A", key), field("B", key)) << key << Logs();
    const int winner = field("A", "winner");
    EXPECT_GE(std::max(field("A", "team0"), field("A", "team1")), 50) << "the game ran to the venue's score";
    EXPECT_EQ(field("A", "tables"), 1) << "the leader's table was never rebuilt";
    EXPECT_EQ(field("B", "tables"), 2) << "the invitee came back to one rebuilt table";

    // The back end settled that match for both, once, by the outcome the tables showed: the friendly
    // venue's experience for a win or a loss (a fresh guest starts at 0).
    const bool partnersWon = field("A", "seat") % 2 == winner;
    for (const char* role : {"A", "B"}) {
        const auto signedIn = Duo::ReadNote(dir.Path(), std::string(role) + ".signed-in");
        ASSERT_TRUE(signedIn);
        const auto user = static_cast<std::int32_t>(std::stoi(Duo::Field(*signedIn, "id").value_or("0")));
        std::vector<Settlement> settled;
        TestSupport::PollUntil([&] { return !(settled = SettlementsOf(user)).empty(); });
        ASSERT_EQ(settled.size(), 1u) << role;
        EXPECT_EQ(settled[0].match, field(role, "match")) << role;
        EXPECT_EQ(settled[0].xp, partnersWon ? 40 : 10) << role;
    }
}

}  // namespace
