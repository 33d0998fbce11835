// The game client, its login and its matchmaker scope against a scripted transport, scripted web-API
// stand-ins and the manual clock.
#include <gtest/gtest.h>

#include "GameClientFakes.h"
#include "core/Format.h"
#include "core/Log.h"
#include "online/shared/SignalIds.h"

using namespace Multiplayer::Client;
using namespace OnlineTest;
using API::Contracts::APIEnvironment;
using NetworkScopes::SignalWriter;
namespace Ids = Multiplayer::Shared::SignalIds;

namespace {

// The lowest two 16-bit values, used as the channels the scripted server assigns to the login and
// matchmaker scopes.
constexpr std::int16_t LoginChannel = -32768;
constexpr std::int16_t MatchmakerChannel = -32767;

// Builds the hex form used both to deliver a message and to compare with log.sent, so one helper
// describes both directions. The channel and signal id come first, then whatever args writes;
// without args the message ends after the id.
std::string Signal(std::int16_t channel, std::int32_t id, const std::function<void(SignalWriter&)>& args = {}) {
    auto w = SignalWriter::CreateWithChannelAndSignalID(channel, id);
    if (args) args(w);
    return Hex(w.Data());
}
// Unlike Signal, writes no signal id: the fields follow the channel directly.
std::string System(std::int16_t channel, const std::function<void(SignalWriter&)>& fields) {
    auto w = SignalWriter::CreateWithChannel(channel);
    fields(w);
    return Hex(w.Data());
}
// The parameter types matter, because they select how wide each value is written: two bytes for
// the channel, one for the scope.
std::string EnterScope(std::int16_t channel, std::uint8_t scope) {
    return System(90, [&](SignalWriter& w) { w.Write(channel); w.Write(scope); });
}
// The order is the channel being left, the channel being entered, then the scope entered.
std::string SwitchScope(std::int16_t from, std::int16_t to, std::uint8_t scope) {
    return System(92, [&](SignalWriter& w) { w.Write(from); w.Write(to); w.Write(scope); });
}
std::string DisconnectMessage(std::uint8_t reason) {
    return System(93, [&](SignalWriter& w) { w.Write(reason); });
}
// The "1.0" has to match the version that ScriptedGameClient passes to GameClient, or every login
// comparison fails.
std::string Authenticate(std::int32_t user, const std::string& token) {
    return Signal(LoginChannel, Ids::Authenticate, [&](SignalWriter& w) { w.Write(user); w.Write(token); w.Write(std::string("1.0")); });
}

API::Contracts::Venue MakeVenue(std::int32_t id) {
    API::Contracts::Venue v;
    v.id = id;
    v.active = true;
    return v;
}

class GameClientTest : public ::testing::Test {
protected:
    // Installs the fixture's loop for the length of the test, before any client exists.
    GameClientTest() : scope(loop) {}
    // Replaces an existing client. Tests call it themselves when they need the client before it
    // connects.
    void Make() { client = std::make_unique<ScriptedGameClient>(api, auth, log); }
    // Connected, logged in (the server switched to the matchmaker).
    void ConnectToMatchmaker() {
        // Keeps an existing client, so a test can subscribe or set state first, or call this again
        // after a Drop to enter the scopes anew with the same objects.
        if (!client) Make();
        client->Connect();
        client->fake()->Open();
        client->fake()->Deliver(EnterScope(LoginChannel, 0));
        client->fake()->Deliver(SwitchScope(LoginChannel, MatchmakerChannel, 1));
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(client->Matchmaker->IsActive());
        // Drops the login from the record, so tests compare log.sent with just the signals they
        // cause. The connects and disconnects stay counted.
        log.sent.clear();
    }
    void Deliver(const std::string& hex) { client->fake()->Deliver(hex); }
    ClientMatchmakerScope& mm() { return *client->Matchmaker; }

