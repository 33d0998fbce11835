// The client scope base and the network client, against a scripted transport and a manual clock.
#include <gtest/gtest.h>

#include "FakeAdapter.h"
#include "core/Log.h"
#include "online/scopes/NetworkClient.h"

using namespace NetworkScopes;
using OnlineTest::FakeAdapter;
using OnlineTest::RecordingScope;

namespace {

// Lets a test choose which disconnect reasons lead to an automatic reconnect. ShouldReconnect
// searches reconnectReasons, so by default 0 and 4 are accepted and 3 is refused; an empty list
// refuses every reason.
class ReconnectingClient : public NetworkClient {
public:
    std::vector<std::uint8_t> reconnectReasons{0, 4};
    // Changes the address a later reconnect will use, without starting a connect itself.
    void MoveServer(std::string host, std::int32_t port) { SetLastAddress(std::move(host), port); }

protected:
    bool ShouldReconnect(std::uint8_t reason) override {
        for (auto r : reconnectReasons)
            if (r == reason) return true;
        return false;
    }
};

class NetworkClientTest : public ::testing::Test {
protected:
    NetworkClientTest() : scope(loop) {
        // The client takes ownership of the adapter, so a raw pointer is kept first to let the
        // tests drive it.
        auto a = std::make_unique<FakeAdapter>(log);
        adapter = a.get();
        client.SetAdapter(std::move(a));
        // The numbers 0 and 1 are the scope identifiers that enter and switch messages carry, as
        // in "5a 04 00" for login.
        login = client.RegisterScope<RecordingScope>(0);
        lobby = client.RegisterScope<RecordingScope>(1);
        subs += client.OnStateChanged.Subscribe([this](NetworkState s) { states.push_back(s); });
        subs += client.OnDisconnected.Subscribe([this](std::uint8_t r) { reasons.push_back(r); });
    }
    void ConnectAndOpen() {
        client.Connect("127.0.0.1", 7988);
        adapter->Open();
    }

