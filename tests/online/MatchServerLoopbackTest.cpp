// The game client against the loopback match server and the back-end double: real sign-in, real
// tokens, real TCP. Real threads need real waiting: each wait pumps the loop and the HTTP service in
// short frames with a bounded total.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "GameClientFakes.h"
#include "HttpPumpWait.h"
#include "support/Patience.h"
#include "api/client/AuthenticationService.h"
#include "api/client/EngineHttpClientAdapter.h"
#include "core/Log.h"
#include "io/Http.h"
#include "online/client/WebApiAuthentication.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"
#include "peers/backend/GameStore.h"
#include "peers/backend/Sql.h"
#include "peers/matchserver/HttpBackendDirectory.h"
#include "peers/matchserver/MatchServer.h"

using namespace Multiplayer::Client;
using namespace Peers::MatchServer;
using API::Contracts::APIEnvironment;
using Multiplayer::Shared::PlayerOnlineStatus;

namespace {

// A stand-in for the match runner: records what the matchmaker hands over and asks of it.
class StubMatch final : public IServerMatch {
public:
    StubMatch(std::int32_t id, std::int32_t venue) : id_(id), venue_(venue) {}
    std::int32_t matchId() const override { return id_; }
    std::int32_t venueId() const override { return venue_; }
    // Notes the user, with 0 for a peer that has no id, and answers with acceptRejoin. That is
    // false unless a test sets it, so a rejoin is refused by default.
    bool RejoinPlayer(const std::shared_ptr<MatchPeer>& peer) override {
        rejoined.push_back(peer->userId.value_or(0));
        return acceptRejoin;
    }
    void AbandonPlayer(std::int32_t userId) override { abandoned.push_back(userId); }
    // The tests read these inside server->Run, not directly, because the server's calls fill them.
    std::vector<std::int32_t> rejoined, abandoned;
    bool acceptRejoin = false;

private:
    std::int32_t id_, venue_;
};

class StubFactory final : public IMatchFactory {
public:
    // Keeps a copy of the request and a share of the match, so a test can still look at both after
    // the matchmaker has let the match go. requests[i] and matches[i] belong together, as both are
    // pushed under one lock.
    std::shared_ptr<IServerMatch> CreateMatch(const MatchRequest& request, IMatchHost&) override {
        auto m = std::make_shared<StubMatch>(request.matchId, request.venue.id);
        std::lock_guard lock(mutex);
        requests.push_back(request);
        matches.push_back(m);
        return m;
    }
    std::mutex mutex;  // read by the test thread
    std::vector<MatchRequest> requests;
    std::vector<std::shared_ptr<StubMatch>> matches;
};

class TcpGameClient final : public GameClient {
public:
    TcpGameClient(IGameClientAPI& api, IAuthenticationService& auth, std::string version) : GameClient(InternetProtocol::TCP, api, auth, std::move(version)) {
        // Called from this constructor, not left to the base class: during the base constructor a
        // virtual call would not yet reach the override of GetMatchScope below.
        Initialize();
    }
    std::shared_ptr<NetworkScopes::IClientScope> GetMatchScope() override { return nullptr; }
};

// One signed-in user with a client of its own. The order of the members matters: each object
// refers to ones declared above it, and destruction runs upwards from the bottom, so the
// subscriptions go first, then the client, and the provider last.
struct Player {
    std::unique_ptr<API::Client::ClientAPIConfigProvider> provider;
    std::unique_ptr<API::Client::AuthenticationAPI> authApi;
    std::unique_ptr<API::Client::AuthenticationService> service;
    std::unique_ptr<WebApiAuthentication> auth;
    OnlineTest::FakeGameClientAPI facade;
    std::unique_ptr<TcpGameClient> client;
    std::vector<std::uint8_t> disconnects;
    Core::SubscriptionBag subs;
    // Valid only once NewPlayer has created the client.
    ClientMatchmakerScope& mm() { return *client->Matchmaker; }
};

class MatchServerLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start(0);
        // Frames move the manual clock far faster than real time: a long time-out keeps a slow,
        // sanitized back end from timing out.
        adapter = std::make_shared<API::Client::EngineHttpClientAdapter>(*http, 300.0);
        // The adapter is set for the whole class, not for one client, so it outlives a test unless
        // TearDown takes it out again.
        API::Client::APIClient::SetHttpClientAdapter(adapter);
        // Friendships as the back end lists them, to the user of the bearer token.
        backend.AddRoute("GET", "/friends/list", [this](const Peers::Backend::RouteRequest& r) {
            auto user = r.bearer ? backend.Store().UserOfAccessToken(*r.bearer) : std::nullopt;
            if (!user) return Peers::Backend::Answer{401, "{}"};
            Core::Json list = Core::Json::array();
            std::lock_guard lock(friendsMutex);
            // A friendship is stored once, as a pair, and listed to both sides with the other one
            // in the profile. For the pair {7, 9}, user 7 gets id 7009 with profile user 9, and
            // user 9 gets the same id 7009 with profile user 7.
            for (auto [a, b] : friendships) {
                if (a != *user && b != *user) continue;
                list.push_back({{"id", a * 1000 + b}, {"profile", {{"userId", a == *user ? b : a}}}, {"status", "Accepted"},
                                {"isPendingMyAcceptance", false}, {"createdAt", "2024-01-01T00:00:00Z"}});
            }
            return Peers::Backend::Answer{200, list.dump()};
        });
    }
    // Takes things down from the users to what they use: the clients, then the server, the shared
    // adapter, the HTTP service and the back end. The server is null when a test ended before
    // StartServer.
    void TearDown() override {
        players.clear();
        if (server) server->Stop();
        API::Client::APIClient::SetHttpClientAdapter(std::shared_ptr<API::Client::IHttpClient>());
        adapter.reset();
        http.reset();  // closes its kept-alive connections, which the back end would wait out
        backend.Stop();
    }
    // The default of an hour keeps computer players out of the tests that look at the queue; with
    // 0 the table is filled without waiting. The back end has to run already, since its base URL
    // goes into the directory.
    void StartServer(double fillAfterSeconds = 3600) {
        MatchServerOptions options;
        options.matchmaker.venues = DefaultVenues();
        options.matchmaker.fillAfterSeconds = fillAfterSeconds;
        options.backend = std::make_shared<HttpBackendDirectory>(backend.BaseUrl());
        options.matchFactory = factory;
        server = std::make_unique<MatchServer>(options);
        // Start(0) picks a port and returns it. A failed ASSERT leaves only this helper, not the
        // test that called it.
        ASSERT_GT(server->Start(0), 0);
    }
    // Returns whether done came true within the time given. Callers wrap it in ASSERT_TRUE, as the
    // lines after it usually index into what was waited for.
    bool Wait(const std::function<bool()>& done, double seconds = TestSupport::kPatience) { return OnlineTest::WaitPumping(loop, *http, done, seconds); }
    template <class T>
    T Await(Core::Task<T>&& task) {
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to
        // return a T.
        EXPECT_TRUE(Wait([&] { return task.IsCompleted(); }));
        return task.Get();
    }
    // Signs a user in at the back end and builds a client that is not yet connected. StartServer
    // comes first, because the client is given the server's port. The version goes to the game
    // client alone; the back end is told 1.0 in any case, so a player of version 0.9 gets through
    // sign-in and is refused by the match server.
    Player& NewPlayer(const std::string& name, std::string version = "1.0") {
        // The vector holds pointers, so the returned reference, and the one captured in the
        // subscription below, stay valid when more players are added.
        auto& p = *players.emplace_back(std::make_unique<Player>());
        p.provider = std::make_unique<API::Client::ClientAPIConfigProvider>(API::Contracts::App::Zorva, APIEnvironment::Local,
                                                                              std::make_shared<API::Client::MemoryPersistenceHandler>());
        p.provider->SetBaseUrl(backend.BaseUrl());
        p.authApi = std::make_unique<API::Client::AuthenticationAPI>(*p.provider);
        API::Contracts::AppLoginMetadata metadata;
        metadata.appVersionNumber = "1.0";
        metadata.device.uniqueId = "device-" + name;
        p.service = std::make_unique<API::Client::AuthenticationService>(*p.provider, *p.authApi, metadata);
        auto registered = Await(p.service->Register(name + "@example.com", name, "pw-" + name + "-123"));
        // A name that is already registered falls through to a login with the same password.
        // Calling NewPlayer twice with one name therefore gives two clients on one account.
        if (!registered.IsSuccess()) {
            EXPECT_TRUE(Await(p.service->Login("", name, "pw-" + name + "-123")).IsSuccess()) << registered.Error()->message();
        }
        p.auth = std::make_unique<WebApiAuthentication>(*p.service, *p.provider);
        p.client = std::make_unique<TcpGameClient>(p.facade, *p.auth, std::move(version));
        p.client->LocalGameServerAddress.tcpPort = server->Port();
        p.subs += p.client->OnDisconnected.Subscribe([&p](std::uint8_t r) { p.disconnects.push_back(r); });
        return p;
    }
    // For logins that are meant to succeed; tests of a refusal call Connect and watch disconnects
    // instead.
    void Login(Player& p) {
        auto connected = p.client->ConnectAsync(true);
        ASSERT_TRUE(Await(std::move(connected)));
    }
    // Both players must come from NewPlayer, as their ids are read here. The lock is the one the
    // friends route takes while it walks the set.
    void BeFriends(Player& a, Player& b) {
        std::lock_guard lock(friendsMutex);
        friendships.insert({*a.provider->userId(), *b.provider->userId()});
    }
    std::int32_t Id(Player& p) { return *p.provider->userId(); }
    void SetCoins(Player& p, std::int64_t coins) {
        backend.Game().Transaction([&](sqlite3* db) {
            // The UPDATE below changes nothing for a user without a wallet row, so the row is made
            // sure of first, in the same transaction.
            Peers::Backend::GameStore::EnsureUserIn(db, backend.Store(), Id(p));
            Peers::Backend::Statement s(db, "UPDATE wallets SET coins = ?1 WHERE user_id = ?2");
            s.Bind(1, coins).Bind(2, std::int64_t{Id(p)});
            s.Step();
            return 0;
        });
    }

    Core::Loop loop;
    // Declared right after the loop it refers to, so it is gone before the loop is.
    Core::LoopScope scope{loop};
    Core::LogCapture capture;
    std::unique_ptr<Io::CurlHttpService> http = std::make_unique<Io::CurlHttpService>();
    Peers::Backend::BackendServer backend;
    std::shared_ptr<API::Client::EngineHttpClientAdapter> adapter;
    std::shared_ptr<StubFactory> factory = std::make_shared<StubFactory>();
    std::unique_ptr<MatchServer> server;
    std::vector<std::unique_ptr<Player>> players;
    // Destroyed before the back end above, whose friends route uses both this and the set; that
    // works because TearDown has already stopped the back end.
    std::mutex friendsMutex;
    std::set<std::pair<std::int32_t, std::int32_t>> friendships;
};