    // The order of these members is also their lifetime: the loop outlives the scope that refers
    // to it, and the client, declared last, is destroyed before the log, api and credentials it
    // was given.
    Core::Loop loop;
    Core::LoopScope scope;
    Core::LogCapture capture;
    FakeAdapter::Log log;
    FakeGameClientAPI api;
    FakeAuthentication auth;
    std::unique_ptr<ScriptedGameClient> client;
};

// ---- addresses and connecting

TEST_F(GameClientTest, LocalEnvironmentsUseTheFixedPortsWithoutAskingTheWebApi) {
    Make();
    client->Connect();
    // The fixture's client uses TCP, which gets port 7988; the UDP client below gets 7989.
    EXPECT_EQ(log.connects, std::vector<std::string>{"127.0.0.1:7988"});
    EXPECT_FALSE(client->HasGameServerAddress());
    EXPECT_EQ(api.addressFetches, 0);

    api.env = APIEnvironment::LocalHosted;
    api.url = "http://10.1.2.3:6502/api";
    // A log of its own keeps this client's connects apart from those of the first one.
    FakeAdapter::Log udpLog;
    ScriptedGameClient udp(api, auth, udpLog, InternetProtocol::UDP);
    udp.Connect();
    EXPECT_EQ(udpLog.connects, std::vector<std::string>{"10.1.2.3:7989"});
}

TEST_F(GameClientTest, HostedEnvironmentsConnectToTheWebApisAddressAndFailWithoutOne) {
    api.env = APIEnvironment::Staging;
    Make();
    // Without an address the task ends in an exception rather than with false, and the transport
    // is never asked to connect.
    auto none = client->ConnectAsync(false);
    EXPECT_TRUE(none.IsFaulted());
    EXPECT_TRUE(log.connects.empty());
    // The TCP client picks the first of the two ports, 9001.
    api.address = API::Contracts::GameServerAddress{"10.0.0.9", 9001, 9002};
    auto ok = client->ConnectAsync(false);
    // False means not waiting for the matchmaker, so the task is complete although the transport
    // has not even opened.
    ASSERT_TRUE(ok.IsCompleted());
    EXPECT_TRUE(ok.Get());
    EXPECT_EQ(log.connects, std::vector<std::string>{"10.0.0.9:9001"});
}

TEST_F(GameClientTest, WaitingForTheMatchmakerEndsAtLoginOrAfterTenSeconds) {
    Make();
    auto waiting = client->ConnectAsync(true);
    client->fake()->Open();
    client->fake()->Deliver(EnterScope(LoginChannel, 0));
    // Being in the login scope is not enough: the wait goes on until the server switches to the
    // matchmaker.
    loop.AdvanceTime(0.5);
    EXPECT_FALSE(waiting.IsCompleted());
    Deliver(SwitchScope(LoginChannel, MatchmakerChannel, 1));
    // The loop gets a little time before the check, since the waiting task needs it to run in
    // order to notice the switch.
    loop.AdvanceTime(0.05);
    ASSERT_TRUE(waiting.IsCompleted());
    EXPECT_TRUE(waiting.Get());
    // Already logged in: true again, with no second login.
    log.sent.clear();
    auto again = client->ConnectAsync(true);
    loop.AdvanceTime(0.05);
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_TRUE(again.Get());
    EXPECT_TRUE(log.sent.empty());
    // Still the first connect: asking again while logged in does not open a second connection.
    EXPECT_EQ(log.connects.size(), 1u);
}

TEST_F(GameClientTest, AServerThatNeverEntersTheMatchmakerTimesOut) {
    Make();
    auto waiting = client->ConnectAsync(true);
    client->fake()->Open();
    client->fake()->Deliver(EnterScope(LoginChannel, 0));
    // The two steps bracket the ten-second limit, 9.9 s before it and 10.2 s after it, so rounding
    // in the summed 0.1 s frames cannot decide the outcome.
    loop.AdvanceTime(9.9, 0.1);
    EXPECT_FALSE(waiting.IsCompleted());
    loop.AdvanceTime(0.3, 0.1);
    ASSERT_TRUE(waiting.IsCompleted());
    // A timeout is an ordinary false, unlike the missing address, which faults the task.
    EXPECT_FALSE(waiting.Get());
    EXPECT_TRUE(capture.Contains("Timed out waiting for authentication."));
}

// ---- login

TEST_F(GameClientTest, EveryEntryOfTheLoginScopeLogsInAndTheServerClockIsKept) {
    Make();
    client->Connect();
    client->fake()->Open();
    Deliver(EnterScope(LoginChannel, 0));
    EXPECT_EQ(log.sent, std::vector<std::string>{Authenticate(42, "token-1")});

    const auto when = NetworkScopes::DateTime::FromUtc(Core::UtcNow());
    // Delivered twice to show that each notice is passed on, even one with an unchanged time.
    for (int i = 0; i < 2; ++i) Deliver(Signal(LoginChannel, Ids::SetServerTime, [&](SignalWriter& w) { w.Write(when); }));
    ASSERT_EQ(api.serverTimes.size(), 2u);
    EXPECT_EQ(api.serverTimes.back().ticks, when.ticks);
    // The kind is checked besides the ticks, because a time that lost its UTC mark would have
    // equal ticks and still mean another moment.
    EXPECT_EQ(api.serverTimes.back().kind, Core::DateTimeKind::Utc);

    // Nobody signed in: nothing is sent.
    auth.signedIn = false;
    // Ends the first connection, so that the next Connect leads to a fresh entry of the login
    // scope. The log is cleared in between to leave only what that entry sends.
    client->fake()->Drop();
    log.sent.clear();
    client->Connect();
    client->fake()->Open();
    Deliver(EnterScope(LoginChannel, 0));
    EXPECT_TRUE(log.sent.empty());
}

TEST_F(GameClientTest, TwoExpiredTokenNoticesShareOneRefreshAndLogInTwiceWithTheNewToken) {
    Make();
    client->Connect();
    client->fake()->Open();
    Deliver(EnterScope(LoginChannel, 0));
    log.sent.clear();
    Deliver(Signal(LoginChannel, Ids::AuthenticationTokenExpired));
    // Arrives before the first refresh has finished, so it joins that refresh instead of starting
    // another.
    Deliver(Signal(LoginChannel, Ids::AuthenticationTokenExpired));
    EXPECT_EQ(auth.refreshCalls, 1);
    EXPECT_TRUE(log.sent.empty());
    auth.Finish(true);
    // The suspended logins may need a frame to continue after Finish.
    loop.Tick(0.016);
    // Each notice has its own waiting login, hence two signals, and both carry token-2 because
    // Finish stores the token before it completes them.
    EXPECT_EQ(log.sent, (std::vector<std::string>{Authenticate(42, "token-2"), Authenticate(42, "token-2")}));

    // A failed refresh sends nothing more.
    log.sent.clear();
    Deliver(Signal(LoginChannel, Ids::AuthenticationTokenExpired));
    // The earlier Finish emptied the waiters, so this ends a new refresh; the held token stays
    // token-2.
    auth.Finish(false);
    loop.Tick(0.016);
    EXPECT_TRUE(log.sent.empty());
}

// ---- reconnecting by disconnect reason

TEST_F(GameClientTest, ServerRefusalsReconnectAfterTwoSecondsOnlyForTheReasonsThatAllowIt) {
    // Reason 4 is not in the table: it goes through a token refresh first and has its own test
    // below.
    struct Case {
        std::uint8_t reason;
        bool reconnects;
    };
    const Case cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {5, false}, {6, true}, {255, true}};
    for (const auto& c : cases) {
        // Names the failing reason in the output. The cast is needed since a uint8_t would print
        // as a character.
        SCOPED_TRACE(static_cast<int>(c.reason));
        // Assigned in place, so references to the log stay valid. The client is made anew for each
        // reason, so nothing scheduled for one reason can connect during the next.
        log = {};
        client.reset();
        Make();
        client->Connect();
        client->fake()->Open();
        // The message only announces the reason; the Drop after it is what ends the connection.
        Deliver(DisconnectMessage(c.reason));
        client->fake()->Drop();
        loop.AdvanceTime(1.9, 0.1);
        // The one connect is the test's own. The checks at 1.9 s and 2.2 s bracket the two-second
        // delay.
        EXPECT_EQ(log.connects.size(), 1u);
        loop.AdvanceTime(0.3, 0.1);
        EXPECT_EQ(log.connects.size(), c.reconnects ? 2u : 1u);
    }
    // The capture gathers the lines of all passes, so one check after the loop is enough.
    EXPECT_TRUE(capture.Contains("disconnected. reason LoginFromAnotherDevice"));
}

