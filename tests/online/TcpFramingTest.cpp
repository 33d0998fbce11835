// Length-prefixed framing at its limits and the per-connection limit of undelivered messages, on
// the decoder and queue alone and between a real client and server over loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "RawSocket.h"
#include "online/transport/TcpMessaging.h"
#include "support/Patience.h"

namespace Tcp = NetworkScopes::Tcp;

namespace {

// The loopback tests rely on this matching the limit in the default Tcp::Settings: there kMax
// bytes pass and kMax + 1 are refused.
constexpr std::size_t kMax = 16384;

// Builds the four-byte length prefix, most significant byte first: 16384 is 0x4000 and gives 00 00
// 40 00.
std::vector<std::uint8_t> Header(std::uint32_t n) {
    return {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n)};
}

// Fills the payload with steps of 7 modulo 256, so seed 3 gives 3, 10, 17 and so on. As 7 is odd,
// the pattern repeats after 256 bytes and not sooner, which makes a shifted, lost or doubled piece
// visible in a comparison.
std::vector<std::uint8_t> Payload(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> p(n);
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(seed + i * 7);
    return p;
}

TEST(TcpFrameDecoder, AcceptsLengthsFromOneToTheLargestMessage) {
    struct Case {
        std::uint32_t announced;
        bool accepted;
    } cases[] = {{1, true}, {kMax - 1, true}, {kMax, true}, {kMax + 1, false}, {0, false}, {0xffffffffu, false}};
    for (const auto& c : cases) {
        // Each case needs its own decoder, because one refused length leaves a decoder failed for
        // good.
        Tcp::FrameDecoder decoder(kMax);
        std::vector<std::vector<std::uint8_t>> messages;
        auto bytes = Header(c.announced);
        // A refused length is followed by just 8 bytes, far fewer than 16385 or 0xffffffff
        // announce. The decoder must therefore refuse on the header and not wait for the body to
        // arrive.
        const auto body = Payload(c.accepted ? c.announced : 8, 3);
        bytes.insert(bytes.end(), body.begin(), body.end());
        const bool ok = decoder.Feed(bytes, [&](std::span<const std::uint8_t> m) { messages.emplace_back(m.begin(), m.end()); });
        EXPECT_EQ(ok, c.accepted) << c.announced;
        if (c.accepted) {
            ASSERT_EQ(messages.size(), 1u) << c.announced;
            EXPECT_EQ(messages[0], body) << c.announced;
        } else {
            EXPECT_TRUE(messages.empty()) << c.announced;
            // Even a valid header is refused now: after a bad length there is no telling where the
            // next frame starts.
            EXPECT_FALSE(decoder.Feed(Header(1), [](std::span<const std::uint8_t>) {})) << "stays failed";
        }
    }
}

TEST(TcpFrameDecoder, ReassemblesMessagesSplitAnywhere) {
    const auto a = Payload(kMax, 1), b = Payload(5, 9);
    auto stream = Tcp::EncodeFrame(a);
    const auto second = Tcp::EncodeFrame(b);
    stream.insert(stream.end(), second.begin(), second.end());
    // The stream is 4 + 16384 + 4 + 5 = 16397 bytes. Chunks of 1 and 3 split the headers, and with
    // 3 one chunk holds the last two bytes of the first frame and the first byte of the second.
    // Four chunks of 4097 are 16388 bytes, exactly the first frame, so the boundary falls between
    // two feeds. The last size passes both frames in a single feed.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4097}, stream.size()}) {
        Tcp::FrameDecoder decoder(kMax);
        std::vector<std::vector<std::uint8_t>> messages;
        for (std::size_t i = 0; i < stream.size(); i += chunk) {
            // The last chunk may be shorter: with 4097 it is 16397 - 16388 = 9 bytes.
            const std::size_t n = std::min(chunk, stream.size() - i);
            ASSERT_TRUE(decoder.Feed(std::span<const std::uint8_t>(stream.data() + i, n),
                                     [&](std::span<const std::uint8_t> m) { messages.emplace_back(m.begin(), m.end()); }));
        }
        ASSERT_EQ(messages.size(), 2u) << chunk;
        EXPECT_EQ(messages[0], a) << chunk;
        EXPECT_EQ(messages[1], b) << chunk;
    }
}