TEST_F(MatchServerLoopbackTest, LogsInSetsTheServerClockAndMatchmakesAndCancels) {
    StartServer();
    auto& a = NewPlayer("amira");
    Login(a);
    ASSERT_FALSE(a.facade.serverTimes.empty());
    EXPECT_EQ(a.facade.serverTimes.back().kind, Core::DateTimeKind::Local);
    // The difference in ticks between the time the server sent and the local clock now; up to five
    // seconds either way is accepted for the trip.
    const auto skew = a.facade.serverTimes.back().ticks - Core::DateTime::FromLocal(Core::UtcNow()).ticks;
    EXPECT_LT(std::abs(skew), 5 * Core::DateTime::TicksPerSecond);

    std::vector<MatchmakingResult> results;
    a.subs += a.mm().OnMatchmakingResultReceived.Subscribe([&](MatchmakingResult r) { results.push_back(r); });
    // Venue 99 is not among the default ones. The refusal also has to clear isMatchmaking, or the
    // client would believe it was still queued.
    a.mm().StartMatchmaking(99);
    ASSERT_TRUE(Wait([&] { return results.size() == 1; }));
    EXPECT_FALSE(a.mm().isMatchmaking);
    a.mm().StartMatchmaking(1);
    // Sent without waiting for the first answer: one request is queued and the other gets
    // AlreadyMatchmaking, and the queue below holds the player once, not twice.
    a.mm().StartMatchmaking(1);
    ASSERT_TRUE(Wait([&] { return results.size() == 3; }));
    EXPECT_TRUE(a.mm().isMatchmaking);
    // The matchmaker is looked at inside Run, and only the resulting number comes back to the
    // test.
    EXPECT_EQ(server->Run([&] { return server->matchmaker().QueuedPlayers(1); }), 1u);
    a.mm().StopMatchmaking();
    ASSERT_TRUE(Wait([&] { return results.size() == 4; }));
    EXPECT_EQ(results, (std::vector<MatchmakingResult>{MatchmakingResult::VenueDoesNotExist, MatchmakingResult::Success,
                                                       MatchmakingResult::AlreadyMatchmaking, MatchmakingResult::Canceled}));
    EXPECT_EQ(server->Run([&] { return server->matchmaker().QueuedPlayers(1); }), 0u);
}

