// The reliable-UDP transports over loopback, and the combined server over both transports. Server
// and client tick on the test's loop.
#include <gtest/gtest.h>

#include "TestServer.h"
#include "TestSupport.h"
#include "core/Log.h"
#include "online/scopes/NetworkClient.h"
#include "online/server/CombinedNetworkServer.h"
#include "online/transport/ReliableUdpClientAdapter.h"
#include "online/transport/TcpClientAdapter.h"

using namespace NetworkScopes;
using OnlineTest::RecordingScope;
using OnlineTest::TestPeer;
using OnlineTest::TestServerScope;
namespace Ids = OnlineTest::Ids;

namespace {

// One client with its lobby scope and a record of how its connection ended. The subscribed
// handlers hold this, so an instance has to stay where it was built.
struct Client {
    explicit Client(std::unique_ptr<INetworkClientAdapter> adapter) {
        client.SetAdapter(std::move(adapter));
        // Identifier 0 is the one RegisterTestScopes gives the server's lobby, which pairs the two
        // scopes.
        lobby = client.RegisterScope<RecordingScope>(0);
        // A refused connection and a lost one arrive through different events, and are kept apart
        // so that a test can require one and rule out the other.
        subs += client.OnDisconnected.Subscribe([this](std::uint8_t r) { reasons.push_back(r); });
        subs += client.OnConnectFailed.Subscribe([this] { ++failures; });
    }
    NetworkClient client;
    std::shared_ptr<RecordingScope> lobby;
    Core::SubscriptionBag subs;
    std::vector<std::uint8_t> reasons;
    int failures = 0;
};

std::unique_ptr<ReliableUdpClientAdapter> UdpAdapter(const std::string& key = Udp::Settings::DefaultConnectionKey()) {
    auto a = std::make_unique<ReliableUdpClientAdapter>();
    a->settings.connectionKey = key;
    return a;
}

class UdpLoopbackTest : public ::testing::Test {
protected:
    // The loop and its scope are declared before the transport, so they are there when it is built
    // and outlive it.
    UdpLoopbackTest() : scope(loop) {
        transport.BindAddress = "127.0.0.1";
        OnlineTest::RegisterTestScopes(transport, lobby, room);
    }
    // Each wait ticks the loop, which drives the server and the client alike; without a wait
    // nothing moves on either side.
    bool Wait(const std::function<bool()>& done, double seconds = TestSupport::kPatience) { return OnlineTest::WaitUntil(loop, done, seconds); }