TEST_F(GameClientTest, AnExpiredTokenRefusalRefreshesBeforeReconnecting) {
    Make();
    client->Connect();
    client->fake()->Open();
    Deliver(EnterScope(LoginChannel, 0));
    Deliver(DisconnectMessage(4));
    client->fake()->Drop();
    // The refresh starts with the drop, before any reconnect delay has run.
    EXPECT_EQ(auth.refreshCalls, 1);
    // Longer than the two-second delay, so a reconnect that did not wait for the refresh would
    // show up here.
    loop.AdvanceTime(3.0, 0.1);
    EXPECT_EQ(log.connects.size(), 1u);  // no reconnect with the refused token
    auth.Finish(true);
    // The two seconds count from the end of the refresh: nothing at 1.9 s after Finish, a connect
    // by 2.2 s.
    loop.AdvanceTime(1.9, 0.1);
    EXPECT_EQ(log.connects.size(), 1u);
    loop.AdvanceTime(0.3, 0.1);
    ASSERT_EQ(log.connects.size(), 2u);
    log.sent.clear();
    client->fake()->Open();
    Deliver(EnterScope(LoginChannel, 0));
    // The new connection logs in with the refreshed token, not the refused one.
    EXPECT_EQ(log.sent, std::vector<std::string>{Authenticate(42, "token-2")});

    // A refresh that fails ends the reconnecting.
    Deliver(DisconnectMessage(4));
    client->fake()->Drop();
    auth.Finish(false);
    // Well past the delay, and the count stays at the two connects made so far.
    loop.AdvanceTime(5.0, 0.1);
    EXPECT_EQ(log.connects.size(), 2u);
}

