// Whole matches between a scripted client player and three computer seats: the match runner with the
// real server core and TCP transport on loopback, the online match client on the other end. Both
// ends tick on the test's loop (the frame clock paces the engine's steps); real sockets need real
// waiting, so each wait polls in short frames with a bounded total.
#include <gtest/gtest.h>

#include <map>

#include "../TestSupport.h"
#include "ZorvaScriptedPlayer.h"
#include "ai/behaviors/BehaviorTreeConfig.h"
#include "ai/zorva/ZorvaBehaviorTypes.h"
#include "core/Log.h"
#include "online/match/ZorvaClientMatchScope.h"
#include "online/shared/CardSerializer.h"
#include "online/scopes/NetworkClient.h"
#include "online/server/TcpServerTransport.h"
#include "online/transport/TcpClientAdapter.h"
#include "peers/matchserver/match/ZorvaMatchFactory.h"
#include "peers/matchserver/match/ZorvaTreeFile.h"

using namespace Peers::MatchServer;
using namespace Game::Zorva;
using OnlineTest::FastTimers;
using OnlineTest::ScriptedPlayer;
using ServerView = OnlineTest::TableView;
using OnlineTest::ViewOf;
using Multiplayer::Client::ZorvaClientMatchScope;
using NetworkScopes::SignalReader;
using NetworkScopes::SignalWriter;
namespace Ids = Multiplayer::Shared::SignalIds;

namespace {

// Plays matches over loopback TCP. The client's lobby sends JoinId with UserId on entry; the
// server's lobby then builds a match around the sender, or hands the new peer to the match it
// already holds. The fixture owns both ends on one loop, and a scripted player answers the local
// seat's prompts. Results cross a socket, so tests connect and then poll with Wait before
// checking. The server lobby keeps its host calls, the final totals and a view of the game at
// rejoin, against which the client's mirror is compared.
constexpr std::int32_t JoinId = 901;  // test lobby: "seat me, or bring me back"
constexpr std::int32_t UserId = 42;


// The default scope of the test server: it seats a joining user with three computers, or brings a
// user with an unfinished match back into it.
class TestLobby : public NetworkScopes::ServerScope<MatchPeer, ZorvaMatchSignals>, public IMatchHost {
public:
    TestLobby(ZorvaMatchFactory& factory) : ServerScope("TestLobby"), factory_(factory) {}
    std::shared_ptr<IServerMatch> match;
    std::optional<ServerView> snapshotView;
    std::optional<std::array<int, 2>> finalTotals;
    std::vector<std::string> hostCalls;

    // Null both before a match exists and after it has ended, so code that polls while a match may
    // end has to test the result first.
    ZorvaServerMatch* zorva() const { return dynamic_cast<ZorvaServerMatch*>(match.get()); }
    void OnPlayerLeftMatch(std::int32_t, std::int32_t userId) override { hostCalls.push_back("left " + std::to_string(userId)); }
    void OnMatchEnded(std::int32_t matchId) override {
        hostCalls.push_back("ended " + std::to_string(matchId));
        // The totals are copied before the reset because the lobby reaches the game through match;
        // tests read finalTotals after the match is gone.
        if (zorva()) finalTotals = zorva()->game().teamTotalScores();
        match.reset();
    }

protected:
    ZorvaMatchSignals& GetScopeSender() override { return signals_; }
    void RegisterIncomingSignalInvocations(NetworkScopes::ISignalInvocationRegistrar& r) override {
        r.RegisterSignalInvocation(JoinId, {[this](SignalReader& s) { Join(s.ReadInt32()); }, "TestLobby", "Join"});
    }

private:
    void Join(std::int32_t userId) {
        // The peer gets its user before the branch: RejoinPlayer is handed nothing but the peer,
        // and the new match takes the seat's user from it.
        const auto peer = SenderPeer();
        peer->userId = userId;
        peer->user = Multiplayer::Shared::GameUser(userId, "tester", false, 5, 3, 100);
        // The presence of a match alone decides between rejoining and creating. OnMatchEnded
        // clears it, so a join after the end would start a new match.
        if (match) {
            EXPECT_TRUE(match->RejoinPlayer(peer));
            // Taken in the same handler as the rejoin, before the loop can advance the game, so it
            // shows the state at the moment of the rejoin.
            snapshotView = ViewOf(zorva()->game());
            return;
        }
        MatchRequest request;
        request.matchId = 77;
        request.venue.id = 3;
        // A low winning score keeps the match short; the whole-match test expects the higher total
        // to reach this 60.
        request.venue.gameOptionsJson = R"({"winningScore": 60})";
        request.server = server();
        request.seats[0].peer = peer;
        request.seats[0].user = peer->user;
        request.seats[0].isComputer = false;
        // Seats 1 to 3 become Bot1 to Bot3. The tests wait for these names on the client as the
        // sign that the seats have been announced.
        for (int s = 1; s < 4; ++s) {
            request.seats[static_cast<std::size_t>(s)].computerName = "Bot" + std::to_string(s);
            request.seats[static_cast<std::size_t>(s)].computerAvatarId = s;
        }
        match = factory_.CreateMatch(request, *this);
        ASSERT_TRUE(match);
    }

