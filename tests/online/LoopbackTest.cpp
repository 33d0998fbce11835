// The client stack (network client, TCP transport, dispatcher) against the real server core on its
// thread over loopback TCP. Real threads need real waiting: each wait polls the loop in short
// frames with a bounded total.
#include <gtest/gtest.h>

#include "RawSocket.h"
#include "ServerHarness.h"
#include "TestSupport.h"
#include "core/Log.h"
#include "online/scopes/NetworkClient.h"
#include "online/scopes/SignalWriter.h"
#include "online/transport/TcpClientAdapter.h"
#include "support/Patience.h"

#include <limits>

using namespace NetworkScopes;
using OnlineTest::RecordingScope;
using OnlineTest::ServerHarness;
using OnlineTest::WaitUntil;
namespace Ids = OnlineTest::Ids;

namespace {

// Counts pongs as they are handled on the way to the base class, which still works out the
// latency. Tests use the count to tell when a ping was answered.
class CountingTcpAdapter : public TcpClientAdapter {
public:
    int pongs = 0;
    void HandlePong(SignalReader& reader) override {
        ++pongs;
        TcpClientAdapter::HandlePong(reader);
    }
};

struct TestClient {
    // The default is the usual 20 s idle limit; a test that wants a silent server dropped quickly
    // passes less.
    explicit TestClient(int receiveTimeoutMs = 20000) {
        auto a = std::make_unique<CountingTcpAdapter>();
        a->settings.receiveTimeoutMs = receiveTimeoutMs;
        // Taken before the move, since the client owns the adapter from then on. The pointer is
        // good only while the client keeps that adapter.
        adapter = a.get();
        client.SetAdapter(std::move(a));
        lobby = client.RegisterScope<RecordingScope>(0);
        room = client.RegisterScope<RecordingScope>(1);
        // Disconnects and failed attempts are recorded apart, so a test can tell the loss of a
        // connection from one that never came about.
        subs += client.OnDisconnected.Subscribe([this](std::uint8_t r) { reasons.push_back(r); });
        subs += client.OnConnectFailed.Subscribe([this] { ++failures; });
    }
    NetworkClient client;
    CountingTcpAdapter* adapter;
    std::shared_ptr<RecordingScope> lobby, room;
    Core::SubscriptionBag subs;
    std::vector<std::uint8_t> reasons;
    int failures = 0;
};

class LoopbackTest : public ::testing::Test {
protected:
    LoopbackTest() : scope(loop) {}
    // The check is shared by the whole process, so one left behind by a test would cut the
    // connections of later tests.
    ~LoopbackTest() override { NetworkAccess::SetReachabilityCheck(nullptr); }
    // Each poll also moves the frame clock, so timers such as the ping interval go on while
    // waiting.
    bool Wait(const std::function<bool()>& done, double seconds = TestSupport::kPatience) { return WaitUntil(loop, done, seconds); }
    // Waits in real time with the frame clock standing still.
    bool WaitFrozen(const std::function<bool()>& done, double seconds) { return WaitUntil(loop, done, seconds, 0.0); }
    // Returns once the server has put the client into the lobby, which is later than the
    // connection itself. That entry is the first item in lobby->calls.
    void ConnectAndEnter(TestClient& c, int port) {
        c.client.Connect("127.0.0.1", port);
        ASSERT_TRUE(Wait([&] { return c.lobby->IsActive(); }));
    }

