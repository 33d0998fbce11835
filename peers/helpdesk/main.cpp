// The help-desk double as a program, on loopback: "--port N", "--credential TEXT" (optional).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "peers/helpdesk/HelpdeskPeer.h"
#include "peers/support/PeerBounds.h"

namespace {
// The handler does nothing but set this flag, because a signal can arrive in the middle of other
// code; the loop in main polls it.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    Peers::HelpdeskPeer peer;
    for (int i = 1; i < argc; ++i) {
        // Keeps a flag that ends the command line from reading past argv: a final "--port" falls
        // through to the usage message and exit code 2.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--port") == 0 && hasValue) {
            const auto parsed = Peers::ParsePort(argv[++i]);
            if (!parsed) {
                std::fprintf(stderr, "invalid port: %s\n", argv[i]);
                return 2;
            }
            port = *parsed;
        } else if (std::strcmp(argv[i], "--credential") == 0 && hasValue) {
            peer.RequireCredential(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--port N] [--credential TEXT]\n", argv[0]);
            return 2;
        }
    }
    if (peer.Start(port) < 0) {
        std::fprintf(stderr, "help-desk peer: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("help-desk peer listening on %s\n", peer.BaseUrl().c_str());
    std::fflush(stdout);
    // Installed once the peer listens; until then either signal ends the process by its default
    // action.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // RequestsFrom moves this position past what it returned, so no request is printed twice;
    // requests the peer dropped between two polls are not printed.
    std::size_t shown = 0;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (const auto& request : peer.RequestsFrom(shown))
            std::printf("%s %s -> %d\n", request.method.c_str(), request.target.c_str(), request.status);
        std::fflush(stdout);
    }
    return 0;
}