TEST_F(GameClientTest, ATerminatingServerIsLeftOnlyWhenTheAddressMoved) {
    api.env = APIEnvironment::Production;
    // Has to be set before connecting, as a hosted environment takes its address from the web API.
    // That is the first fetch.
    api.address = API::Contracts::GameServerAddress{"10.0.0.1", 7000, 7001};
    ConnectToMatchmaker();
    Deliver(Signal(MatchmakerChannel, Ids::GameServerTerminating));
    EXPECT_TRUE(mm().isGameServerTerminating);
    // An unforced fetch would have returned the cached address and left the count at 1. The answer
    // is the same address, so the client stays connected.
    EXPECT_EQ(api.addressFetches, 2);  // forced
    EXPECT_EQ(log.disconnects, 0);

    api.address = API::Contracts::GameServerAddress{"10.0.0.2", 7100, 7101};
    // Now the forced fetch returns another address, and the client disconnects by itself.
    Deliver(Signal(MatchmakerChannel, Ids::GameServerTerminating));
    EXPECT_EQ(log.disconnects, 1);
    // The test plays the transport's report that the connection closed; the reconnect delay runs
    // from there.
    client->fake()->Drop();
    loop.AdvanceTime(2.2, 0.1);
    EXPECT_EQ(log.connects.back(), "10.0.0.2:7100");  // not the terminating server again
}

// ---- matchmaking