    ZorvaMatchFactory& factory_;
    ZorvaMatchSignals signals_;
};

// The client's lobby: asks to join each time it is entered.
class IJoin {
public:
    virtual ~IJoin() = default;
};
class LobbyClient : public NetworkScopes::ClientScope<IJoin>, public IJoin {
public:
    LobbyClient() : ClientScope("LobbyClient") {}

protected:
    // IJoin declares no operations, so the scope can be its own sender; the join signal is written
    // by hand in OnEnterScope.
    IJoin& GetScopeSender() override { return *this; }
    void RegisterIncomingSignalInvocations(NetworkScopes::SignalInvocationMap&) override {}
    // Sending the join on entry makes a plain reconnect enough to get back into the match, as the
    // cut-connection test does. UserId is an int32, matching the ReadInt32 in the server's
    // handler.
    void OnEnterScope() override {
        auto w = CreateSignal(JoinId);
        w.Write(UserId);
        SendSignal(w);
        ClientScope::OnEnterScope();
    }
};

// Gives the match scope the link its constructor takes, without keeping state: it reports no
// cached venue settings and ignores the rejoin marks.
class NoMatchmaker : public Multiplayer::Client::IClientMatchmakerLink {
public:
    bool TryGetCachedVenueSettingsJson(int, std::string&) const override { return false; }
    void SetLastMatchmakingVenueID(int) override {}
    void MarkAutoRejoinMatch() override {}
    void ClearEnterScopeSceneAction() override {}
};

class MatchRunnerLoopbackTest : public ::testing::Test {
protected:
    MatchRunnerLoopbackTest() : loopScope(loop) {
        ZorvaMatchSettings settings;
        settings.behaviorTree = LoadZorvaTree(std::string(ZORVA_BINARY_DIR) + "/assets/ai/zorva.bt");
        settings.startDelay = 0.f;
        settings.playTimers = FastTimers();
        // The fixed seed gives the game the same starting seed in each test, though socket timing
        // can still differ between runs.
        settings.gameSeed = 2024;
        factory = std::make_unique<ZorvaMatchFactory>(settings);
        transport.BindAddress = "127.0.0.1";
        lobby = transport.RegisterScope(std::make_shared<TestLobby>(*factory), 0);
        // Port 0 lets the system choose a free port, so the tests connect to ListeningPort()
        // instead of a constant.
        EXPECT_TRUE(transport.StartListening(0, 0));
        client.SetAdapter(std::make_unique<NetworkScopes::TcpClientAdapter>());
        client.RegisterScope<LobbyClient>(0);
        // The identifier has to match the one the server uses for its match scope, just as both
        // lobbies are registered under 0.
        match = client.RegisterScope(std::make_shared<ZorvaClientMatchScope>(&matchmaker), 2);
        player = std::make_unique<ScriptedPlayer>(*match);
    }
    // The client is disposed while the server still exists. The match is then released before the
    // members go, because it was given the transport's server and the lobby as its host.
    ~MatchRunnerLoopbackTest() override {
        client.Dispose();
        lobby->match.reset();
    }
    // Assigns into the existing factory object, because TestLobby holds a reference to it and a
    // new object would leave that reference dangling. Call it before connecting: the match is
    // created from these settings when the join arrives.
    void UseTimers(const ZorvaPlayTimers& timers) {
        ZorvaMatchSettings settings = factory->settings();
        settings.playTimers = timers;
        *factory = ZorvaMatchFactory(settings);
    }
    // Returns whether the condition came true in time, so a test asserts the result and a missing
    // event ends in a failure instead of a hang.
    bool Wait(const std::function<bool()>& done, double seconds = TestSupport::kPatience) { return OnlineTest::WaitUntil(loop, done, seconds, 1.0 / 60); }

