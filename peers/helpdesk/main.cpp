// The help-desk double as a program, on loopback: "--port N", "--credential TEXT" (optional).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "peers/helpdesk/HelpdeskPeer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    Peers::HelpdeskPeer peer;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0) port = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--credential") == 0) peer.RequireCredential(argv[i + 1]);
    }
    if (peer.Start(port) < 0) {
        std::fprintf(stderr, "help-desk peer: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("help-desk peer listening on %s\n", peer.BaseUrl().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::size_t shown = 0;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        auto requests = peer.Requests();
        for (; shown < requests.size(); ++shown)
            std::printf("%s %s -> %d\n", requests[shown].method.c_str(), requests[shown].target.c_str(),
                        requests[shown].status);
        std::fflush(stdout);
    }
    return 0;
}