    Core::Loop loop;
    Core::LoopScope scope;
    Core::LogCapture log;
    ReliableUdpServerTransport<TestPeer> transport;
    std::shared_ptr<TestServerScope> lobby, room;
};

TEST_F(UdpLoopbackTest, ConnectsSendsAndDisconnects) {
    ASSERT_TRUE(transport.StartListening(0, 0));
    Client c(UdpAdapter());
    c.client.Connect("127.0.0.1", transport.ListeningPort());
    ASSERT_TRUE(Wait([&] { return c.lobby->IsActive(); }));
    // The lowest 16-bit value: the lobby is registered first and gets the first channel id.
    EXPECT_EQ(c.lobby->channel().Id(), -32768);
    c.lobby->Send(Ids::Echo, [](SignalWriter& w) { w.Write(std::int32_t{6}); });
    // The first entry is the "enter" line recorded when the scope opened, so the echoed value is
    // the second.
    ASSERT_TRUE(Wait([&] { return c.lobby->calls.size() == 2; }));
    EXPECT_EQ(c.lobby->calls.back(), "OnValue 6");
    EXPECT_EQ(transport.PeerCount(), 1);
    c.client.Disconnect();
    // Both ends are awaited, because the client hears of its own disconnection independently of
    // the server dropping the peer.
    ASSERT_TRUE(Wait([&] { return !c.reasons.empty() && transport.PeerCount() == 0; }));
    // A disconnection asked for by the client itself is reported to it with reason 1.
    EXPECT_EQ(c.reasons, std::vector<std::uint8_t>{1});
}

TEST_F(UdpLoopbackTest, ServerDisconnectWithReasonReachesTheClient) {
    ASSERT_TRUE(transport.StartListening(0, 0));
    Client c(UdpAdapter());
    c.client.Connect("127.0.0.1", transport.ListeningPort());
    ASSERT_TRUE(Wait([&] { return c.lobby->IsActive(); }));
    // The byte travels to the server's RequestDisconnect handler, which passes it to
    // DisconnectWithMessage, and comes back as the reason the client is given.
    c.lobby->Send(Ids::RequestDisconnect, [](SignalWriter& w) { w.Write(std::uint8_t{5}); });
    ASSERT_TRUE(Wait([&] { return !c.reasons.empty(); }));
    EXPECT_EQ(c.reasons, std::vector<std::uint8_t>{5});
}

TEST_F(UdpLoopbackTest, WrongConnectionKeyIsRefusedAndMakesNoPeer) {
    ASSERT_TRUE(transport.StartListening(0, 0));
    int connected = 0;
    auto sub = transport.SubscribePeerConnected([&](const auto&) { ++connected; });
    // This key has 17 characters, as many as the default one, so it is the content and not the
    // length that gets it refused.
    Client c(UdpAdapter("NotTheRightKey!!!"));
    c.client.Connect("127.0.0.1", transport.ListeningPort());
    ASSERT_TRUE(Wait([&] { return c.failures == 1; }));
    // A connection that was not established raises the failure event alone, with no disconnection
    // after it.
    EXPECT_TRUE(c.reasons.empty());
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(transport.PeerCount(), 0);
    EXPECT_TRUE(log.Contains("Cloud not connect. ConnectionRejected"));
}

TEST_F(UdpLoopbackTest, ListeningTwiceKeepsTheManager) {
    ASSERT_TRUE(transport.StartListening(0, 0));
    const auto port = transport.ListeningPort();
    // The second call reports success without opening anything new. As port 0 asks for a free
    // port, the unchanged number shows that the first socket is still in use.
    EXPECT_TRUE(transport.StartListening(0, 0));
    EXPECT_EQ(transport.ListeningPort(), port);
    EXPECT_EQ(Udp::Settings::DefaultConnectionKey().size(), 17u);
}

TEST(CombinedServerTest, ScopesServePeersOfBothTransports) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    Core::LogCapture log;
    CombinedNetworkServer<TestPeer> server;
    server.udp().BindAddress = "127.0.0.1";
    server.tcp().BindAddress = "127.0.0.1";
    std::shared_ptr<TestServerScope> lobby, room;
    // The scopes are registered once, on the combined server, and serve the peers of both
    // transports.
    OnlineTest::RegisterTestScopes(server, lobby, room);
    int announced = 0;
    auto sub = server.SubscribePeerConnected([&](const auto&) { ++announced; });
    ASSERT_TRUE(server.StartListening(0, 0));
    // With two transports there are two ports, so the combined server has no single answer; each
    // transport is asked for its own below.
    EXPECT_THROW((void)server.ListeningPort(), std::logic_error);

    Client viaUdp(UdpAdapter());
    Client viaTcp(std::make_unique<TcpClientAdapter>());
    viaUdp.client.Connect("127.0.0.1", server.udp().ListeningPort());
    viaTcp.client.Connect("127.0.0.1", server.tcp().ListeningPort());
    ASSERT_TRUE(OnlineTest::WaitUntil(loop, [&] { return viaUdp.lobby->IsActive() && viaTcp.lobby->IsActive(); }));
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(server.PeerCount(), 2);
    EXPECT_EQ(server.Peers().size(), 2u);
    // Broadcast goes to every peer but the sender. The TCP client receiving a value sent over UDP
    // shows that both are in the same lobby.
    viaUdp.lobby->Send(Ids::Broadcast, [](SignalWriter& w) { w.Write(std::int32_t{4}); });
    ASSERT_TRUE(OnlineTest::WaitUntil(loop, [&] { return viaTcp.lobby->calls.size() == 2; }));
    EXPECT_EQ(viaTcp.lobby->calls.back(), "OnValue 4");
    // Channel ids are given in order of registration, lobby first and room next, over one count
    // for both transports.
    EXPECT_EQ(lobby->channel().Id(), room->channel().Id() - 1);
}

}  // namespace