TEST_F(MatchServerLoopbackTest, AnExpiredTokenIsRefreshedOnceAndTheLoginRepeated) {
    StartServer();
    auto& a = NewPlayer("basil");
    const auto oldToken = a.provider->authToken();
    backend.Store().ExpireAccessTokens();
    // Drops the requests made by the sign-in, so the counts below cover the login alone: one
    // session call with the expired token, one refresh, and one session call with the new token.
    backend.ClearJournal();
    Login(a);
    EXPECT_NE(a.provider->authToken(), oldToken);
    EXPECT_EQ(backend.Count("POST", "/auth/refresh"), 1u);
    EXPECT_EQ(backend.Count("POST", "/match-server/session"), 2u);
    EXPECT_TRUE(a.disconnects.empty());
}

TEST_F(MatchServerLoopbackTest, RefusalsOfVersionCredentialsAndASecondDevice) {
    StartServer();
    auto& old = NewPlayer("carim", "0.9");
    // Connect and not Login, because Login asserts success and this client is to be turned away.
    old.client->Connect();
    ASSERT_TRUE(Wait([&] { return !old.disconnects.empty(); }));
    EXPECT_EQ(old.disconnects.back(), 2);  // IncompatibleVersion

    auto& first = NewPlayer("dana");
    Login(first);
    auto& second = NewPlayer("dana");  // the same account signs in on another device
    Login(second);
    ASSERT_TRUE(Wait([&] { return !first.disconnects.empty(); }));
    EXPECT_EQ(first.disconnects.back(), 5);  // LoginFromAnotherDevice
    EXPECT_TRUE(second.mm().IsActive());
    // Thirty frames of a tenth of a second on the manual clock give a reconnect time to begin, so
    // the check that follows does not merely look too early.
    loop.AdvanceTime(3.0, 0.1);
    EXPECT_FALSE(first.client->IsConnected() || first.client->IsConnecting());  // no automatic reconnect
    // One account, one session: the second login replaced the first instead of adding to it.
    EXPECT_EQ(server->Run([&] { return server->matchmaker().SessionCount(); }), 1u);
}

