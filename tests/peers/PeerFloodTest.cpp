// Slow, silent and too many clients do not stop a loopback peer: a plain request is answered while
// hundreds of connections hold half a request or nothing, the connection cap holds (the longest
// waiting connection makes room, and when every one is being served a new one is refused with a 503),
// and a client that stalls is cut off.
#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "core/NSJson.h"
#include "peers/analytics/AnalyticsPeer.h"
#include "peers/backend/BackendServer.h"
#include "peers/helpdesk/HelpdeskPeer.h"
#include "peers/support/PeerBounds.h"
#include "JsonAnswer.h"
#include "RawPeerClient.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Generous: a peer that keeps up answers in milliseconds, one that does not in minutes.
constexpr double AnswerSeconds = 20;


template <class Condition>
bool WaitUntil(Condition condition, std::chrono::seconds limit = 20s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// True when the peer closed the connection (or reset it) within `limit`.
bool ClosedByPeer(int fd, std::chrono::milliseconds limit = 20s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    char buf[4096];
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0) return true;  // an answer before the close (a 4xx) is read and skipped
    }
    return false;
}

// A server of one route that holds each request until released.
struct HoldingServer {
    Peers::BoundedServer server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::condition_variable cv;
    int held = 0;
    bool released = false;

    explicit HoldingServer(Peers::ConnectionLimits limits) : server(limits) {
        Peers::BoundServer(server, [](int, const std::string& message) { return nlohmann::json{{"error", message}}.dump(); });
        server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            ++held;
            cv.notify_all();
            cv.wait(lock, [this] { return released; });
            res.set_content("done", "text/plain");
        });
        server.Get("/plain", [](const httplib::Request&, httplib::Response& res) { res.set_content("plain", "text/plain"); });
        server.Post("/echo", Peers::ReadBounded([](const httplib::Request& req, httplib::Response& res) {
                        res.set_content(req.body, "text/plain");
                    }));
        port = server.BindToAnyPort("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    ~HoldingServer() {
        Release();
        server.stop();
        thread.join();
    }
    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        cv.notify_all();
    }
    bool WaitHeld(int count) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, 20s, [&] { return held >= count; });
    }
};

}  // namespace

TEST(PeerFlood, PlainRequestIsAnsweredDuringHalfOpenAndIdleFloods) {
    struct Flooding {
        const char* name;
        std::size_t connections;
        std::string firstBytes;  // what each flooding connection sends before going quiet
    };
    const Flooding floods[] = {{"half-open", 500, "GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "},
                               {"idle", 2000, ""}};
    // Each flooding connection is two descriptors here, the client's and the peer's while it is open.
    const std::size_t allowed = PeersTest::RaiseDescriptorLimit(4096 + 2 * 256);
    Peers::Backend::BackendServer backend;
    Peers::AnalyticsPeer analytics;
    Peers::HelpdeskPeer helpdesk;
    struct Peer {
        const char* name;
        int port;
        std::string path;
        int status;
    };
    const Peer peers[] = {{"back end", backend.Start(0), "/venue", 0},
                          {"analytics", analytics.Start(0), "/batch", 405},
                          {"help desk", helpdesk.Start(0), "/api/v2/search.json?query=type:ticket", 200}};
    for (const auto& flood : floods) {
        const std::size_t count = std::min(flood.connections, allowed > 700 ? allowed - 600 : 0);
        if (count < flood.connections)
            std::printf("descriptor limit %zu: %zu %s connections instead of %zu\n", allowed, count, flood.name, flood.connections);
        for (const auto& peer : peers) {
            PeersTest::Flood holders(peer.port, count, flood.firstBytes);
            const auto [status, seconds] = PeersTest::TimedGet(peer.port, peer.path, AnswerSeconds);
            std::printf("%s during %zu %s connections: %d in %.3f s\n", peer.name, holders.Size(), flood.name, status, seconds);
            EXPECT_NE(status, 0) << peer.name << " during " << flood.name;
            if (peer.status) {
                EXPECT_EQ(status, peer.status) << peer.name;
            }
        }
    }
}

TEST(PeerFlood, AtTheCapTheLongestWaitingConnectionMakesRoom) {
    Peers::ConnectionLimits limits;
    limits.maxConnections = 4;
    HoldingServer s(limits);
    const int oldest = PeersTest::Connect(s.port);
    ASSERT_TRUE(WaitUntil([&] { return s.server.OpenConnections() == 1; }));
    PeersTest::Flood others(s.port, 3, "");
    ASSERT_TRUE(WaitUntil([&] { return s.server.OpenConnections() == 4; }));
    const auto [status, seconds] = PeersTest::TimedGet(s.port, "/plain", AnswerSeconds);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(ClosedByPeer(oldest)) << "the connection that waited longest made room";
    EXPECT_LE(s.server.OpenConnections(), 4u);
    ::close(oldest);
}

