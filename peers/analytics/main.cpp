// The analytics double as a program: serves "/batch" on loopback and prints each accepted event.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "peers/analytics/AnalyticsPeer.h"
#include "peers/support/PeerBounds.h"

namespace {
// A signal handler may do little more than set a flag of this type, so the main loop polls it.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        // A trailing "--port" without a value fails this test and ends in the usage message.
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            const auto parsed = Peers::ParsePort(argv[++i]);
            if (!parsed) {
                std::fprintf(stderr, "invalid port: %s\n", argv[i]);
                return 2;
            }
            port = *parsed;
        } else {
            std::fprintf(stderr, "usage: %s [--port N]\n", argv[0]);
            return 2;
        }
    }
    Peers::AnalyticsPeer peer;
    if (peer.Start(port) < 0) {
        std::fprintf(stderr, "analytics peer: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("analytics peer listening on %s (POST /batch)\n", peer.BaseUrl().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::size_t shown = 0;
    while (!g_stop) {
        // The result is ignored, since kept events are printed after a time-out as well; the
        // half-second limit is what lets the loop notice g_stop.
        peer.WaitForRequests(shown + 1, 0.5);
        for (const auto& event : peer.EventsFrom(shown)) std::printf("%s\n", event.dump().c_str());
        std::fflush(stdout);
    }
    // Returning destroys the peer, whose destructor stops the server and joins its thread.
    return 0;
}
