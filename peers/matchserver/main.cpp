// The loopback match server: zorva_matchserver [--port N] [--backend URL] [--venues FILE]
// [--fill-seconds S] [--app-version V] [--tree FILE]. Port 0 (the default) chooses a free port and
// prints it. Logins are checked against the back end at URL (default http://127.0.0.1:6502); the venue
// file is a JSON array of venue records (default: one ranked and one friendly venue); the tree file is
// the compiled computer-player tree that plays the empty seats (default: assets/ai/zorva.bt found from
// the executable's folder). Stops on SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/NSJson.h"
#include "peers/matchserver/HttpBackendDirectory.h"
#include "peers/matchserver/MatchServer.h"
#ifdef ZORVA_MATCHSERVER_PLAYS_MATCHES
#include "peers/matchserver/match/ZorvaMatchFactory.h"
#include "peers/matchserver/match/ZorvaTreeFile.h"
#endif

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

bool ParseNumber(const char* text, double min, double max, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (!end || *end != '\0' || !(v >= min && v <= max)) return false;
    out = v;
    return true;
}

int Usage(const char* self) {
    std::fprintf(stderr, "usage: %s [--port N] [--backend URL] [--venues FILE] [--fill-seconds S] [--app-version V] [--tree FILE]\n",
                 self);
    return 2;
}

#ifdef ZORVA_MATCHSERVER_PLAYS_MATCHES
std::filesystem::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::absolute(argv0, ec) : path;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    using namespace Peers::MatchServer;
    double port = 0;
    std::string backendUrl = "http://127.0.0.1:6502";
    std::filesystem::path treeFile;
    MatchServerOptions options;
    options.matchmaker.venues = DefaultVenues();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if ((arg == "--port" || arg == "-p") && hasValue) {
            if (!ParseNumber(argv[++i], 0, 65535, port) || port != static_cast<int>(port)) {
                std::fprintf(stderr, "invalid port: %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--backend" && hasValue) {
            backendUrl = argv[++i];
        } else if (arg == "--app-version" && hasValue) {
            options.acceptedAppVersion = argv[++i];
        } else if (arg == "--fill-seconds" && hasValue) {
            if (!ParseNumber(argv[++i], 0, 3600, options.matchmaker.fillAfterSeconds)) {
                std::fprintf(stderr, "invalid fill time: %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--tree" && hasValue) {
            treeFile = argv[++i];
        } else if (arg == "--venues" && hasValue) {
            std::ifstream in(argv[++i]);
            std::stringstream text;
            text << in.rdbuf();
            try {
                auto venues = Core::NSJson::Deserialize<std::vector<API::Contracts::Venue>>(text.str());
                if (!in || !venues) throw std::runtime_error("no venues");
                options.matchmaker.venues = *venues;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "cannot read the venues of %s: %s\n", argv[i], e.what());
                return 2;
            }
        } else {
            return Usage(argv[0]);
        }
    }
    // The key of the match-result route comes from the environment, never from the command line
    // (which other users of the machine can read).
    const char* serverKey = std::getenv("ZORVA_MATCH_SERVER_KEY");
    options.backend = std::make_shared<HttpBackendDirectory>(backendUrl, 5.0, serverKey ? serverKey : "");
#ifdef ZORVA_MATCHSERVER_PLAYS_MATCHES
    if (treeFile.empty()) treeFile = DefaultZorvaTreePath(ExecutablePath(argv[0]));
    try {
        ZorvaMatchSettings settings;
        settings.behaviorTree = LoadZorvaTree(treeFile);
        options.matchFactory = std::make_shared<ZorvaMatchFactory>(std::move(settings));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s (name the tree file with --tree)\n", e.what());
        return 2;
    }
#else
    // Built without the match runner: a filled table is answered with UnknownError.
    if (!treeFile.empty()) {
        std::fprintf(stderr, "this build plays no matches: --tree is not available\n");
        return 2;
    }
#endif
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    try {
        MatchServer server(options);
        const int chosen = server.Start(static_cast<int>(port));
        if (chosen == 0) {
            std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", static_cast<int>(port));
            return 1;
        }
        std::printf("listening on 127.0.0.1:%d\n", chosen);
        std::fflush(stdout);
        while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "match server failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
