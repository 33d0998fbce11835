// The server core without a network: channels, scopes, peers, routing and the system messages
// the server writes, against peers whose adapters record what they are sent.
#include <gtest/gtest.h>

#include "TestServer.h"
#include "TestSupport.h"
#include "core/Log.h"
#include "online/server/TcpServerTransport.h"

using namespace NetworkScopes;
using OnlineTest::Bytes;
using OnlineTest::Hex;
using OnlineTest::TestPeer;
using OnlineTest::TestServerScope;
namespace Ids = OnlineTest::Ids;

namespace {

// Stores every signal as hex text in a list owned by the caller, which must outlive the adapter.
// Disconnect is just counted and leaves connected as it is, so a test sets that flag itself.
class RecordingPeerAdapter : public INetworkPeerAdapter {
public:
    explicit RecordingPeerAdapter(std::vector<std::string>& sent) : sent_(sent) {}
    bool connected = true;
    int disconnects = 0;
    bool IsConnected() const override { return connected; }
    std::string ipAddress() const override { return "127.0.0.1"; }
    void SendSignal(SignalWriter& s) override { sent_.push_back(Hex(s.Data())); }
    void Disconnect() override { ++disconnects; }
    std::string TypeName() const override { return "RecordingPeerAdapter"; }

private:
    std::vector<std::string>& sent_;
};

// A server with no transport: the test plays the transport.
class LocalServer : public NetworkServer<TestPeer> {
public:
    InternetProtocol Protocol() const override { return InternetProtocol::TCP; }
    std::int32_t ListeningPort() const override { return 0; }
    bool IsListening() const override { return false; }
    bool StartListening(std::int32_t, std::int32_t) override { return false; }
    void StopListening() override {}
    // Sends at once on the calling thread, so a test can check the recorded bytes right after the
    // call.
    void SendSignal(PeerTarget<TestPeer>& target, SignalWriter& writer) override { SendToTarget(target, writer); }
    std::vector<PeerPtr> Peers() const override { return peers; }
    // Filled by the fixture's Connect. Nothing here removes a peer again, and PeerCount is kept
    // apart from this list: it drops to 0 after PeerDisconnected while the peer is still listed.
    std::vector<PeerPtr> peers;
};

// A peer together with what it was sent. The adapter belongs to the peer but refers to sent, so a
// handle must stay at one address.
struct TestPeerHandle {
    std::shared_ptr<TestPeer> peer = std::make_shared<TestPeer>();
    std::vector<std::string> sent;
    RecordingPeerAdapter* adapter = nullptr;
    TestPeerHandle() {
        auto a = std::make_unique<RecordingPeerAdapter>(sent);
        adapter = a.get();
        peer->SetAdapter(std::move(a));
    }
};

class ServerCoreTest : public ::testing::Test {
protected:
    ServerCoreTest() { OnlineTest::RegisterTestScopes(server, lobby, room); }
    TestPeerHandle& Connect() {
        // Holding each handle by unique_ptr keeps earlier references valid when the vector grows;
        // tests hold several at once.
        handles.push_back(std::make_unique<TestPeerHandle>());
        server.peers.push_back(handles.back()->peer);
        server.PeerConnected(handles.back()->peer);
        return *handles.back();
    }
    void Receive(TestPeerHandle& from, const std::string& hex) {
        const auto bytes = Bytes(hex);
        // The reader starts at the first byte, because ProcessSignal reads the channel itself
        // before it routes the rest.
        SignalReader r(bytes);
        server.ProcessSignal(r, from.peer);
    }