TEST_F(GameClientTest, MatchmakingIsRememberedUntilTheScopeIsActive) {
    Make();
    int requests = 0;
    auto sub = client->Matchmaker->OnMatchmakingRequestSent.Subscribe([&] { ++requests; });
    // The scope is not active yet, so venue 12 is only stored: no event, no signal.
    mm().StartMatchmaking(12);
    EXPECT_EQ(requests, 0);
    EXPECT_TRUE(log.sent.empty());
    ConnectToMatchmaker();
    // Sends the stored venue 12. The count of 1 afterwards also shows that entering the scope had
    // raised no request by itself.
    mm().StartRematchmaking();
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(log.sent, std::vector<std::string>{Signal(MatchmakerChannel, Ids::StartMatchmaking, [](SignalWriter& w) { w.Write(std::int32_t{12}); })});

    // With no stored venue a rematch does nothing at all, so the count stays at 1.
    mm().LastMatchmakingVenueID.reset();
    mm().StartRematchmaking();
    EXPECT_EQ(requests, 1);

    // Starts from the rejoin mark to show that stopping overrides it: a user who stops is taken to
    // the menu and not back into a match.
    mm().EnterScopeSceneAction = ClientMatchmakerScope::ScopeAction::AutoRejoinMatch;
    log.sent.clear();
    mm().StopMatchmaking();
    EXPECT_EQ(mm().EnterScopeSceneAction, ClientMatchmakerScope::ScopeAction::ShowMainMenuScene);
    EXPECT_EQ(log.sent, std::vector<std::string>{Signal(MatchmakerChannel, Ids::StopMatchmaking)});
}

TEST_F(GameClientTest, MatchmakingResultsSetTheFlagBeforeTheEvent) {
    ConnectToMatchmaker();
    std::vector<std::pair<MatchmakingResult, bool>> seen;
    // Reads the flag inside the handler, so the pairs record what a subscriber sees at the moment
    // of the event.
    auto sub = mm().OnMatchmakingResultReceived.Subscribe([&](MatchmakingResult r) { seen.emplace_back(r, mm().isMatchmaking); });
    // The results leave the flag true, false, true, false in turn, so each one must set it itself;
    // a value left over from the result before would be wrong.
    for (std::uint8_t r : {1, 7, 0, 10})
        Deliver(Signal(MatchmakerChannel, Ids::OnMatchmakingResult, [&](SignalWriter& w) { w.Write(r); }));
    EXPECT_EQ(seen, (std::vector<std::pair<MatchmakingResult, bool>>{{MatchmakingResult::AlreadyMatchmaking, true},
                                                                     {MatchmakingResult::Canceled, false},
                                                                     {MatchmakingResult::Success, true},
                                                                     {MatchmakingResult::UnknownError, false}}));
    // The next entry starts from scratch.
    Deliver(Signal(MatchmakerChannel, Ids::OnMatchmakingResult, [](SignalWriter& w) { w.Write(std::uint8_t{0}); }));
    // The Success just delivered left the flag true, so finding it false after the next entry
    // proves that entering resets it.
    client->fake()->Drop();
    ConnectToMatchmaker();
    EXPECT_FALSE(mm().isMatchmaking);
}

TEST_F(GameClientTest, RejoinOffersAreAcceptedAtOnceInAMatchAndOtherwiseAskedForListedVenues) {
    ConnectToMatchmaker();
    std::vector<std::int32_t> offered;
    auto sub = mm().OnMatchRejoinAvailable.Subscribe([&](const API::Contracts::Venue& v) { offered.push_back(v.id); });
    // The tick lets an offer that has to look up its venue finish before the test checks anything.
    auto offer = [&](std::int32_t venue) {
        Deliver(Signal(MatchmakerChannel, Ids::MatchRejoinAvailable, [&](SignalWriter& w) { w.Write(venue); }));
        loop.Tick(0.016);
    };
    // With the rejoin mark set, an offer is answered without looking the venue up, which is why
    // the fetch count stays 0. The second offer is answered as well: the mark is not used up by
    // the first.
    mm().EnterScopeSceneAction = ClientMatchmakerScope::ScopeAction::AutoRejoinMatch;
    offer(3);
    offer(3);
    const auto rejoin = Signal(MatchmakerChannel, Ids::RejoinMatch);
    EXPECT_EQ(log.sent, (std::vector<std::string>{rejoin, rejoin}));
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(api.venueFetches, 0);

    log.sent.clear();
    // From here on offers go to the subscribers, and nothing is sent until one of them decides.
    mm().EnterScopeSceneAction = ClientMatchmakerScope::ScopeAction::ShowMainMenuScene;
    EXPECT_FALSE(mm().TryGetCachedVenue(3));  // never fetched: none, and no request
    EXPECT_EQ(api.venueFetches, 0);
    // The handler receives the whole venue, so an offer can be passed on only if its id is in this
    // list: 4 is, 9 is not.
    api.venues = std::vector{MakeVenue(3), MakeVenue(4)};
    offer(4);
    offer(9);  // not listed: dropped
    EXPECT_EQ(offered, std::vector<std::int32_t>{4});
    EXPECT_TRUE(log.sent.empty());
    // The offers above filled the cache, so the same lookup that found nothing before now
    // succeeds.
    ASSERT_TRUE(mm().TryGetCachedVenue(3));
    // The user decides; the answers go out as signals.
    mm().SendToServer().AbandonMatch();
    mm().SendToServer().RejoinMatch();
    EXPECT_EQ(log.sent, (std::vector<std::string>{Signal(MatchmakerChannel, Ids::AbandonMatch), rejoin}));
}