TEST_F(MatchServerLoopbackTest, InvitationsBuildTheGroupOnlyFromInvitationsThatExist) {
    StartServer();
    auto& a = NewPlayer("emad");
    auto& b = NewPlayer("farah");
    auto& c = NewPlayer("ghada");
    // Only a and b are friends; c is left out for the last part of the test.
    BeFriends(a, b);
    Login(a);
    Login(b);
    Login(c);
    std::vector<std::string> aEvents, bEvents;
    // The comparison is written as a digit, so "result 1InviteSuccessful" means that the result
    // was about b. Comparing text lets one list check kinds, order and values together.
    a.subs += a.mm().OnMatchInviteResultReceived.Subscribe([&](std::int32_t u, InviteResult r) { aEvents.push_back("result " + std::to_string(u == Id(b)) + ToString(r)); });
    a.subs += a.mm().OnMatchInviteDeclinedReceived.Subscribe([&](const std::string& n) { aEvents.push_back("declined " + n); });
    // The digit after the name is the team: "joined farah2" is farah in team 2.
    a.subs += a.mm().OnPlayerJoinedGroup.Subscribe([&](const GameUser& u, TeamPreference t) { aEvents.push_back("joined " + u.userName() + std::to_string(static_cast<int>(t))); });
    int bInvites = 0, cInvites = 0;
    b.subs += b.mm().OnMatchInviteReceived.Subscribe([&](const std::string& n, std::int32_t inviter, std::int32_t, std::int32_t, std::int32_t venue, TeamPreference t) {
        ++bInvites;
        bEvents.push_back("invite " + n + " " + std::to_string(inviter == Id(a)) + " " + std::to_string(venue) + " " + std::to_string(static_cast<int>(t)));
    });
    b.subs += b.mm().OnPlayerJoinedGroup.Subscribe([&](const GameUser& u, TeamPreference t) { bEvents.push_back("joined " + u.userName() + std::to_string(static_cast<int>(t))); });
    c.subs += c.mm().OnMatchInviteReceived.Subscribe([&](const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, TeamPreference) { ++cInvites; });

    // Declined first, then accepted.
    a.mm().SendToServer().InvitePlayer(Id(b), 2, TeamPreference::Team2);
    ASSERT_TRUE(Wait([&] { return bInvites == 1; }));
    b.mm().SendToServer().RejectMatchInvite(Id(a));
    // Two events so far: the result of the invitation and the refusal. Both must be in before the
    // next round, or the order checked below would not be fixed.
    ASSERT_TRUE(Wait([&] { return aEvents.size() == 2; }));
    b.mm().SendToServer().AcceptMatchInvite(Id(a), TeamPreference::Team2);  // the declined invitation is gone
    a.mm().SendToServer().InvitePlayer(Id(b), 2, TeamPreference::Team2);
    ASSERT_TRUE(Wait([&] { return bInvites == 2; }));
    b.mm().SendToServer().AcceptMatchInvite(Id(a), TeamPreference::Team2);
    ASSERT_TRUE(Wait([&] { return aEvents.size() == 4; }));
    // Exactly one "joined" for two acceptances: the one sent after the refusal added nobody to the
    // group.
    EXPECT_EQ(aEvents, (std::vector<std::string>{"result 1InviteSuccessful", "declined farah", "result 1InviteSuccessful", "joined farah2"}));
    ASSERT_TRUE(Wait([&] { return bEvents.size() == 4; }));
    // On joining, b hears of the leader first and then of itself. The leader was given team 1,
    // though the invitations named team 2 for b.
    EXPECT_EQ(bEvents, (std::vector<std::string>{"invite emad 1 2 2", "invite emad 1 2 2", "joined emad1", "joined farah2"}));

    // Nobody acts for someone else: c is no friend of a, and holds no invitation.
    a.mm().SendToServer().InvitePlayer(Id(c), 2, TeamPreference::Team1);
    c.mm().SendToServer().AcceptMatchInvite(Id(a), TeamPreference::Team1);
    a.mm().SendToServer().GetOnlinePlayerCount();  // a round trip: what a sent before is done
    ASSERT_TRUE(Wait([&] { return a.mm().OnlinePlayerCount == 3; }));
    // The same round trip for c, whose acceptance went over another connection; a's round trip
    // says nothing about it.
    c.mm().SendToServer().GetOnlinePlayerCount();
    ASSERT_TRUE(Wait([&] { return c.mm().OnlinePlayerCount == 3; }));
    // Checked only after both round trips, so zero means refused and not merely still on the way.
    EXPECT_EQ(cInvites, 0);
    EXPECT_EQ(aEvents.size(), 4u);
}