// The limit counts messages not yet handed over: delivering one makes room for one more, per
// connection.
TEST(TcpEventQueue, TheLimitCountsOnlyUndeliveredMessagesOfEachConnection) {
    // The limit is passed with each push, here 2, and is compared with what that connection has
    // waiting.
    Tcp::EventQueue queue;
    EXPECT_TRUE(queue.PushData(1, {1}, 2));
    EXPECT_TRUE(queue.PushData(1, {2}, 2));
    EXPECT_FALSE(queue.PushData(1, {3}, 2));
    EXPECT_TRUE(queue.PushData(2, {4}, 2));  // another connection has its own count
    // Events leave in arrival order across connections, so the oldest message of connection 1 goes
    // and frees one of its two places.
    auto out = queue.PopUpTo(1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].data, std::vector<std::uint8_t>{1});
    EXPECT_TRUE(queue.PushData(1, {5}, 2));
    EXPECT_FALSE(queue.PushData(1, {6}, 2));
    for (int round = 0; round < 10; ++round) {  // drained each time, the connection never fills
        // The first round finds {2}, {4} and {5}: the refused {3} and {6} were not stored. After
        // that each round finds just the {7} pushed by the round before.
        EXPECT_EQ(queue.PopUpTo(100).size(), round == 0 ? 3u : 1u);
        EXPECT_TRUE(queue.PushData(1, {7}, 2)) << round;
    }
}

// A real client and server on loopback. Waits end on the awaited event; the bound only stops a
// broken run.
class TcpPairTest : public ::testing::Test {
protected:
    // Closes the client before the server, while the handlers and the vectors they write to still
    // exist.
    ~TcpPairTest() override {
        client.reset();
        server.Stop();
    }
    // Port 0 lets the system pick a free port, which is then read back for the client. The two
    // ends learn of the connection separately, so both are awaited; the tests need
    // serverConnection to send. A failed assertion returns from this helper alone, hence the
    // ASSERT_NO_FATAL_FAILURE around its calls.
    void Connect(Tcp::Settings clientSettings) {
        ASSERT_TRUE(server.Start(0, "127.0.0.1"));
        client = std::make_unique<Tcp::Client>(clientSettings);
        client->Connect("127.0.0.1", server.Port());
        ASSERT_TRUE(Until([&] { return clientConnected && serverConnection >= 0; }));
    }
    // Ticks both ends between checks. The handlers are run by these ticks on the test's own
    // thread, so the flags and vectors they fill need no lock.
    bool Until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(TestSupport::kPatience);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            TickBoth();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void TickBoth(std::size_t clientEvents = 1000) {
        server.Tick(1000, serverHandlers);
        // The client is null until Connect has created it.
        if (client) client->Tick(clientEvents, clientHandlers);
    }

    Tcp::Server server;
    std::unique_ptr<Tcp::Client> client;
    // Negative means that no connection has been announced yet; Connect waits for an id of 0 or
    // more.
    std::int32_t serverConnection = -1;
    bool clientConnected = false, clientDisconnected = false;
    std::vector<std::vector<std::uint8_t>> atServer, atClient;
    Tcp::Handlers serverHandlers{[this](std::int32_t id) { serverConnection = id; },
                                 [this](std::int32_t, std::span<const std::uint8_t> d) { atServer.emplace_back(d.begin(), d.end()); },
                                 [](std::int32_t) {}};
    Tcp::Handlers clientHandlers{[this](std::int32_t) { clientConnected = true; },
                                 [this](std::int32_t, std::span<const std::uint8_t> d) { atClient.emplace_back(d.begin(), d.end()); },
                                 [this](std::int32_t) { clientDisconnected = true; }};
};

TEST_F(TcpPairTest, AMessageOfExactlyTheLargestSizeTravelsBothWays) {
    ASSERT_NO_FATAL_FAILURE(Connect({}));
    const auto up = Payload(kMax, 11), down = Payload(kMax, 42);
    // One byte over the limit is refused by the sender itself. The sends below use the same
    // connection, which shows that the refusal did no harm to it.
    EXPECT_FALSE(client->Send(Payload(kMax + 1, 0)));  // refused, and the connection stays
    ASSERT_TRUE(client->Send(up));
    ASSERT_TRUE(Until([&] { return !atServer.empty(); }));
    EXPECT_EQ(atServer[0], up);
    ASSERT_TRUE(server.Send(serverConnection, down));
    ASSERT_TRUE(Until([&] { return !atClient.empty(); }));
    EXPECT_EQ(atClient[0], down);
    EXPECT_TRUE(client->Connected());
    EXPECT_FALSE(clientDisconnected);
}