    Core::LogCapture log;
    LocalServer server;
    std::shared_ptr<TestServerScope> lobby, room;
    std::vector<std::unique_ptr<TestPeerHandle>> handles;
};

// Channels are handed out upwards from -32768, so the third scope gets -32766. Unregistering a
// scope frees its channel, while the default scope cannot be unregistered and an unknown scope is
// an error.
TEST_F(ServerCoreTest, FirstScopeIsDefaultAndChannelsRiseFromTheBottom) {
    EXPECT_EQ(server.defaultScope(), lobby);
    EXPECT_EQ(lobby->channel().Id(), -32768);
    EXPECT_EQ(room->channel().Id(), -32767);
    auto third = server.RegisterScope<TestServerScope>(5);
    EXPECT_EQ(third->channel().Id(), -32766);
    EXPECT_EQ(server.defaultScope(), lobby);
    EXPECT_EQ(server.RegisteredScopeCount(), 3u);
    server.UnregisterScope(third);
    EXPECT_FALSE(server.channelGenerator().IsAllocated(-32766));
    try {
        server.UnregisterScope(lobby);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Failed to unregister Scope because it is the default Scope");
    }
    try {
        server.UnregisterScope(third);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Failed to remove the Scope TestServerScope because it was not registered NetworkServer.");
    }
}

TEST_F(ServerCoreTest, NewPeerEntersTheDefaultScopeWithItsMessage) {
    int announced = 0;
    auto sub = server.SubscribePeerConnected([&](const auto&) { ++announced; });
    auto& a = Connect();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(server.PeerCount(), 1);
    // The message reads: enter (5a), channel -32768 (d1 80 00), scope 0.
    EXPECT_EQ(a.sent, std::vector<std::string>{"5a d1 80 00 00"});
    EXPECT_EQ(lobby->peers().size(), 1u);
}

TEST(ServerCoreNoScopeTest, PeerBeforeAnyScopeIsCountedAnnouncedThenRefused) {
    LocalServer server;
    int announced = 0;
    auto sub = server.SubscribePeerConnected([&](const auto&) { ++announced; });
    TestPeerHandle h;
    try {
        server.PeerConnected(h.peer);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Default scope is not yet set.");
    }
    // The peer is counted and announced before the default scope is looked up, so the exception
    // undoes neither.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(server.PeerCount(), 1);
}

TEST_F(ServerCoreTest, PingIsAnsweredWithTheSameValue) {
    auto& a = Connect();
    // The reply swaps the leading 5f for 60 and repeats the value byte for byte, including its
    // type byte: cf is an unsigned and d3 a signed 64-bit integer.
    Receive(a, "5f cf 48 dc 0a 5c 99 00 c0 00");
    Receive(a, "5f d3 88 dc 0a 5c 99 00 c0 00");
    Receive(a, "5f cf 7f ff ff ff ff ff ff ff");  // not a date-time: dropped
    // One enter message and two replies; the third ping got none.
    ASSERT_EQ(a.sent.size(), 3u);
    EXPECT_EQ(a.sent[1], "60 cf 48 dc 0a 5c 99 00 c0 00");
    EXPECT_EQ(a.sent[2], "60 d3 88 dc 0a 5c 99 00 c0 00");
}

TEST_F(ServerCoreTest, SignalsAreRoutedByChannelAndStrangersDropped) {
    auto& a = Connect();
    Receive(a, "d1 80 00 15 07");  // Echo(7) in the lobby
    EXPECT_EQ(a.sent.back(), "d1 80 00 0b 07");
    Receive(a, "d1 80 01 15 08");  // the room does not know this peer
    EXPECT_EQ(a.sent.size(), 2u);
    Receive(a, "05 15 07");
    EXPECT_TRUE(log.Contains("[NetworkScopes] Server could not process signal on unknown channel 5."));
    // The failure stays inside the handler call: it is logged with the scope and method name, and
    // the peer remains usable.
    Receive(a, "d1 80 00 15 cd 01 2c");  // 300 does not fit: the handler's read fails
    EXPECT_TRUE(log.Contains("Failed to call method TestServerScope.Echo"));
    // A channel cut short: cd promises two more bytes and one follows.
    Receive(a, "cd 01");
    Receive(a, "d1 80 00 15 09");  // the next message is processed
    EXPECT_EQ(a.sent.back(), "d1 80 00 0b 09");
}

TEST_F(ServerCoreTest, GroupSendSkipsExactlyTheExceptionPeer) {
    auto& a = Connect();
    auto& b = Connect();
    auto& c = Connect();
    Receive(b, "d1 80 00 16 05");  // Broadcast(5) from b
    EXPECT_EQ(a.sent.back(), "d1 80 00 0b 05");
    EXPECT_EQ(c.sent.back(), "d1 80 00 0b 05");
    // The sender has received nothing but its enter message.
    EXPECT_EQ(b.sent.size(), 1u);
    lobby->SendToAll().OnText("hi");
    EXPECT_EQ(b.sent.back(), "d1 80 00 0c a2 68 69");
}

TEST_F(ServerCoreTest, HandoverSendsOneSwitchAndRunsHooksInOrder) {
    auto& a = Connect();
    Receive(a, "d1 80 00 17");
    // A handover is one 5c message with the old channel, the new channel and the new scope
    // identifier, instead of an exit followed by an enter. Signal 17 on the lobby's channel starts
    // it.
    EXPECT_EQ(a.sent, (std::vector<std::string>{"5a d1 80 00 00", "5c d1 80 00 d1 80 01 01"}));
    EXPECT_EQ(lobby->hooks, (std::vector<std::string>{"LobbyScope entered", "LobbyScope exited"}));
    EXPECT_EQ(room->hooks, std::vector<std::string>{"RoomScope entered"});
    EXPECT_TRUE(lobby->peers().empty());
    EXPECT_EQ(room->peers().size(), 1u);
}

TEST_F(ServerCoreTest, ExitWithFallbackSendsExitThenEnter) {
    auto& a = Connect();
    Receive(a, "d1 80 00 17");
    a.sent.clear();
    Receive(a, "d1 80 01 18");
    // Unlike a handover, this takes two messages, and the exit must come first: the client leaves
    // channel -32767, then enters the lobby on -32768.
    EXPECT_EQ(a.sent, (std::vector<std::string>{"5b d1 80 01", "5a d1 80 00 00"}));
    // The peer is back in the lobby, so removing it from the room or adding it to the lobby again
    // breaks the membership rule and throws.
    EXPECT_THROW(room->RemovePeer(a.peer, true), std::logic_error);
    EXPECT_THROW(lobby->AddPeer(a.peer, true), std::logic_error);
}

TEST_F(ServerCoreTest, DestroyedPeerLeavesSilently) {
    auto& a = Connect();
    Receive(a, "d1 80 00 17");
    a.sent.clear();
    // A second peer in the room shows below that just the destroyed one is taken out.
    room->AddPeer(Connect().peer, false);
    a.peer->ForceDisconnect(false);  // the scopes drop it without messages
    a.peer->ForceDisconnect(true);   // a second disconnect does nothing
    EXPECT_TRUE(a.sent.empty());
    EXPECT_EQ(a.adapter->disconnects, 0);
    EXPECT_EQ(room->peers().size(), 1u);
    EXPECT_EQ(room->hooks.back(), "RoomScope exited");
}

// Membership of two scopes must not double the events: both scopes drop the peer, yet OnDisconnect
// and the server's event are raised once each.
TEST_F(ServerCoreTest, PeerInTwoScopesIsRemovedFromBothWhenItDisconnects) {
    auto& a = Connect();
    room->AddPeer(a.peer, false);
    int raised = 0;
    auto sub = a.peer->OnDisconnect().Subscribe([&](NetworkPeer&) { ++raised; });
    int lost = 0;
    auto sub2 = server.SubscribePeerDisconnected([&](const auto&) { ++lost; });
    server.PeerDisconnected(a.peer);
    EXPECT_TRUE(a.peer->IsDestroyed());
    EXPECT_TRUE(lobby->peers().empty());
    EXPECT_TRUE(room->peers().empty());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(server.PeerCount(), 0);
    EXPECT_EQ(lobby->hooks.back(), "LobbyScope exited");
}

TEST_F(ServerCoreTest, DisconnectAndRedirectMessages) {
    auto& a = Connect();
    Receive(a, "d1 80 00 19 03");
    // The server sends the reason and destroys its peer at once, but does not close the adapter.
    EXPECT_EQ(a.sent.back(), "5d 03");
    EXPECT_TRUE(a.peer->IsDestroyed());
    EXPECT_EQ(a.adapter->disconnects, 0);  // the client closes the connection
    auto& b = Connect();
    b.peer->Redirect("127.0.0.1", 7988);
    EXPECT_EQ(b.sent.back(), "5e a9 31 32 37 2e 30 2e 30 2e 31 cd 1f 34");
    EXPECT_TRUE(lobby->peers().empty());
    auto& c = Connect();
    c.adapter->connected = false;
    c.sent.clear();
    c.peer->DisconnectWithMessage(2);  // no connection: nothing sent, still disconnected
    EXPECT_TRUE(c.sent.empty());
    EXPECT_TRUE(c.peer->IsDestroyed());
}

TEST_F(ServerCoreTest, SoftDisconnectTellsTheClientItsScopesAreGone) {
    auto& a = Connect();
    room->AddPeer(a.peer, false);
    a.sent.clear();
    Receive(a, "d1 80 00 1c");
    // One exit message per scope, in the order in which the peer joined them.
    EXPECT_EQ(a.sent, (std::vector<std::string>{"5b d1 80 00", "5b d1 80 01"}));
    // The flag is off afterwards, so a later real disconnect does not announce the same exits
    // again.
    EXPECT_FALSE(a.peer->sendExitScopeMsgOnDisconnect());
    EXPECT_EQ(a.adapter->disconnects, 0);
}

TEST_F(ServerCoreTest, ReplyGoesToTheSenderAndFindPeerSearches) {
    auto& a = Connect();
    auto& b = Connect();
    Receive(b, "d1 80 00 15 01");
    EXPECT_EQ(a.sent.size(), 1u);
    EXPECT_EQ(b.sent.back(), "d1 80 00 0b 01");
    // SenderPeer still gives the last sender after the signal has been handled.
    EXPECT_EQ(lobby->SenderPeer(), b.peer);
    EXPECT_EQ(lobby->FindPeer([&](const TestPeer& p) { return &p == b.peer.get(); }), b.peer);
    EXPECT_EQ(lobby->FindPeerInAnyScope([](const TestPeer&) { return false; }), nullptr);
}

TEST(ChannelGeneratorTest, SkipsSystemChannelsAndWrapsAround) {
    ChannelGenerator g(-32768, 32767);
    std::int16_t last = 0;
    // From -32768 up to 89 there are 32768 + 89 + 1 = 32858 values, so the last one is 89. The
    // next call must jump over 90 to 96 and return 97.
    for (int i = 0; i < 32858; ++i) last = g.AllocateValue();
    EXPECT_EQ(last, 89);
    EXPECT_EQ(g.AllocateValue(), 97);
    g.DeallocateValue(-32768);
    EXPECT_EQ(g.AllocateValue(), 98);  // freed values come back only when the search reaches them
    for (int v = 99; v <= 32767; ++v) g.AllocateValue();
    // The search has passed 32767 and wraps to the bottom, where -32768 is the one freed value.
    // After this the range is full and the next call throws.
    EXPECT_EQ(g.AllocateValue(), -32768);
    try {
        g.AllocateValue();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to allocate short value because all values are used.");
    }
    // System channels are skipped by the search and are not marked as allocated.
    for (int v = 90; v <= 96; ++v) EXPECT_FALSE(g.IsAllocated(static_cast<std::int16_t>(v)));
    ChannelGenerator small(1, 3);
    // A value taken by hand is skipped too, so the search goes on to 2.
    small.AllocateManualValue(1);
    EXPECT_EQ(small.AllocateValue(), 2);
}

TEST(TcpServerTransportTest, UnknownConnectionsAreLoggedAndListeningTwiceKeepsTheServer) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    Core::LogCapture log;
    TcpServerTransport<TestPeer> transport;
    transport.BindAddress = "127.0.0.1";
    std::shared_ptr<TestServerScope> lobby, room;
    OnlineTest::RegisterTestScopes(transport, lobby, room);
    ASSERT_TRUE(transport.StartListening(0, 0));
    const auto port = transport.ListeningPort();
    EXPECT_GT(port, 0);
    // The second call reports success but leaves the listener alone; port 0 would otherwise be
    // free to give a different number.
    EXPECT_TRUE(transport.StartListening(0, 0));
    EXPECT_EQ(transport.ListeningPort(), port);
    const auto bytes = Bytes("d1 80 00 15 01");
    transport.SimulateLibraryEvent(Tcp::EventType::Data, 999, bytes);
    EXPECT_TRUE(log.Contains("[NetworkScopes] Received message from unknown peer."));
    transport.SimulateLibraryEvent(Tcp::EventType::Connected, 5);
    EXPECT_EQ(transport.PeerCount(), 1);
    transport.SimulateLibraryEvent(Tcp::EventType::Disconnected, 5);
    // The connection is already gone, so the repeat is logged and the count does not fall below
    // zero.
    transport.SimulateLibraryEvent(Tcp::EventType::Disconnected, 5);
    EXPECT_EQ(transport.PeerCount(), 0);
    EXPECT_EQ(log.Count(Core::LogLevel::Info), 1u);
    EXPECT_TRUE(log.Contains("Failed to remove peer 5"));
}

}  // namespace