TEST_F(MatchServerLoopbackTest, PresenceAndPlayerEventsStayBetweenFriends) {
    StartServer();
    auto& a = NewPlayer("hala");
    auto& b = NewPlayer("imad");
    auto& c = NewPlayer("jana");
    BeFriends(a, b);
    Login(a);
    Login(b);
    Login(c);
    // Three ids are asked for: a friend, a user who is online but no friend, and 999, who is
    // neither friend nor player here.
    a.mm().SendToServer().GetPlayerStatuses({Id(b), Id(c), 999});
    ASSERT_TRUE(Wait([&] { return !a.mm().lastPlayerStatusesReceived.Statuses().empty(); }));
    EXPECT_EQ(a.mm().lastPlayerStatusesReceived.GetPlayerStatus(Id(b)), PlayerOnlineStatus::InMatchmaker);
    EXPECT_EQ(a.mm().lastPlayerStatusesReceived.GetPlayerStatus(Id(c)), PlayerOnlineStatus::Offline);  // not a friend
    // Only b is in the answer. The Offline read for c above is what the collection gives for an id
    // it does not hold, so the server does not even reveal that c was left out.
    EXPECT_EQ(a.mm().lastPlayerStatusesReceived.Statuses().size(), 1u);

    std::vector<RemotePlayerEvent> bGot, cGot;
    b.subs += b.mm().OnVelmioEventReceived.Subscribe([&](RemotePlayerEvent e) { bGot.push_back(e); });
    c.subs += c.mm().OnVelmioEventReceived.Subscribe([&](RemotePlayerEvent e) { cGot.push_back(e); });
    // The event for c goes out before the one for b, on the same connection, so it has had its
    // turn by the time b's arrives.
    a.mm().SendToServer().NotifyVelmioEvent(RemotePlayerEvent::FriendSentGift, Id(c));
    a.mm().SendToServer().NotifyVelmioEvent(RemotePlayerEvent::FriendSentGift, Id(b));
    ASSERT_TRUE(Wait([&] { return bGot.size() == 1; }));
    EXPECT_EQ(bGot[0], RemotePlayerEvent::FriendSentGift);
    // A friend request between a and c: the server reads both friends lists again before relaying.
    BeFriends(a, c);
    a.mm().SendToServer().NotifyVelmioEvent(RemotePlayerEvent::FriendStatusChanged, Id(c));
    ASSERT_TRUE(Wait([&] { return cGot.size() == 1; }));
    // The first event c ever gets is this one, which shows that the earlier gift event was not
    // passed on.
    EXPECT_EQ(cGot[0], RemotePlayerEvent::FriendStatusChanged);
    a.mm().SendToServer().GetPlayerStatuses({Id(c)});
    // The collection still holds the earlier answer, so the wait looks for c's new status and not
    // just for a collection that is not empty.
    ASSERT_TRUE(Wait([&] { return a.mm().lastPlayerStatusesReceived.GetPlayerStatus(Id(c)) == PlayerOnlineStatus::InMatchmaker; }));
}

// The back end's venue 2 costs 200 coins: the matchmaker reads the session for the venue before it
// queues, so a wallet short of the entry is refused, and a repeated request waits for the answer.
TEST_F(MatchServerLoopbackTest, MatchmakingNeedsAWalletThatCoversTheEntry) {
    StartServer();
    auto& a = NewPlayer("lamia");
    Login(a);
    std::vector<MatchmakingResult> results;
    a.subs += a.mm().OnMatchmakingResultReceived.Subscribe([&](MatchmakingResult r) { results.push_back(r); });
    // One coin short of the entry of 200.
    SetCoins(a, 199);
    a.mm().StartMatchmaking(2);
    // Sent while the first check may still be running. Both requests get the result of the wallet
    // check, not AlreadyMatchmaking.
    a.mm().StartMatchmaking(2);
    ASSERT_TRUE(Wait([&] { return results.size() == 2; }));
    EXPECT_EQ(results, (std::vector<MatchmakingResult>{MatchmakingResult::VenueValidationFailed, MatchmakingResult::VenueValidationFailed}));
    EXPECT_EQ(server->Run([&] { return server->matchmaker().QueuedPlayers(2); }), 0u);
    {
        std::lock_guard lock(factory->mutex);
        EXPECT_TRUE(factory->requests.empty());
    }

    // Exactly the entry is enough: the limit is inclusive, so 199 fails and 200 passes.
    SetCoins(a, 200);
    results.clear();
    a.mm().StartMatchmaking(2);
    ASSERT_TRUE(Wait([&] { return results.size() == 1; }));
    EXPECT_EQ(results[0], MatchmakingResult::Success);
}