// Far more messages than the limit arrive over time, each handed over before the next: the
// connection stays. The same number arriving with nothing handed over closes it at the limit.
TEST_F(TcpPairTest, TheReceiveLimitBoundsOnlyWhatWaitsUndelivered) {
    Tcp::Settings settings;
    // Set for the client alone; the server keeps its default settings.
    settings.receiveQueueLimit = 3;
    ASSERT_NO_FATAL_FAILURE(Connect(settings));
    // Twelve messages are four times the limit, so a count that forgot to go down on delivery
    // would close the connection at the fourth.
    for (std::uint8_t i = 0; i < 12; ++i) {
        ASSERT_TRUE(server.Send(serverConnection, std::vector<std::uint8_t>{i}));
        // Also ends on a disconnection, so a closed connection fails at the next line at once and
        // not after the full wait.
        ASSERT_TRUE(Until([&] { return atClient.size() == static_cast<std::size_t>(i) + 1 || clientDisconnected; }));
        ASSERT_FALSE(clientDisconnected) << "after message " << int(i);
    }
    // Emptied so that the final count covers the second batch alone.
    atClient.clear();
    // The client may close before the last sends, which are then refused.
    for (std::uint8_t i = 0; i < 12; ++i) server.Send(serverConnection, std::vector<std::uint8_t>{i});
    // Without ticking the client, wait until its queue holds the three messages and the disconnection.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(TestSupport::kPatience);
    // Four events are the three messages that fit and the disconnection that follows them. The
    // client must not be ticked here, since delivering a message would make room for another and
    // the limit would not be reached.
    while (client->QueuedEvents() < 4 && std::chrono::steady_clock::now() < deadline) {
        server.Tick(1000, serverHandlers);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One tick hands over all four events: the messages accepted before the close still reach the
    // handler, and the disconnection is reported as well.
    client->Tick(1000, clientHandlers);
    EXPECT_EQ(atClient.size(), 3u);
    EXPECT_TRUE(clientDisconnected);
}

// Linux lists one entry per thread of the process in this directory, so counting entries counts
// threads.
std::size_t ThreadsOfThisProcess() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Every held connection costs the server two threads: past the cap a connection is accepted and
// closed at once, takes no thread and raises no event, and a place freed by a disconnection is
// taken again.
TEST(TcpServerCap, ConnectionsPastTheCapAreClosedAtOnceAndTakeNoThreads) {
    constexpr std::size_t kCap = 4;
    Tcp::Settings settings;
    settings.maxConnections = kCap;
    Tcp::Server server(settings);
    ASSERT_TRUE(server.Start(0, "127.0.0.1"));
    // Taken after Start, so the server's own threads are part of the baseline and the later
    // difference comes from connections.
    const std::size_t threadsBefore = ThreadsOfThisProcess();
    std::vector<std::int32_t> connected, disconnected;
    std::size_t received = 0;
    const Tcp::Handlers handlers{[&](std::int32_t id) { connected.push_back(id); }, [&](std::int32_t, std::span<const std::uint8_t>) { ++received; },
                                 [&](std::int32_t id) { disconnected.push_back(id); }};
    // Ticks just the server, since the peers here are raw sockets. The condition is evaluated once
    // more at the end, so one that became true with the last tick still counts.
    const auto until = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(TestSupport::kPatience);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            server.Tick(1000, handlers);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };

    std::vector<std::unique_ptr<OnlineTest::RawSocket>> held;
    for (std::size_t i = 0; i < kCap; ++i) {
        held.push_back(std::make_unique<OnlineTest::RawSocket>());
        ASSERT_TRUE(held.back()->Connect(server.Port()));
    }
    // All four places must be taken before the extra attempts begin, otherwise one of those could
    // be given a place.
    ASSERT_TRUE(until([&] { return connected.size() == kCap; }));
    for (int i = 0; i < 8; ++i) {
        OnlineTest::RawSocket extra;
        ASSERT_TRUE(extra.Connect(server.Port()));
        ASSERT_TRUE(extra.ClosedByPeer(20000)) << "attempt " << i << " past the cap";
    }
    // Ticked once more so that an event raised for a refused connection would be delivered now and
    // break the checks below.
    server.Tick(1000, handlers);
    EXPECT_EQ(connected.size(), kCap);
    EXPECT_TRUE(disconnected.empty());
    EXPECT_EQ(server.ConnectionCount(), kCap);
    // Four held connections at two threads each allow 8 more than the baseline; threads kept for
    // the eight refused ones would go past that.
    EXPECT_LE(ThreadsOfThisProcess(), threadsBefore + 2 * kCap);
    for (auto& s : held) ASSERT_TRUE(s->Write(Tcp::EncodeFrame(std::vector<std::uint8_t>{1})));
    ASSERT_TRUE(until([&] { return received == kCap; })) << "the held connections still work";

    held.front().reset();
    // The server has to notice the closed socket first; connecting earlier could still meet a full
    // server.
    ASSERT_TRUE(until([&] { return disconnected.size() == 1; }));
    OnlineTest::RawSocket again;
    ASSERT_TRUE(again.Connect(server.Port()));
    // The list of connections grows and is not reduced by a disconnection, so the newcomer is
    // entry kCap + 1 = 5 although four are held.
    ASSERT_TRUE(until([&] { return connected.size() == kCap + 1; }));
    ASSERT_TRUE(again.Write(Tcp::EncodeFrame(std::vector<std::uint8_t>{2})));
    EXPECT_TRUE(until([&] { return received == kCap + 1; }));
    server.Stop();
}

}  // namespace
