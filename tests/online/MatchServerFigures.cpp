// The figures of the match server's thread bounds, in this process: threads and memory maps after
// 1,000 back-end calls that fail (what failed logins ask of the server's runner), and a TCP server
// with the shipped connection cap while 3,000 connections are attempted and held.
//   matchserver_figures [calls] [connections]
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RawSocket.h"
#include "online/transport/TcpMessaging.h"
#include "ProcessCounts.h"
#include "peers/matchserver/OffThreadRunner.h"

namespace {

using OnlineTest::MemoryMaps;
using OnlineTest::Threads;

// The runner hands finished work to the posting function, which queues it under the mutex; the
// loop below runs that queue on the calling thread. That is why answered and mostThreads need no
// lock.
void RunnerFigures(int calls) {
    std::mutex mutex;
    std::deque<std::function<void()>> posted;
    Peers::MatchServer::OffThreadRunner runner([&](std::function<void()> f) {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(f));
    });
    const std::size_t threadsBefore = Threads(), mapsBefore = MemoryMaps();
    int answered = 0;
    std::size_t mostThreads = threadsBefore;
    for (int i = 0; i < calls; ++i)
        runner.Run<int>([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a refused login's round trip
            return 401;
        }, [&](int) { ++answered; });
    while (answered < calls) {
        std::deque<std::function<void()>> now;
        {
            std::lock_guard lock(mutex);
            // Swapping under the lock and running the batch after it lets others go on posting
            // meanwhile; a callback that posts again would otherwise lock the same mutex twice.
            now.swap(posted);
        }
        for (auto& f : now) f();
        // Sampled once a round, so a peak that comes and goes between two rounds is missed.
        mostThreads = std::max(mostThreads, Threads());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::printf("runner: %d failed calls answered; threads %zu before, %zu at most, %zu after; memory maps %zu before, %zu after\n",
                calls, threadsBefore, mostThreads, Threads(), mapsBefore, MemoryMaps());
}

void ConnectionFigures(int attempts) {
    using namespace NetworkScopes::Tcp;
    Server server{Settings{}};
    // Port 0 lets the system pick a free port; Port() gives the number the clients connect to.
    if (!server.Start(0, "127.0.0.1")) {
        std::printf("tcp: the server did not start\n");
        return;
    }
    const Handlers handlers{[](std::int32_t) {}, [](std::int32_t, std::span<const std::uint8_t>) {}, [](std::int32_t) {}};
    const std::size_t threadsBefore = Threads();
    std::size_t mostThreads = threadsBefore;
    std::vector<int> sockets;
    int refusedConnect = 0;
    for (int i = 0; i < attempts; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in to = OnlineTest::RawSocket::Loopback(server.Port());
        // Both ends of a connection live in this process and share its descriptor limit. A
        // socket() that failed gives -1, for which connect fails too, so it counts as refused;
        // poll later skips a negative descriptor.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) ++refusedConnect;
        sockets.push_back(fd);
        // Ticks on the first attempt and on each sixteenth after it: 188 times for 3,000 attempts.
        if (i % 16 == 0) {
            server.Tick(1000, handlers);
            mostThreads = std::max(mostThreads, Threads());
        }
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        server.Tick(1000, handlers);
        mostThreads = std::max(mostThreads, Threads());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A connection the server closed reads as its end at once.
    int closed = 0;
    for (int fd : sockets) {
        pollfd p{fd, POLLIN, 0};
        char byte = 0;
        // With a zero time-out poll only looks. recv gives 0 for an orderly end and -1 for a
        // reset; waiting data gives 1, and an idle connection is not readable at all.
        if (::poll(&p, 1, 0) > 0 && ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0) ++closed;
    }
    std::printf("tcp: %d connections attempted (%d refused at connect); %zu held (cap %zu), %d closed by the server; "
                "threads %zu before, %zu at most\n",
                attempts, refusedConnect, server.ConnectionCount(), Settings{}.maxConnections, closed, threadsBefore, mostThreads);
    // Closed only after the figures are printed: ConnectionCount is read while the clients still
    // hold their ends.
    for (int fd : sockets) ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    RunnerFigures(argc > 1 ? std::atoi(argv[1]) : 1000);
    ConnectionFigures(argc > 2 ? std::atoi(argv[2]) : 3000);
}