// A friend who joins the group while the back end reads the entries has the entry read as well.
TEST_F(MatchServerLoopbackTest, AFriendJoiningDuringTheEntryCheckIsCheckedToo) {
    StartServer();
    auto& a = NewPlayer("nadia");
    auto& b = NewPlayer("wafiq");
    auto& c = NewPlayer("rana");
    BeFriends(a, b);
    BeFriends(a, c);
    Login(a);
    Login(b);
    Login(c);
    // c's empty wallet is the reason the check has to fail; the wallets of a and b are left alone.
    SetCoins(c, 0);
    int invites = 0, joined = 0;
    std::vector<MatchmakingResult> results;
    // Both invited players count into one number, so the wait for 2 covers them together.
    for (Player* p : {&b, &c})
        p->subs += p->mm().OnMatchInviteReceived.Subscribe(
            [&](const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, TeamPreference) { ++invites; });
    a.subs += a.mm().OnPlayerJoinedGroup.Subscribe([&](const GameUser&, TeamPreference) { ++joined; });
    a.subs += a.mm().OnMatchmakingResultReceived.Subscribe([&](MatchmakingResult r) { results.push_back(r); });
    a.mm().SendToServer().InvitePlayer(Id(b), 2, TeamPreference::Team1);
    a.mm().SendToServer().InvitePlayer(Id(c), 2, TeamPreference::Team2);
    ASSERT_TRUE(Wait([&] { return invites == 2; }));
    b.mm().SendToServer().AcceptMatchInvite(Id(a), TeamPreference::Team1);
    ASSERT_TRUE(Wait([&] { return joined == 1; }));

    // The logins used this route too, so the count so far is taken as the base and only a rise
    // above it is waited for.
    const auto reads = backend.Count("POST", "/match-server/session");
    // Held before matchmaking starts: the answers cannot come back until c is in the group, which
    // makes the overlap certain and not a matter of timing.
    backend.HoldRoute("POST", "/match-server/session");
    a.mm().StartMatchmaking(2);
    // The count rises when a request arrives, even while its answer is held. From here on the
    // entry check is under way for a and b, with c still outside the group.
    ASSERT_TRUE(Wait([&] { return backend.Count("POST", "/match-server/session") > reads; }));
    c.mm().SendToServer().AcceptMatchInvite(Id(a), TeamPreference::Team2);
    ASSERT_TRUE(Wait([&] { return joined == 2; }));
    // Released only after a has seen c join. Released earlier, the check could end with two
    // members and the test would prove nothing.
    backend.ReleaseRoute("POST", "/match-server/session");
    ASSERT_TRUE(Wait([&] { return !results.empty(); }));
    // One failure for the whole group, though c's entry was not among those first asked for.
    EXPECT_EQ(results, std::vector<MatchmakingResult>{MatchmakingResult::VenueValidationFailed});
    EXPECT_EQ(server->Run([&] { return server->matchmaker().QueuedPlayers(2); }), 0u);
}

TEST_F(MatchServerLoopbackTest, ComputerPlayersFillTheTableAndAnUnfinishedMatchIsOfferedAgain) {
    StartServer(0);
    auto& a = NewPlayer("karim");
    a.facade.venues = DefaultVenues();
    Login(a);
    std::vector<std::string> found;
    a.subs += a.mm().OnMatchFound.Subscribe([&](const std::string& code) { found.push_back(code); });
    a.mm().StartMatchmaking(1);
    ASSERT_TRUE(Wait([&] { return found.size() == 1; }));
    std::shared_ptr<StubMatch> match;
    {
        std::lock_guard lock(factory->mutex);
        // ASSERT, because the lines below index into the list.
        ASSERT_EQ(factory->requests.size(), 1u);
        const auto& seats = factory->requests[0].seats;
        EXPECT_FALSE(seats[0].isComputer);
        EXPECT_EQ(seats[0].user.userId(), Id(a));
        EXPECT_EQ(seats[0].user.userName(), "karim");
        // The user has seat 0, and the three seats left, 1 to 3, go to computer players.
        for (int s = 1; s < 4; ++s) EXPECT_TRUE(seats[static_cast<std::size_t>(s)].isComputer);
        // Holding a share keeps the match readable after the matchmaker has given it up.
        match = factory->matches[0];
    }
    // Outside a match scene the user is asked; declining gives the seat up.
    std::vector<std::int32_t> offers;
    a.subs += a.mm().OnMatchRejoinAvailable.Subscribe([&](const API::Contracts::Venue& v) { offers.push_back(v.id); });
    // With ConnectionLost as the reason the client comes back by itself, and the offer arrives
    // after the new login. A plain Disconnect() counts as the user's own wish and brings no
    // reconnect.
    a.client->Disconnect(NetworkScopes::DisconnectReason::ConnectionLost);
    ASSERT_TRUE(Wait([&] { return offers.size() == 1; }));
    EXPECT_EQ(offers[0], 1);
    a.mm().SendToServer().AbandonMatch();
    // The test waits on the matchmaker's own state here, as it listens for no answer to
    // AbandonMatch.
    ASSERT_TRUE(Wait([&] { return server->Run([&] { return !server->matchmaker().HasUnfinishedMatch(Id(a)); }); }));
    EXPECT_EQ(server->Run([&] { return match->abandoned; }), std::vector<std::int32_t>{Id(a)});

    // In a match the offer is taken at once; a match that cannot take the user back says so.
    a.mm().StartMatchmaking(1);
    ASSERT_TRUE(Wait([&] { return found.size() == 2; }));
    {
        std::lock_guard lock(factory->mutex);
        // The newest match: its lists start empty, so the single entry expected in rejoined comes
        // from this part of the test.
        match = factory->matches.back();
    }
    int failed = 0;
    a.subs += a.mm().OnMatchRejoinFailed.Subscribe([&] { ++failed; });
    // Has to be set before the connection is dropped, since it decides what the client does with
    // the offer when it is back.
    a.mm().EnterScopeSceneAction = ClientMatchmakerScope::ScopeAction::AutoRejoinMatch;
    a.client->Disconnect(NetworkScopes::DisconnectReason::ConnectionLost);
    // The match says no because acceptRejoin was left false.
    ASSERT_TRUE(Wait([&] { return failed == 1; }));
    EXPECT_EQ(server->Run([&] { return match->rejoined; }), std::vector<std::int32_t>{Id(a)});
    // Still the one offer from the first part: this time the user was not asked.
    EXPECT_EQ(offers.size(), 1u);
}