    Core::Loop loop;
    Core::LoopScope scope;
    Core::LogCapture capture;
    // Lives outside the adapter and is declared before the client, so it is destroyed after it and
    // can still be read once Dispose has run.
    FakeAdapter::Log log;
    FakeAdapter* adapter;
    ReconnectingClient client;
    std::shared_ptr<RecordingScope> login, lobby;
    Core::SubscriptionBag subs;
    std::vector<NetworkState> states;
    std::vector<std::uint8_t> reasons;
};

TEST_F(NetworkClientTest, ConnectReportsStatesInTheOrderTheyHappen) {
    client.Connect("127.0.0.1", 7988);
    // Connecting must be reported inside the Connect call, before the adapter opens.
    EXPECT_EQ(states, std::vector<NetworkState>{NetworkState::Connecting});
    adapter->Open();
    client.Connect("127.0.0.1", 7988);  // already connected: nothing to report
    EXPECT_EQ(states, (std::vector<NetworkState>{NetworkState::Connecting, NetworkState::Connected}));
    EXPECT_EQ(log.connects.size(), 1u);
    EXPECT_TRUE(capture.Contains("[Fake] Client connecting to 127.0.0.1:7988"));
    EXPECT_TRUE(capture.Contains("[Fake] Connected to 127.0.0.1:7988"));
}

// A connect that fails inside the call never passes through Connecting. It raises OnConnectFailed
// and reports Offline, but not OnDisconnected, because no connection existed.
TEST_F(NetworkClientTest, ImmediateFailureReportsOfflineOnly) {
    int failed = 0;
    subs += client.OnConnectFailed.Subscribe([&] { ++failed; });
    adapter->failNextConnect = true;
    client.Connect("host", 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(states, std::vector<NetworkState>{NetworkState::Offline});
    // Keep this spelling: the test looks for the text exactly as it is logged.
    EXPECT_TRUE(capture.Contains("Cloud not connect. no route"));
    EXPECT_TRUE(capture.Contains("[Fake] [NetworkScopes] Failed to connect to host:1"));
    EXPECT_TRUE(reasons.empty());
}

TEST_F(NetworkClientTest, SystemMessagesMoveScopesBetweenTables) {
    ConnectAndOpen();
    adapter->Deliver("5a 04 00");       // enter login on 4
    adapter->Deliver("04 0b 07");       // OnValue(7) on channel 4
    adapter->Deliver("5c 04 05 01");    // switch 4 -> 5, scope 1
    adapter->Deliver("05 0b 08");
    adapter->Deliver("04 0b 09");       // channel 4 is gone
    EXPECT_EQ(login->calls, (std::vector<std::string>{"enter 4", "OnValue 7", "exit 4"}));
    EXPECT_EQ(lobby->calls, (std::vector<std::string>{"enter 5", "OnValue 8"}));
    EXPECT_TRUE(capture.Contains("Client could not process signal on unknown channel [Channel 4]."));
    adapter->Deliver("5b 05");
    EXPECT_FALSE(lobby->IsActive());
    // Channel 5 was freed by the message before, so the repeat finds no scope and is just logged.
    adapter->Deliver("5b 05");
    EXPECT_TRUE(capture.Contains("Failed to exit scope. No client scope is registered on channel [Channel 5]."));
    adapter->Deliver("5a 06 09");
    EXPECT_TRUE(capture.Contains("Failed to enter scope. No client scope is registered with the identifier [Scope 9]."));
    adapter->Deliver("5f 00");  // a Ping reaching the client is ignored
    // Hex 61 is 97, the first value above the system channels 90 to 96, so it is looked up as a
    // scope channel.
    adapter->Deliver("61 00");  // not a system channel, no scope
    EXPECT_EQ(client.ActiveScopeCount(), 0u);
    // Both scopes are back in the inactive table, so the failed enter and exit messages lost
    // neither.
    EXPECT_EQ(client.InactiveScopeCount(), 2u);
}

TEST_F(NetworkClientTest, EnterOnABusyChannelKeepsBothScopes) {
    ConnectAndOpen();
    adapter->Deliver("5a 04 00");
    // Channel 4 already belongs to login, so lobby is refused. The sum of the two counts shows
    // that lobby went back to, or stayed in, the inactive table.
    adapter->Deliver("5a 04 01");
    EXPECT_TRUE(login->IsActive());
    EXPECT_FALSE(lobby->IsActive());
    EXPECT_EQ(client.ActiveScopeCount() + client.InactiveScopeCount(), 2u);
    // The bytes d1 80 00 are a 16-bit signed integer, -32768, and the last byte is scope 1.
    adapter->Deliver("5a d1 80 00 01");  // negative channels are scope channels too
    EXPECT_TRUE(lobby->IsActive());
    EXPECT_EQ(lobby->channel().Id(), -32768);
}

TEST_F(NetworkClientTest, MalformedSystemMessagesAreDroppedWithoutChange) {
    ConnectAndOpen();
    // In order: an enter and a switch without their scope, a disconnect without its reason, a host
    // string that claims three bytes but has two, port 65536 (one past the 16-bit range), nil in
    // place of the host, scope 300, which is too big for a byte, and a message with no channel at
    // all.
    for (const char* hex : {"5a 04", "5c 04 05", "5d", "5e a3 61 62", "5e a1 61 ce 00 01 00 00", "5e c0 05", "5a 04 cd 01 2c", ""})
        adapter->Deliver(hex);
    EXPECT_EQ(client.ActiveScopeCount(), 0u);
    EXPECT_FALSE(client.IsRedirecting());
    EXPECT_EQ(log.disconnects, 0);
    adapter->Deliver("5a 04 00");  // the next message is processed
    EXPECT_TRUE(login->IsActive());
}

TEST_F(NetworkClientTest, DisconnectReasonsAreReported) {
    ConnectAndOpen();
    adapter->Deliver("5a 04 00");
    // The message makes the client leave its scopes and close the adapter. OnDisconnected follows
    // when the adapter reports the drop, and it then carries the 3 from the message.
    adapter->Deliver("5d 03");
    EXPECT_FALSE(login->IsActive());  // every scope left before the close
    EXPECT_EQ(log.disconnects, 1);
    adapter->Drop();
    ASSERT_EQ(reasons, std::vector<std::uint8_t>{3});
    EXPECT_EQ(states.back(), NetworkState::Offline);

    ConnectAndOpen();  // a successful connect resets the reason
    adapter->Drop();
    ConnectAndOpen();
    client.Disconnect();
    adapter->Drop();
    // 3 came from the server's message, 0 from a drop with no reason given, and 1 from Disconnect
    // with its default argument.
    EXPECT_EQ(reasons, (std::vector<std::uint8_t>{3, 0, 1}));
}

TEST_F(NetworkClientTest, ScopesReenterOnANewChannelAfterADisconnect) {
    int entries = 0;
    subs += login->OnEnterScopeEvent().Subscribe([&] { ++entries; });
    // With no reason allowed, the drop schedules no automatic reconnect next to the explicit one
    // below.
    client.reconnectReasons.clear();
    ConnectAndOpen();
    adapter->Deliver("5a 04 00");
    adapter->Drop();
    ConnectAndOpen();
    adapter->Deliver("5a 09 00");
    EXPECT_EQ(entries, 2);  // subscribers stay from one entry to the next
    EXPECT_EQ(login->channel().Id(), 9);
}

TEST_F(NetworkClientTest, DelayedReconnectRunsOnTheFrameClockAndOnlyForAllowedReasons) {
    ConnectAndOpen();
    adapter->Drop();  // reason 0 reconnects
    // The delay is two seconds: nothing has happened at 1.9, and the connect has run at 2.1.
    loop.AdvanceTime(1.9);
    EXPECT_EQ(log.connects.size(), 1u);
    loop.AdvanceTime(0.2);
    ASSERT_EQ(log.connects.size(), 2u);
    adapter->Open();
    adapter->Deliver("5d 03");  // refused: no reconnect
    adapter->Drop();
    loop.AdvanceTime(5);
    EXPECT_EQ(log.connects.size(), 2u);
}

TEST_F(NetworkClientTest, NewerReconnectCancelsTheOlderAndDisposeStopsAll) {
    ConnectAndOpen();
    adapter->Drop();
    auto older = client.Reconnect(2.0);  // replaces the automatic one
    loop.AdvanceTime(1.0);
    // Asked for at 1.0, so it is due at 3.0. The two earlier ones were due at 2.0, and the clock
    // now moves to 2.5 to show that they are gone.
    auto newer = client.Reconnect(2.0);
    loop.AdvanceTime(1.5);
    EXPECT_EQ(log.connects.size(), 1u);  // neither the automatic nor the older one ran
    // A replaced reconnect still completes its task, so code waiting on it is not left hanging.
    EXPECT_TRUE(older.IsCompleted());
    loop.AdvanceTime(0.6);
    EXPECT_EQ(log.connects.size(), 2u);
    EXPECT_FALSE(client.HasPendingReconnect());

    adapter->Fail();
    auto pending = client.Reconnect(1.0);
    client.Dispose();
    // Three seconds is well past the one-second delay, so a reconnect that survived Dispose would
    // show up as a third connect.
    loop.AdvanceTime(3);
    EXPECT_EQ(log.connects.size(), 2u);
    auto late = client.Reconnect();
    client.Connect("127.0.0.1", 1);
    EXPECT_EQ(log.connects.size(), 2u);
}

TEST_F(NetworkClientTest, ReconnectBeforeConnectFails) {
    auto t = client.Reconnect();
    // The error is kept in the returned task instead of leaving the Reconnect call, and Get throws
    // it.
    ASSERT_TRUE(t.IsFaulted());
    try {
        t.Get();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Connect must be called first.");
    }
    EXPECT_TRUE(log.connects.empty());
}

TEST_F(NetworkClientTest, ReconnectGoesToTheMovedAddress) {
    ConnectAndOpen();
    client.MoveServer("10.0.0.2", 9000);  // the game client learnt of a new server
    // No Reconnect call follows. The drop itself must schedule the connect, which then uses the
    // address set by MoveServer.
    client.Disconnect(DisconnectReason::ConnectionLost);
    adapter->Drop();
    loop.AdvanceTime(2.1);
    ASSERT_EQ(log.connects.size(), 2u);
    EXPECT_EQ(log.connects[1], "10.0.0.2:9000");
}

TEST_F(NetworkClientTest, RedirectIsFollowedOnceAndASecondIsRefused) {
    int will = 0, did = 0;
    subs += client.OnWillRedirect.Subscribe([&] { ++will; });
    subs += client.OnDidRedirect.Subscribe([&] { ++did; });
    ConnectAndOpen();
    adapter->Deliver("5a 04 00");
    adapter->Deliver("5e a9 31 32 37 2e 30 2e 30 2e 32 cd 1f 34");
    EXPECT_TRUE(client.IsRedirecting());
    EXPECT_FALSE(login->IsActive());
    adapter->Deliver("5e a1 78 05");
    EXPECT_TRUE(capture.Contains("Already being redirected. Ignoring redirect message."));
    adapter->Drop();
    EXPECT_EQ(reasons, std::vector<std::uint8_t>{1});
    // Reason 1 is not in reconnectReasons, so the test must ask for the reconnect itself. It goes
    // to the first redirect's address, since the second was ignored.
    auto t = client.Reconnect();
    ASSERT_EQ(log.connects.back(), "127.0.0.2:7988");
    adapter->Open();
    EXPECT_EQ(will, 1);
    EXPECT_EQ(did, 1);
    EXPECT_FALSE(client.IsRedirecting());
}

TEST_F(NetworkClientTest, SendsOnlyWhileConnectedOnTheLastChannel) {
    login->SendToServer().Echo(1);  // offline: lost without notice
    ConnectAndOpen();
    adapter->Deliver("5a 04 00");
    login->SendToServer().Echo(2);
    adapter->Deliver("5b 04");
    login->SendToServer().Echo(3);  // leaving keeps the channel
    // Each line is channel 4, signal 15, then the value. Echo(1) is missing because signals sent
    // while offline are not queued.
    EXPECT_EQ(log.sent, (std::vector<std::string>{"04 15 02", "04 15 03"}));
}

TEST_F(NetworkClientTest, DisposeLeavesScopesWithoutEvents) {
    ConnectAndOpen();
    adapter->Deliver("5a 04 00");
    client.Dispose();
    EXPECT_FALSE(login->IsActive());
    // Dispose closes the connection without raising OnDisconnected.
    EXPECT_TRUE(reasons.empty());
    EXPECT_EQ(log.teardowns, 1);
}

TEST(ClientScopeTest, EnterExitErrorsAndFlushedEvents) {
    RecordingScope s;
    s.Initialize(nullptr, 2);
    EXPECT_THROW(s.ExitScope(), std::logic_error);
    s.EnterScope(3);
    try {
        s.EnterScope(4);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Failed to enter active scope.");
    }
    // The refused second entry must leave the first channel in place.
    EXPECT_EQ(s.channel().Id(), 3);
    int exits = 0;
    auto sub = s.OnExitScopeEvent().Subscribe([&] { ++exits; });
    s.FlushScopeEventsOnDispose = true;
    s.ExitScope();
    s.EnterScope(3);
    s.ExitScope();
    // With the flag set, the first exit raises the event and then clears its subscribers, so the
    // second exit is not counted.
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(s.OnEnterScopeEvent().HasSubscribers());
}

TEST(ClientScopeTest, PausedScopeReplaysHeldSignalsBeforeLaterOnes) {
    RecordingScope s;
    s.Initialize(nullptr, 0);
    s.EnterScope(1);
    auto deliver = [&](const std::string& hex) {
        // These bytes are gone when the lambda returns, so held signals cannot be replayed from
        // this buffer.
        auto bytes = OnlineTest::Bytes(hex);
        SignalReader r(bytes, 1);  // the network client has read the channel
        s.ProcessSignal(r);
    };
    s.SetIsPaused(true);
    // Pausing twice must act like pausing once: a single SetIsPaused(false) releases the held
    // signals.
    s.SetIsPaused(true);
    deliver("01 0b 01");
    deliver("01 0c a1 61");
    EXPECT_EQ(s.calls.size(), 1u);  // only the entry
    s.SetIsPaused(false);
    deliver("01 0b 02");
    EXPECT_EQ(s.calls, (std::vector<std::string>{"enter 1", "OnValue 1", "OnText a", "OnValue 2"}));
}

}  // namespace