TEST_F(GameClientTest, LeavingTheScopeKeepsARejoinMarkAndEndsALeftMatch) {
    using A = ClientMatchmakerScope::ScopeAction;
    // An undecided None turns into the menu when the scope is left, while a rejoin mark survives
    // the drop for the next entry. Both passes use one client, which ConnectToMatchmaker connects
    // again.
    for (auto [before, after] : {std::pair{A::None, A::ShowMainMenuScene}, std::pair{A::AutoRejoinMatch, A::AutoRejoinMatch}}) {
        ConnectToMatchmaker();
        mm().EnterScopeSceneAction = before;
        client->fake()->Drop();
        EXPECT_EQ(mm().EnterScopeSceneAction, after);
    }
}

TEST_F(GameClientTest, ServerNoticesReachTheApiAndTheSubscribers) {
    ConnectToMatchmaker();
    int maintenance = 0;
    std::vector<std::string> found;
    auto a = mm().OnMaintenanceModeEntered.Subscribe([&] { ++maintenance; });
    auto b = mm().OnMatchFound.Subscribe([&](const std::string& code) { found.push_back(code); });
    bool flagSeen = false;
    // Reads the flag from within the event, so it is seen as true only if it was set first.
    auto c = mm().OnGameServerTerminating.Subscribe([&] { flagSeen = mm().isGameServerTerminating; });
    Deliver(Signal(MatchmakerChannel, Ids::EnterMaintenanceMode));
    Deliver(Signal(MatchmakerChannel, Ids::MatchFound, [](SignalWriter& w) { w.Write(std::string("AB12")); }));
    Deliver(Signal(MatchmakerChannel, Ids::OnVersionCachedModelChanged, [](SignalWriter& w) { w.Write(std::string("venues")); }));
    Deliver(Signal(MatchmakerChannel, Ids::GameServerTerminating));
    EXPECT_EQ(maintenance, 1);
    EXPECT_EQ(found, std::vector<std::string>{"AB12"});
    // The name goes to the API unchanged.
    EXPECT_EQ(api.reloaded, std::vector<std::string>{"venues"});
    EXPECT_TRUE(flagSeen);
    // Entering again clears the notice.
    client->fake()->Drop();
    ConnectToMatchmaker();
    EXPECT_FALSE(mm().isGameServerTerminating);
}

// ---- invitations and groups