TEST_F(MatchServerLoopbackTest, InvitationResultsWithdrawalsAndALeaderWhoLeaves) {
    StartServer();
    auto& a = NewPlayer("lina");
    auto& b = NewPlayer("majd");
    auto& c = NewPlayer("nour");
    auto& d = NewPlayer("osama");
    BeFriends(a, b);
    BeFriends(a, c);
    BeFriends(a, d);
    Login(a);
    Login(b);
    Login(c);
    std::vector<InviteResult> results;
    a.subs += a.mm().OnMatchInviteResultReceived.Subscribe([&](std::int32_t, InviteResult r) { results.push_back(r); });
    // d has an account and is a friend but never logs in, so the refusal is about being offline
    // and not about friendship.
    a.mm().SendToServer().InvitePlayer(Id(d), 2, TeamPreference::Team2);  // d is not connected
    ASSERT_TRUE(Wait([&] { return results.size() == 1; }));
    EXPECT_EQ(results[0], InviteResult::PlayerOffline);

    // The leader sits in team 1: one more seat there, then that team is full.
    a.mm().SendToServer().InvitePlayer(Id(b), 2, TeamPreference::Team1);
    a.mm().SendToServer().InvitePlayer(Id(c), 2, TeamPreference::Team1);
    ASSERT_TRUE(Wait([&] { return results.size() == 3; }));
    EXPECT_EQ(results[1], InviteResult::InviteSuccessful);
    // b has not answered yet, so an open invitation already takes a seat: a and b's invitation
    // fill the two seats of team 1 and leave none for c.
    EXPECT_EQ(results[2], InviteResult::TeamIsFull);

    std::vector<RemotePlayerEvent> bEvents;
    b.subs += b.mm().OnVelmioEventReceived.Subscribe([&](RemotePlayerEvent e) { bEvents.push_back(e); });
    a.mm().SendToServer().UninvitePlayer(Id(b));
    ASSERT_TRUE(Wait([&] { return bEvents.size() == 1; }));
    EXPECT_EQ(bEvents[0], RemotePlayerEvent::CancelMatchInvite);
    // A withdrawn invitation cannot be accepted any more.
    std::vector<std::string> cLeft;
    int aJoined = 0;
    a.subs += a.mm().OnPlayerJoinedGroup.Subscribe([&](const GameUser&, TeamPreference) { ++aJoined; });
    c.subs += c.mm().OnPlayerLeftGroup.Subscribe([&](const GameUser& u) { cLeft.push_back(u.userName()); });
    // b's client sends the acceptance all the same; it is for the server to know that the
    // invitation is gone.
    b.mm().SendToServer().AcceptMatchInvite(Id(a), TeamPreference::Team1);

    // Being refused for team 1 does not bar c from team 2.
    a.mm().SendToServer().InvitePlayer(Id(c), 2, TeamPreference::Team2);
    ASSERT_TRUE(Wait([&] { return results.size() == 4; }));
    c.mm().SendToServer().AcceptMatchInvite(Id(a), TeamPreference::Team2);
    ASSERT_TRUE(Wait([&] { return aJoined == 1; }));  // only c
    // The leader leaves: the group is over for c as well.
    a.mm().SendToServer().OnLeaveMatchGroup();
    ASSERT_TRUE(Wait([&] { return cLeft.size() == 1; }));
    // c is told once, and the name is the leader's, not its own.
    EXPECT_EQ(cLeft[0], "lina");
    // c, no longer in a group, may matchmake on its own.
    std::vector<MatchmakingResult> cResults;
    c.subs += c.mm().OnMatchmakingResultReceived.Subscribe([&](MatchmakingResult r) { cResults.push_back(r); });
    c.mm().StartMatchmaking(1);
    ASSERT_TRUE(Wait([&] { return cResults.size() == 1; }));
    EXPECT_EQ(cResults[0], MatchmakingResult::Success);
}