    Core::Loop loop;
    Core::LoopScope scope;
    Core::LogCapture log;
};

TEST_F(LoopbackTest, ConnectsEntersTheDefaultScopeAndPings) {
    ServerHarness server;
    TestClient c;
    std::vector<NetworkState> states;
    c.subs += c.client.OnStateChanged.Subscribe([&](NetworkState s) { states.push_back(s); });
    ConnectAndEnter(c, server.port);
    EXPECT_EQ(c.lobby->channel().Id(), -32768);
    // The whole list is compared, so a repeated or extra state change would fail too.
    EXPECT_EQ(states, (std::vector<NetworkState>{NetworkState::Connecting, NetworkState::Connected}));
    ASSERT_NE(c.adapter->dispatcher(), nullptr);
    EXPECT_EQ(c.adapter->dispatcher()->Name(), "NetworkDispatcher_TcpClientAdapter");
    // The first frame after connecting pinged; the next ping waits 5 s of the frame clock.
    ASSERT_TRUE(WaitFrozen([&] { return c.adapter->pongs == 1; }, 5));
    // Stays below the 5 s interval. Together with the 0.6 s further down it makes 5.1 s, just past
    // it; the waits in between leave the clock alone.
    loop.AdvanceTime(4.5);
    // A ping sent by now would be answered before an echo sent after it on the same connection.
    c.lobby->calls.clear();
    c.lobby->Send(Ids::Echo, [](SignalWriter& w) { w.Write(std::int32_t{7}); });
    ASSERT_TRUE(WaitFrozen([&] { return !c.lobby->calls.empty(); }, 5));
    EXPECT_EQ(c.adapter->pongs, 1);
    loop.AdvanceTime(0.6);
    EXPECT_TRUE(WaitFrozen([&] { return c.adapter->pongs == 2; }, 5));
    EXPECT_GE(c.adapter->LatencyInMs(), 0);
}

TEST_F(LoopbackTest, RoutesSignalsByChannelAndToTheRightPeers) {
    ServerHarness server;
    TestClient a, b;
    ConnectAndEnter(a, server.port);
    ConnectAndEnter(b, server.port);
    a.lobby->Send(Ids::Echo, [](SignalWriter& w) { w.Write(std::int32_t{5}); });
    // Two calls: the entry of the scope and the echoed value.
    ASSERT_TRUE(Wait([&] { return a.lobby->calls.size() == 2; }));
    EXPECT_EQ(a.lobby->calls.back(), "OnValue 5");
    b.lobby->Send(Ids::Broadcast, [](SignalWriter& w) { w.Write(std::int32_t{9}); });
    ASSERT_TRUE(Wait([&] { return a.lobby->calls.size() == 3; }));
    EXPECT_EQ(a.lobby->calls.back(), "OnValue 9");
    // Only its own entry: the broadcast reached the other client but not the one that asked for
    // it.
    EXPECT_EQ(b.lobby->calls.size(), 1u);
    // Run reads the count on the server's thread, which owns the peers.
    EXPECT_EQ(server.Run([&] { return server.transport->PeerCount(); }), 2);
}

TEST_F(LoopbackTest, SwitchesAndExitsScopes) {
    ServerHarness server;
    TestClient c;
    ConnectAndEnter(c, server.port);
    c.lobby->Send(Ids::RequestSwitch);
    ASSERT_TRUE(Wait([&] { return c.room->IsActive(); }));
    EXPECT_FALSE(c.lobby->IsActive());
    // The next channel after the lobby's -32768; leaving one scope does not hand its channel to
    // the next.
    EXPECT_EQ(c.room->channel().Id(), -32767);
    c.room->Send(Ids::Echo, [](SignalWriter& w) { w.Write(std::int32_t{3}); });
    // Entry and echo: the signal was routed by the room's channel to the room and not to the
    // lobby.
    ASSERT_TRUE(Wait([&] { return c.room->calls.size() == 2; }));
    c.room->Send(Ids::RequestExit);  // back to the lobby through the fallback
    ASSERT_TRUE(Wait([&] { return c.lobby->IsActive(); }));
    EXPECT_FALSE(c.room->IsActive());
    // The exit is recorded with the channel the room had, so the channel is still readable while
    // the scope exits.
    EXPECT_EQ(c.room->calls.back(), "exit -32767");
}

TEST_F(LoopbackTest, ServerDisconnectCarriesItsReason) {
    ServerHarness server;
    TestClient c;
    ConnectAndEnter(c, server.port);
    c.lobby->Send(Ids::RequestDisconnect, [](SignalWriter& w) { w.Write(std::uint8_t{3}); });
    ASSERT_TRUE(Wait([&] { return !c.reasons.empty(); }));
    // The reason is the byte the test asked the server for, passed through unchanged.
    EXPECT_EQ(c.reasons, std::vector<std::uint8_t>{3});
    EXPECT_FALSE(c.lobby->IsActive());
    EXPECT_EQ(c.adapter->dispatcher(), nullptr);  // torn down; the next connect makes a new one
    // The server notices the closed connection on its own thread and in its own time, so the count
    // is polled.
    EXPECT_TRUE(Wait([&] { return server.Run([&] { return server.transport->PeerCount(); }) == 0; }));
    // The same client object connects again, with no new adapter or scopes registered.
    ConnectAndEnter(c, server.port);
    EXPECT_NE(c.adapter->dispatcher(), nullptr);
}

TEST_F(LoopbackTest, RedirectMovesTheNextConnection) {
    ServerHarness first, second;
    TestClient c;
    int redirected = 0;
    c.subs += c.client.OnDidRedirect.Subscribe([&] { ++redirected; });
    ConnectAndEnter(c, first.port);
    const auto target = second.port;
    c.lobby->Send(Ids::RequestRedirect, [&](SignalWriter& w) {
        w.Write("127.0.0.1");
        w.Write(target);
    });
    ASSERT_TRUE(Wait([&] { return !c.reasons.empty(); }));
    // The redirect closes the first connection with reason 1. The new target is kept until the
    // client reconnects.
    EXPECT_EQ(c.reasons, std::vector<std::uint8_t>{1});
    EXPECT_TRUE(c.client.IsRedirecting());
    // No address is given here: it comes from the redirect. The task is kept in a variable while
    // the wait runs the loop.
    auto reconnect = c.client.Reconnect();
    ASSERT_TRUE(Wait([&] { return c.lobby->IsActive(); }));
    EXPECT_EQ(redirected, 1);
    // The peer is now on the second server, so the reconnect did not go back to the first.
    EXPECT_EQ(second.Run([&] { return second.transport->PeerCount(); }), 1);
}

TEST_F(LoopbackTest, QueuedEventsAreHandedOverAtMostAHundredPerFrame) {
    ServerHarness server;
    TestClient c;
    ConnectAndEnter(c, server.port);
    ASSERT_TRUE(WaitFrozen([&] { return c.adapter->pongs == 1; }, 5));  // no pong among the burst
    // Removes the entry of the scope, so that the sizes below count burst messages alone.
    c.lobby->calls.clear();
    c.lobby->Send(Ids::RequestBurst, [](SignalWriter& w) { w.Write(std::int32_t{150}); });
    // Wait without ticking, until all 150 messages wait in the transport's queue.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(TestSupport::kPatience);
    // Ticking here would hand events over and keep the queue from ever reaching 150. The deadline
    // bounds the wait if messages go missing.
    while (c.adapter->PendingEvents() < 150 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(c.adapter->PendingEvents(), 150u);
    loop.Tick(1.0 / 60);
    // The first frame stops at 100 and leaves 50 for the second, which brings the total to 150.
    EXPECT_EQ(c.lobby->calls.size(), 100u);
    loop.Tick(1.0 / 60);
    EXPECT_EQ(c.lobby->calls.size(), 150u);
}

TEST_F(LoopbackTest, SoftDisconnectLeavesTheConnectionButNotTheScopes) {
    ServerHarness server;
    TestClient c;
    ConnectAndEnter(c, server.port);
    c.lobby->Send(Ids::RequestSoftDisconnect);
    ASSERT_TRUE(Wait([&] { return !c.lobby->IsActive(); }));
    // Only the scopes were exited: the transport is still up, and no disconnect was reported.
    EXPECT_TRUE(c.client.IsConnected());
    EXPECT_TRUE(c.reasons.empty());
}

TEST_F(LoopbackTest, UnreachableNetworkClosesAtTheNextFrame) {
    ServerHarness server;
    TestClient c;
    ConnectAndEnter(c, server.port);
    // Set after the connection stands, so it is an open connection that gets closed, with reason
    // 0.
    NetworkAccess::SetReachabilityCheck([] { return false; });
    ASSERT_TRUE(Wait([&] { return !c.reasons.empty(); }));
    EXPECT_EQ(c.reasons, std::vector<std::uint8_t>{0});
    EXPECT_TRUE(log.Contains("[TcpClientAdapter] network unreachable.. disconnecting"));
}

TEST_F(LoopbackTest, FailedAttemptIsAFailureNotADisconnect) {
    int deadPort;
    {
        OnlineTest::RawSocket probe;  // a free port that nothing listens on once it closes
        deadPort = probe.Listen();
    }
    TestClient c;
    c.client.Connect("127.0.0.1", deadPort);
    ASSERT_TRUE(Wait([&] { return c.failures == 1; }));
    // The connection never opened, so OnDisconnected must stay silent.
    EXPECT_TRUE(c.reasons.empty());
    EXPECT_TRUE(log.Contains("[NetworkScopes] Cloud not connect."));
    EXPECT_EQ(c.client.State(), NetworkState::Offline);
    EXPECT_EQ(c.adapter->dispatcher(), nullptr);
}

TEST_F(LoopbackTest, ServerDropsAClientAnnouncingAnOversizedFrame) {
    ServerHarness server;
    OnlineTest::RawSocket raw;
    ASSERT_TRUE(raw.Connect(server.port));
    // The length is big-endian: 0x40 * 256 + 1 = 16385. No body follows, so the server has to act
    // on the header alone.
    ASSERT_TRUE(raw.Write({0x00, 0x00, 0x40, 0x01}));  // 16385 bytes announced
    EXPECT_TRUE(raw.ClosedByPeer(5000));
    EXPECT_TRUE(Wait([&] { return server.Run([&] { return server.transport->PeerCount(); }) == 0; }));
}

TEST_F(LoopbackTest, ClientDropsAServerSendingAnOversizedOrEmptyFrame) {
    // The second header announces 0 bytes, which is refused just like a frame that is too long.
    for (const std::vector<std::uint8_t>& header : {std::vector<std::uint8_t>{0, 0, 0x40, 0x01}, std::vector<std::uint8_t>{0, 0, 0, 0}}) {
        OnlineTest::RawSocket listener;
        const int port = listener.Listen();
        TestClient c;
        c.client.Connect("127.0.0.1", port);
        OnlineTest::RawSocket conn(listener.Accept(5000));
        ASSERT_GE(conn.fd(), 0);
        // The client must know it is connected before the bad header arrives, so that the end
        // counts as a disconnect and gives a reason.
        ASSERT_TRUE(Wait([&] { return c.client.IsConnected(); }));
        conn.Write(header);
        ASSERT_TRUE(Wait([&] { return !c.reasons.empty(); }));
        EXPECT_EQ(c.reasons, std::vector<std::uint8_t>{0});
    }
}

TEST_F(LoopbackTest, FirstFrameAfterConnectingSendsAFramedPing) {
    OnlineTest::RawSocket listener;
    const int port = listener.Listen();
    TestClient c;
    c.client.Connect("127.0.0.1", port);
    OnlineTest::RawSocket conn(listener.Accept(5000));
    ASSERT_TRUE(Wait([&] { return c.client.IsConnected(); }));
    // Taken before any further frame runs, so it lies close to the time written into the ping.
    const auto before = DateTime::UtcNow().ToBinary();
    ASSERT_TRUE(WaitFrozen([&] { return c.adapter->PendingEvents() == 0; }, 1));
    // 4 bytes of length, 2 of channel and 8 of date-time make 14.
    const auto frame = conn.Read(14, 5000);
    ASSERT_EQ(frame.size(), 14u);
    // The prefix counts only what follows it: 0x0a is 10, the 2 bytes of channel plus 8 of
    // date-time.
    EXPECT_EQ(OnlineTest::Hex(std::span<const std::uint8_t>(frame).first(6)), "00 00 00 0a 5f cf");
    SignalReader r(std::span<const std::uint8_t>(frame).subspan(4));
    EXPECT_EQ(r.ReadInt16(), ScopeChannel::Ping);
    const auto sent = r.ReadDateTime();
    EXPECT_EQ(sent.kind, DateTimeKind::Utc);
    // A tick is 100 ns, so 50,000,000 of them are 5 s. Both values carry the UTC flag, which
    // cancels out in the subtraction.
    EXPECT_LE(std::abs(sent.ToBinary() - before), 50'000'000);  // within 5 s of now
}

// Two clients of one silent server: the one with the short idle limit is dropped while the one with
// the usual 20 s limit, connected first, is still connected.
TEST_F(LoopbackTest, SilentServerIsDroppedAfterTheIdleTimeout) {
    OnlineTest::RawSocket listener;
    const int port = listener.Listen();
    // The limits are 20 s and 300 ms. Connecting the patient client first means it has been idle
    // longer when the other is dropped, so the limit is per client.
    TestClient patient, c(300);
    patient.client.Connect("127.0.0.1", port);
    OnlineTest::RawSocket first(listener.Accept(5000));
    ASSERT_TRUE(Wait([&] { return patient.client.IsConnected(); }));
    c.client.Connect("127.0.0.1", port);
    // The test keeps both accepted sockets open to the end, so the drop can come only from the
    // client's own timeout.
    OnlineTest::RawSocket conn(listener.Accept(5000));
    ASSERT_TRUE(Wait([&] { return c.client.IsConnected(); }));
    ASSERT_TRUE(Wait([&] { return !c.reasons.empty(); }));
    EXPECT_EQ(c.reasons, std::vector<std::uint8_t>{0});
    EXPECT_TRUE(patient.client.IsConnected());
    EXPECT_TRUE(patient.reasons.empty());
}

TEST_F(LoopbackTest, OversizedSendIsRefusedAndTheConnectionStays) {
    ServerHarness server;
    TestClient c;
    ConnectAndEnter(c, server.port);
    // The string alone exceeds the largest message. The refusal is logged during Send, so the next
    // check needs no waiting.
    c.lobby->Send(Ids::Echo, [](SignalWriter& w) { w.Write(std::string(17000, 'x')); });
    EXPECT_TRUE(log.Contains("larger than the largest message"));
    c.lobby->Send(Ids::Echo, [](SignalWriter& w) { w.Write(std::int32_t{4}); });
    // The entry and the value 4: the refused message left nothing on the stream that would garble
    // the next one.
    ASSERT_TRUE(Wait([&] { return c.lobby->calls.size() == 2; }));
    EXPECT_TRUE(c.client.IsConnected());
}

TEST_F(LoopbackTest, ApplicationQuitTearsTheTransportDown) {
    ServerHarness server;
    TestClient c;
    ConnectAndEnter(c, server.port);
    // A static call that reaches the live transport without being given the client.
    NetworkDispatcher::ApplicationQuit();
    EXPECT_FALSE(c.adapter->IsSetup());
    EXPECT_EQ(c.adapter->dispatcher(), nullptr);
    EXPECT_TRUE(c.reasons.empty());  // the closing is not reported
}

// The server on the test's own loop: its per-frame ticker must come back after a restart.
TEST_F(LoopbackTest, ServerStoppedAndStartedAgainIsTickedAgain) {
    // There is no ServerHarness here: the transport runs on the loop that the test itself ticks.
    TcpServerTransport<OnlineTest::TestPeer> transport;
    transport.BindAddress = "127.0.0.1";
    std::shared_ptr<OnlineTest::TestServerScope> lobby, room;
    OnlineTest::RegisterTestScopes(transport, lobby, room);
    // Zero leaves the choice of port to the system, so the port is read from ListeningPort after
    // the second start.
    ASSERT_TRUE(transport.StartListening(0, 0));
    transport.StopListening();
    EXPECT_EQ(transport.dispatcher(), nullptr);
    ASSERT_TRUE(transport.StartListening(0, 0));
    ASSERT_NE(transport.dispatcher(), nullptr);
    // A server that listens but is not ticked would accept no client into a scope, and the connect
    // below would time out.
    EXPECT_TRUE(transport.dispatcher()->TicksEveryFrame());
    TestClient c;
    ConnectAndEnter(c, transport.ListeningPort());
    // Can be read directly, as this server shares the test's thread.
    EXPECT_EQ(transport.PeerCount(), 1);
}

// A pong's date-time comes from the peer: one at either end of the calendar (clamped to the clock's
// range) gives a clamped latency, never an overflowing subtraction.
TEST(TcpClientAdapterPong, DateTimesAtTheCalendarEndsGiveAClampedLatency) {
    // The binary form is the tick count combined with a kind flag; the last case has no flag and
    // must be handled too. late marks a time in the future, for which the latency comes out
    // negative.
    struct Case {
        std::int64_t binary;
        bool late;
    } cases[] = {{static_cast<std::int64_t>(DateTime::UtcFlag), false},  // 0001-01-01
                 {static_cast<std::int64_t>(DateTime::UtcFlag | DateTime::MaxTicks), true},
                 {DateTime::MaxTicks, true}};
    for (const auto& c : cases) {
        SignalWriter w;
        // Just the eight bytes of the date-time: HandlePong starts reading after the channel.
        w.Write(c.binary);
        const auto bytes = w.ToArraySegment();
        SignalReader r(bytes);
        TcpClientAdapter adapter;
        adapter.HandlePong(r);
        // From year 1 until now is roughly 6e13 ms, far above the int32 maximum of 2147483647, so
        // that case must give exactly the maximum. For the future times only the sign is checked.
        if (c.late) EXPECT_LT(adapter.LatencyInMs(), 0);
        else EXPECT_EQ(adapter.LatencyInMs(), std::numeric_limits<std::int32_t>::max());
    }
}

}  // namespace