TEST_F(GameClientTest, InvitationSignalsAreRelayedAsTheyArrive) {
    ConnectToMatchmaker();
    std::vector<std::string> events;
    Core::SubscriptionBag subs;
    // The parameters come in wire order, so the numbers in the expected text can be matched one by
    // one with the values written below.
    subs += mm().OnMatchInviteReceived.Subscribe([&](const std::string& name, std::int32_t id, std::int32_t avatar, std::int32_t exp,
                                                     std::int32_t venue, TeamPreference team) {
        events.push_back(Core::Format("invite {0} {1} {2} {3} {4} {5}", name, id, avatar, exp, venue, static_cast<int>(team)));
    });
    subs += mm().OnMatchInviteResultReceived.Subscribe([&](std::int32_t id, InviteResult r) {
        events.push_back("result " + std::to_string(id) + " " + ToString(r));
    });
    subs += mm().OnMatchInviteDeclinedReceived.Subscribe([&](const std::string& n) { events.push_back("declined " + n); });
    subs += mm().OnPlayerJoinedGroup.Subscribe([&](const GameUser& u, TeamPreference t) {
        events.push_back("joined " + u.userName() + " " + std::to_string(static_cast<int>(t)));
    });
    subs += mm().OnPlayerLeftGroup.Subscribe([&](const GameUser& u) { events.push_back("left " + u.friendlyUserName()); });

    Deliver(Signal(MatchmakerChannel, Ids::OnMatchInvite, [](SignalWriter& w) {
        w.Write(std::string("Sara"));
        // Id, avatar, exp, venue and team, each written as four bytes because of the loop
        // variable's type.
        for (std::int32_t v : {77, 5, 7, 2, 1}) w.Write(v);
    }));
    Deliver(Signal(MatchmakerChannel, Ids::OnMatchInviteResult, [](SignalWriter& w) { w.Write(std::int32_t{42}); w.Write(std::int32_t{3}); }));
    // 9 has no name among the results: it still reaches the subscriber and is printed as the
    // number.
    Deliver(Signal(MatchmakerChannel, Ids::OnMatchInviteResult, [](SignalWriter& w) { w.Write(std::int32_t{42}); w.Write(std::int32_t{9}); }));
    Deliver(Signal(MatchmakerChannel, Ids::OnMatchInviteDeclined, [](SignalWriter& w) { w.Write(std::string("Omar")); }));
    // The guest has an empty name, so the friendly name is built from the id: Guest-9.
    const GameUser omar(8, "Omar", false, 3, 4, 100), guest(9, "", true, 0, 1, 0);
    Deliver(Signal(MatchmakerChannel, Ids::PlayerJoinedGroup, [&](SignalWriter& w) {
        Multiplayer::Shared::SerializeGameUser(w, omar);
        w.Write(std::int32_t{2});
    }));
    // Leaving carries only the user; no team follows as it does for joining.
    Deliver(Signal(MatchmakerChannel, Ids::PlayerLeftGroup, [&](SignalWriter& w) { Multiplayer::Shared::SerializeGameUser(w, guest); }));
    EXPECT_EQ(events, (std::vector<std::string>{"invite Sara 77 5 7 2 1", "result 42 PlayerDoesNotMeetCoinRequirements", "result 42 9",
                                                "declined Omar", "joined Omar 2", "left Guest-9"}));
}

TEST_F(GameClientTest, InvitationOperationsWriteTheirSignals) {
    ConnectToMatchmaker();
    auto& s = mm().SendToServer();
    s.InvitePlayer(8, 2, TeamPreference::Team2);
    s.UninvitePlayer(8);
    s.AcceptMatchInvite(77, TeamPreference::Team1);
    s.RejectMatchInvite(77);
    s.OnLeaveMatchGroup();
    // The returned function must be called within the same full expression: copying an
    // initializer_list does not copy its elements, which live in a temporary array. Signal calls
    // it at once.
    const auto i32 = [](std::initializer_list<std::int32_t> values) {
        return [values](SignalWriter& w) {
            for (auto v : values) w.Write(v);
        };
    };
    // The entries also fix the order of the signals. Teams are written as their int32 values, so
    // Team2 ends the first one as 2.
    EXPECT_EQ(log.sent, (std::vector<std::string>{Signal(MatchmakerChannel, Ids::InvitePlayer, i32({8, 2, 2})),
                                                  Signal(MatchmakerChannel, Ids::UninvitePlayer, i32({8})),
                                                  Signal(MatchmakerChannel, Ids::AcceptMatchInvite, i32({77, 1})),
                                                  Signal(MatchmakerChannel, Ids::RejectMatchInvite, i32({77})),
                                                  Signal(MatchmakerChannel, Ids::OnLeaveMatchGroup)}));
}

// ---- presence and player events