    // Declared first, so it is built before the scope that takes it and destroyed after the
    // transport and client that run on it.
    Core::Loop loop;
    Core::LoopScope loopScope;
    Core::LogCapture log;
    std::unique_ptr<ZorvaMatchFactory> factory;
    NetworkScopes::TcpServerTransport<MatchPeer> transport;
    std::shared_ptr<TestLobby> lobby;
    NoMatchmaker matchmaker;
    NetworkScopes::NetworkClient client;
    std::shared_ptr<ZorvaClientMatchScope> match;
    std::unique_ptr<ScriptedPlayer> player;
};

}  // namespace

TEST_F(MatchRunnerLoopbackTest, WholeMatchAgainstThreeComputersEndsWithEqualTotals) {
    client.Connect("127.0.0.1", transport.ListeningPort());
    // An active scope does not yet mean named seats: the names come by signal, so the last
    // computer's name is awaited before the seats are read.
    ASSERT_TRUE(Wait([&] { return match->IsActive() && match->Players()[3].name == "Bot3"; }));
    EXPECT_TRUE(match->Players()[0].isLocal());
    EXPECT_EQ(match->Players()[0].name, "tester");

    // Out of turn and for another seat: both ignored, the match goes on.
    const std::size_t before = lobby->zorva()->IgnoredOperations();
    auto raw = [&](std::int32_t id, const std::function<void(SignalWriter&)>& args) {
        SignalWriter w = SignalWriter::CreateWithChannelAndSignalID(match->channel(), id);
        args(w);
        // Sending through the client's provider interface goes past the match scope's own checks,
        // so the server receives moves that the scope would have refused to send.
        static_cast<NetworkScopes::IClientSignalProvider&>(client).SendSignal(w);
    };
    // A double named for seat 1, and a card the seat cannot hold (never dealt), sent out of turn.
    raw(Ids::Double, [](SignalWriter& w) {
        w.Write(std::int32_t{1});
        w.Write(std::int32_t{2});
    });
    raw(Ids::PlayCard, [&](SignalWriter& w) { Multiplayer::Shared::CardSerializer::Serialize(w, Game::Common::Card(Game::Common::CardRank::BlackJoker, Game::Common::CardSuit::Jokers)); });
    // One ignored operation is expected for the Double and one for the PlayCard, hence before + 2,
    // counted from the value read ahead of both.
    ASSERT_TRUE(Wait([&] { return lobby->zorva() && lobby->zorva()->IgnoredOperations() >= before + 2; }));
    EXPECT_TRUE(log.Contains("Ignored Double for seat 1 sent by seat 0"));

    ASSERT_TRUE(Wait([&] { return player->gameEnded; })) << "hands played: " << player->hands;
    EXPECT_EQ(match->state(), ZorvaGameState::GameOver);
    // The client's game end and the host's OnMatchEnded happen on different ends, so the totals
    // are awaited separately before they are compared.
    ASSERT_TRUE(Wait([&] { return lobby->finalTotals.has_value(); }));
    EXPECT_EQ(match->teamTotalScores(), *lobby->finalTotals);
    EXPECT_GE(std::max(match->teamTotalScores()[0], match->teamTotalScores()[1]), 60);
    EXPECT_EQ(match->roundSummaries().size(), static_cast<std::size_t>(player->hands));
    // The exact list also proves that the end was reported once, for match 77, and that no player
    // was reported as having left.
    EXPECT_EQ(lobby->hostCalls, (std::vector<std::string>{"ended 77"}));
    ASSERT_TRUE(Wait([&] { return !match->IsActive(); })) << "the match scope is left after the game";
}