TEST_F(MatchServerLoopbackTest, ATokenOfAnotherUserIsRefusedWithoutReconnecting) {
    StartServer();
    auto& a = NewPlayer("rami");
    auto& b = NewPlayer("samir");
    // b's client presents a's token under b's id.
    struct Borrowed final : IAuthenticationService {
        // The account whose id is shown to the server. Its token is not used: authToken gives the
        // other user's.
        IAuthenticationService* own;
        std::string token;
        bool isAuthenticated() const override { return true; }
        std::optional<std::int32_t> userId() const override { return own->userId(); }
        std::optional<std::string> authToken() const override { return token; }
        // A refresh renews the token of own, while authToken goes on giving the stored one, so a
        // repeated login would present the same mismatch.
        Core::Task<bool> RefreshAuthToken() override { return own->RefreshAuthToken(); }
    } borrowed;
    borrowed.own = b.auth.get();
    // A valid token of a signed-in user: what is wrong is only that it does not belong to the id
    // presented with it.
    borrowed.token = *a.provider->authToken();
    // Declared after borrowed, which it refers to, and before the subscription, so the three go
    // away in the right order at the end of the test.
    TcpGameClient thief(b.facade, borrowed, "1.0");
    thief.LocalGameServerAddress.tcpPort = server->Port();
    std::vector<std::uint8_t> reasons;
    auto sub = thief.OnDisconnected.Subscribe([&](std::uint8_t r) { reasons.push_back(r); });
    thief.Connect();
    ASSERT_TRUE(Wait([&] { return !reasons.empty(); }));
    EXPECT_EQ(reasons[0], 3);  // InvalidCredentials
    EXPECT_FALSE(thief.Matchmaker->IsActive());
    loop.AdvanceTime(3.0, 0.1);
    EXPECT_FALSE(thief.IsConnected() || thief.IsConnecting());
}

}  // namespace

namespace {

TEST_F(MatchServerLoopbackTest, ALostConnectionLogsInAgainAndAFriendsPresenceFollowsThePlayer) {
    // No waiting for other players, so that b's matchmaking below leads straight into a match.
    StartServer(0);
    auto& a = NewPlayer("tala");
    auto& b = NewPlayer("umar");
    BeFriends(a, b);
    Login(a);
    Login(b);
    auto statusOfB = [&] {
        // Emptied first, so the wait ends on a fresh answer and not on the one from the last call.
        // It relies on a friend who is offline still being listed in the answer, which the last
        // check of this test needs.
        a.mm().lastPlayerStatusesReceived = Multiplayer::Shared::PlayerStatusCollection();
        a.mm().SendToServer().GetPlayerStatuses({Id(b)});
        EXPECT_TRUE(Wait([&] { return !a.mm().lastPlayerStatusesReceived.Statuses().empty(); }));
        return a.mm().lastPlayerStatusesReceived.GetPlayerStatus(Id(b));
    };
    EXPECT_EQ(statusOfB(), PlayerOnlineStatus::InMatchmaker);

    // The server's side of b's connection goes away: b reconnects and logs in again by itself.
    backend.ClearJournal();
    // The peers are walked inside Run because the server is live. Dropping the connection from its
    // side looks to b like a lost one.
    server->Run([&] {
        for (auto& peer : server->transport().Peers())
            if (peer->userId == Id(b)) peer->Disconnect();
        return 0;
    });
    ASSERT_TRUE(Wait([&] { return !b.disconnects.empty(); }));
    EXPECT_EQ(b.disconnects.back(), 0);  // ConnectionLost
    // Both conditions are needed: the scope is active again, and exactly one new session call was
    // made since the journal was cleared.
    ASSERT_TRUE(Wait([&] { return b.mm().IsActive() && backend.Count("POST", "/match-server/session") == 1; }));

    std::vector<std::string> found;
    b.subs += b.mm().OnMatchFound.Subscribe([&](const std::string& code) { found.push_back(code); });
    b.mm().StartMatchmaking(1);
    ASSERT_TRUE(Wait([&] { return found.size() == 1; }));
    // The same question as before, now with b in a match: the status follows the player without a
    // new login by a.
    EXPECT_EQ(statusOfB(), PlayerOnlineStatus::InGame);

    // A user's own disconnect is not followed by a reconnect; the friend sees b offline.
    b.client->Disconnect();
    // Only a's session is left. Waiting for it makes sure the server has noticed b's leaving
    // before the status is asked for.
    ASSERT_TRUE(Wait([&] { return server->Run([&] { return server->matchmaker().SessionCount(); }) == 1u; }));
    loop.AdvanceTime(3.0, 0.1);
    EXPECT_FALSE(b.client->IsConnected() || b.client->IsConnecting());
    EXPECT_EQ(b.disconnects.back(), 1);  // UserDisconnected
    EXPECT_EQ(statusOfB(), PlayerOnlineStatus::Offline);
}

}  // namespace