TEST_F(GameClientTest, PresenceKeepsOnlyTheLatestValues) {
    ConnectToMatchmaker();
    EXPECT_EQ(mm().OnlinePlayerCount, 0);
    EXPECT_EQ(mm().WinStreakPlayerCount, 0);
    std::vector<std::pair<std::int32_t, std::int32_t>> counts;
    auto a = mm().OnOnlinePlayerCountReceived.Subscribe([&](std::int32_t c, std::uint16_t w) {
        // The stored count is updated before the event, so a handler may read either the argument
        // or the member.
        EXPECT_EQ(mm().OnlinePlayerCount, c);
        counts.emplace_back(c, w);
    });
    // 65000 does not fit a signed 16-bit value and would come out as -536 if read as one.
    Deliver(Signal(MatchmakerChannel, Ids::OnlinePlayerCountReceived, [](SignalWriter& w) { w.Write(std::int32_t{1234}); w.Write(std::uint16_t{65000}); }));
    EXPECT_EQ(counts, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1234, 65000}}));
    EXPECT_EQ(mm().WinStreakPlayerCount, 65000);

    using Multiplayer::Shared::PlayerOnlineStatus;
    auto statuses = [&](Multiplayer::Shared::PlayerStatusMap map) {
        Deliver(Signal(MatchmakerChannel, Ids::OnPlayerStatuses,
                       [&](SignalWriter& w) { Multiplayer::Shared::SerializePlayerStatusCollection(w, PlayerStatusCollection(map)); }));
    };
    statuses({{1, PlayerOnlineStatus::InGame}, {2, PlayerOnlineStatus::InMatchmaker}});
    // The second collection replaces the first instead of merging with it: player 1 is not in it
    // and so counts as Offline.
    statuses({{3, PlayerOnlineStatus::InGame}});
    EXPECT_EQ(mm().lastPlayerStatusesReceived.GetPlayerStatus(1), PlayerOnlineStatus::Offline);
    EXPECT_EQ(mm().lastPlayerStatusesReceived.GetPlayerStatus(3), PlayerOnlineStatus::InGame);

    std::vector<RemotePlayerEvent> events;
    auto b = mm().OnVelmioEventReceived.Subscribe([&](RemotePlayerEvent e) { events.push_back(e); });
    // The signal carries two values, but subscribers get just the event; the 55 is not passed to
    // them.
    Deliver(Signal(MatchmakerChannel, Ids::VelmioEventReceived, [](SignalWriter& w) { w.Write(std::int32_t{1}); w.Write(std::int32_t{55}); }));
    EXPECT_EQ(events, std::vector<RemotePlayerEvent>{RemotePlayerEvent::FriendSentGift});
}

TEST_F(GameClientTest, PresenceOperationsWriteTheirSignals) {
    ConnectToMatchmaker();
    auto& s = mm().SendToServer();
    s.NotifyVelmioEvent(RemotePlayerEvent::FriendStatusChanged, 9);
    // An empty list is still sent, as a count of 0. The next call writes the count 2 and then the
    // ids 5 and 6.
    s.GetPlayerStatuses({});
    s.GetPlayerStatuses({5, 6});
    s.GetOnlinePlayerCount();
    // Goes out as the general PlayerProfileChanged signal, without arguments.
    mm().NotifyAvatarChanged();
    EXPECT_EQ(log.sent, (std::vector<std::string>{
                            Signal(MatchmakerChannel, 2044162177, [](SignalWriter& w) { w.Write(std::int32_t{0}); w.Write(std::int32_t{9}); }),
                            Signal(MatchmakerChannel, Ids::GetPlayerStatuses, [](SignalWriter& w) { w.Write(std::int32_t{0}); }),
                            Signal(MatchmakerChannel, Ids::GetPlayerStatuses,
                                   [](SignalWriter& w) { for (std::int32_t v : {2, 5, 6}) w.Write(v); }),
                            Signal(MatchmakerChannel, Ids::GetOnlinePlayerCount), Signal(MatchmakerChannel, Ids::PlayerProfileChanged)}));
}

}  // namespace
