// The figures of the peers' bounds, against their executables on loopback: resident memory growth after
// a 200 MB chunked body and after 50 bodies at the cap, and the time to answer a plain request while 500
// connections hold half a request or 2,000 hold nothing.
//   peer_bound_figures [back-end|analytics|help-desk ...]
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "RawPeerClient.h"
#include "peers/support/PeerBounds.h"

namespace {

struct PeerProgram {
    const char* name;
    const char* exe;
    std::string plainPath;
    std::string bodyPath;
    // A body of exactly `bytes` the peer takes as a valid request.
    std::string (*body)(std::size_t bytes);
};

std::string Filler(std::size_t bytes) { return std::string(bytes, 'x'); }

std::string Batch(std::size_t bytes) {
    const std::string head = R"({"api_key":"k","batch":[{"event":"e","distinct_id":"d","timestamp":"t","properties":{"p":")";
    const std::string tail = R"("}}]})";
    return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
}

double Mib(long kib) { return static_cast<double>(kib) / 1024.0; }

void Figures(const PeerProgram& peer) {
    PeersTest::Child child(peer.exe, {"--port", "0"});
    const int port = child.ListeningPort();
    if (port < 0) {
        std::printf("%s: did not start\n", peer.name);
        return;
    }
    PeersTest::TimedGet(port, peer.plainPath);
    const long start = PeersTest::StatusKiB(child.pid, "VmRSS");

    const auto chunked = PeersTest::SendChunked(port, peer.bodyPath, std::size_t{200} << 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long afterChunked = PeersTest::StatusKiB(child.pid, "VmRSS");
    std::printf("%s: 200 MB chunked body: answer %d after %.1f MB sent; RSS %.1f -> %.1f MiB (+%.1f), peak %.1f MiB\n",
                peer.name, chunked.status, static_cast<double>(chunked.bodyBytesSent) / (1 << 20), Mib(start),
                Mib(afterChunked), Mib(afterChunked - start), Mib(PeersTest::StatusKiB(child.pid, "VmHWM")));

    // Twice 50: the second round shows whether what the peer keeps has stopped growing.
    const std::string body = peer.body(Peers::MaxRequestBodyBytes);
    long before = afterChunked;
    for (int round = 1; round <= 2; ++round) {
        int lastStatus = 0;
        for (int i = 0; i < 50; ++i) {
            const int fd = PeersTest::Connect(port);
            const std::string request = PeersTest::Post(peer.bodyPath, body.size()) + body;
            for (std::size_t sent = 0; sent < request.size();) {
                const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            lastStatus = PeersTest::ParseAnswer(PeersTest::ReadAll(fd)).status;
            ::close(fd);
        }
        const long after = PeersTest::StatusKiB(child.pid, "VmRSS");
        std::printf("%s: %s 50 bodies of %zu bytes (last answer %d): RSS %.1f -> %.1f MiB (+%.1f from the start), peak %.1f MiB\n",
                    peer.name, round == 1 ? "first" : "next", body.size(), lastStatus, Mib(before), Mib(after),
                    Mib(after - start), Mib(PeersTest::StatusKiB(child.pid, "VmHWM")));
        before = after;
    }

    struct Flooding {
        const char* name;
        std::size_t count;
        std::string firstBytes;
    };
    for (const Flooding& f : {Flooding{"half-open", 500, "GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "},
                              Flooding{"idle", 2000, ""}}) {
        PeersTest::Flood flood(port, f.count, f.firstBytes);
        double worst = 0;
        int status = 0;
        for (int i = 0; i < 5; ++i) {
            const auto [s, seconds] = PeersTest::TimedGet(port, peer.plainPath, 60);
            status = s;
            worst = std::max(worst, seconds);
        }
        std::printf("%s: plain request during %zu %s connections: answer %d, slowest of 5 in %.3f s\n", peer.name,
                    flood.Size(), f.name, status, worst);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t allowed = PeersTest::RaiseDescriptorLimit(4096);
    std::printf("descriptor limit of this process: %zu\n", allowed);
    const PeerProgram peers[] = {
        {"back-end", ZORVA_BACKEND_EXE, "/venue", "/auth/login-guest", &Filler},
        {"analytics", ZORVA_ANALYTICS_EXE, "/batch", "/batch", &Batch},
        {"help-desk", ZORVA_HELPDESK_EXE, "/api/v2/search.json?query=type:ticket", "/api/v2/uploads.json?filename=f.bin", &Filler},
    };
    for (const auto& peer : peers) {
        bool wanted = argc == 1;
        for (int i = 1; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], peer.name) == 0;
        if (wanted) Figures(peer);
    }
    return 0;
}