TEST_F(MatchRunnerLoopbackTest, ACutConnectionRejoinsFromTheSnapshotAndPlaysOn) {
    // Holding the script puts the cut at a known point: the reverted view is later expected to
    // show 3 tricks played.
    player->holdAtTrick3 = true;
    std::optional<ServerView> clientView;
    // The view is captured inside the revert callback, since the match plays on and may have moved
    // by the time Wait returns.
    player->onRevert = [&] { clientView = ViewOf(*match); };
    client.Connect("127.0.0.1", transport.ListeningPort());
    ASSERT_TRUE(Wait([&] { return player->holding; }));
    const auto handBefore = match->Players()[0].CardsActuallyInHand();

    client.Disconnect();
    // Both ends must have noticed the cut before the reconnect: the client scope has been left and
    // the server counts no peers, so the new connection is the single one.
    ASSERT_TRUE(Wait([&] { return !match->IsActive() && transport.PeerCount() == 0; }));
    player->holdAtTrick3 = false;
    client.Connect("127.0.0.1", transport.ListeningPort());
    ASSERT_TRUE(Wait([&] { return player->reverts == 1 && clientView && lobby->snapshotView; }));

    const ServerView& server = *lobby->snapshotView;
    EXPECT_EQ(clientView->state, server.state);
    EXPECT_EQ(clientView->trick, server.trick);
    EXPECT_EQ(clientView->tricksPlayed, 3u);
    EXPECT_EQ(clientView->tricksPlayed, server.tricksPlayed);
    EXPECT_EQ(clientView->winningBid, server.winningBid);
    EXPECT_EQ(clientView->winningBidder, server.winningBidder);
    EXPECT_EQ(clientView->trump, server.trump);
    EXPECT_EQ(clientView->totals, server.totals);
    // The hand is compared with the one held before the cut, which shows that the snapshot
    // restored the cards and not just the table.
    EXPECT_EQ(match->Players()[0].CardsActuallyInHand(), handBefore);
    ASSERT_TRUE(Wait([&] { return match->Players()[1].name == "Bot1" && match->Players()[3].name == "Bot3"; }))
        << "the other seats are named again after the rejoin";
    EXPECT_TRUE(match->Players()[0].isLocal());

    ASSERT_TRUE(Wait([&] { return player->gameEnded; }));
    ASSERT_TRUE(Wait([&] { return lobby->finalTotals.has_value(); }));
    EXPECT_EQ(match->teamTotalScores(), *lobby->finalTotals);
}

TEST_F(MatchRunnerLoopbackTest, AnIdleSeatTimesOutIsPlayedForAndComesBack) {
    ZorvaPlayTimers timers = FastTimers();
    timers.autoBidTimer = timers.autoPlayTimer = timers.autoMiscActTimer = 0.2f;
    UseTimers(timers);
    player.reset();  // nobody answers the local seat's prompts
    std::vector<std::string> seen;
    // Declared after seen, so it goes out of scope first; the handlers write to seen, while the
    // match scope belongs to the fixture and outlives the test body.
    Core::SubscriptionBag subs;
    // Subscribing in this callback attaches the handlers once the scope is set up and ahead of the
    // signals that follow.
    match->SetOnInitializedOrReverted([&] {
        subs += match->OnPlayerEnteredTimeout.Subscribe([&](ZorvaPlayer& p) { seen.push_back("entered " + std::to_string(p.seatingIndex)); });
        subs += match->OnPlayerExitedTimeout.Subscribe([&](ZorvaPlayer& p) { seen.push_back("exited " + std::to_string(p.seatingIndex)); });
        subs += match->OnPlayerDidBid.Subscribe([&](ZorvaPlayer& p, ZorvaBidType) { if (p.seatingIndex == 0) seen.push_back("seat 0 bid"); });
    });
    client.Connect("127.0.0.1", transport.ListeningPort());
    ASSERT_TRUE(Wait([&] { return std::find(seen.begin(), seen.end(), "entered 0") != seen.end(); }));
    // In time-out the computer player moves for the seat.
    ASSERT_TRUE(Wait([&] { return std::find(seen.begin(), seen.end(), "seat 0 bid") != seen.end(); }));
    // The signal is written without arguments, so it names no seat; it is built by hand because
    // the scripted player has been destroyed.
    auto w = SignalWriter::CreateWithChannelAndSignalID(match->channel(), Ids::RejoinAfterTimeout);
    static_cast<NetworkScopes::IClientSignalProvider&>(client).SendSignal(w);
    ASSERT_TRUE(Wait([&] { return std::find(seen.begin(), seen.end(), "exited 0") != seen.end(); }));
    // Nobody answers after the rejoin either, so with 0.2 s timers the server may time the seat out
    // again at any moment: the exit the server announced is the evidence, not its state later.
    EXPECT_LT(std::find(seen.begin(), seen.end(), "entered 0"), std::find(seen.begin(), seen.end(), "exited 0"));
}