TEST(PeerFlood, ConnectionBeyondTheCapIsRefusedWhenEveryOneIsServed) {
    Peers::ConnectionLimits limits;
    limits.maxConnections = 2;
    HoldingServer s(limits);
    std::vector<std::thread> clients;
    std::atomic<int> done{0};
    for (int i = 0; i < 2; ++i)
        clients.emplace_back([&] {
            if (PeersTest::TimedGet(s.port, "/hold", AnswerSeconds).first == 200) ++done;
        });
    ASSERT_TRUE(s.WaitHeld(2));
    const auto refused = PeersTest::SendRaw(s.port, "GET /plain HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 0);
    EXPECT_EQ(refused.status, 503);
    EXPECT_TRUE(PeersTest::IsJsonObject(refused.body)) << refused.body;
    s.Release();
    for (auto& t : clients) t.join();
    EXPECT_EQ(done.load(), 2) << "the requests being served were not disturbed";
    EXPECT_EQ(PeersTest::TimedGet(s.port, "/plain", AnswerSeconds).first, 200);
}

TEST(PeerFlood, SilentSlowAndStalledClientsAreCutOff) {
    Peers::ConnectionLimits limits;
    limits.headTimeout = 300ms;
    limits.readTimeout = 300ms;
    limits.requestTimeout = 2s;
    limits.maxHeadBytes = 16 * 1024;
    HoldingServer s(limits);
    struct Case {
        const char* name;
        std::string sent;     // at once
        char trickle = 0;     // then one byte of this every 100 ms
    };
    const Case cases[] = {
        {"silent", ""},
        {"half a head", "GET /plain HTTP/1.1\r\nHost: 127"},
        {"a head sent byte by byte", "GET /plain HTTP/1.1\r\nX-Slow: ", 'a'},
        {"a head past its cap", "GET /plain HTTP/1.1\r\nX-Long: " + std::string(64 * 1024, 'a')},
        {"a stalled body", "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n0123456789"},
        {"a body sent byte by byte", "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n", 'b'},
    };
    for (const auto& c : cases) {
        const int fd = PeersTest::Connect(s.port);
        ASSERT_GE(fd, 0);
        ::send(fd, c.sent.data(), c.sent.size(), MSG_NOSIGNAL);
        bool closed = false;
        if (c.trickle) {
            const auto until = std::chrono::steady_clock::now() + 20s;
            while (!closed && std::chrono::steady_clock::now() < until)
                closed = ::send(fd, &c.trickle, 1, MSG_NOSIGNAL) != 1 || ClosedByPeer(fd, 100ms);
        } else {
            closed = ClosedByPeer(fd);
        }
        EXPECT_TRUE(closed) << c.name;
        ::close(fd);
    }
    // Whoever was cut off, the server serves.
    EXPECT_EQ(PeersTest::TimedGet(s.port, "/plain", AnswerSeconds).first, 200);
    EXPECT_TRUE(WaitUntil([&] { return s.server.OpenConnections() == 0; }));
}

TEST(PeerFlood, KeptAliveConnectionsServeRequestAfterRequest) {
    HoldingServer s(Peers::ConnectionLimits{});
    httplib::Client client("127.0.0.1", s.port);
    client.set_keep_alive(true);
    for (int i = 0; i < 20; ++i) {
        const auto res = client.Post("/echo", "body " + std::to_string(i), "text/plain");
        ASSERT_TRUE(res) << i;
        EXPECT_EQ(res->body, "body " + std::to_string(i));
    }
    EXPECT_EQ(s.server.OpenConnections(), 1u) << "one connection carried them all";
}

// A program the peer's process starts must not inherit its connections: the child would hold each one
// open past the server's close, and a client reusing its idle connection would wait for an answer that
// never comes instead of seeing the close and connecting again.
TEST(PeerFlood, AnIdleConnectionClosesAtItsTimeOutThoughTheProcessStartedAProgram) {
    Peers::ConnectionLimits limits;
    limits.headTimeout = 300ms;
    HoldingServer s(limits);
    const int fd = PeersTest::Connect(s.port);
    ASSERT_GE(fd, 0);
    const std::string head = "GET /plain HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
    ASSERT_TRUE(WaitUntil([&] { return s.server.OpenConnections() == 1; }));
    pid_t child = 0;
    char sleeper[] = "sleep", seconds[] = "30";
    char* argv[] = {sleeper, seconds, nullptr};
    ASSERT_EQ(::posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    EXPECT_TRUE(ClosedByPeer(fd, 10s)) << "the connection outlived its idle time-out";
    ::close(fd);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

