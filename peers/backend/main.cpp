// The back-end double on loopback: zorva_backend [--port N] [--db FILE] [--content DIR]
// [--returning-players] [--password-iterations N]. Port 0 (the default) chooses a free port and prints it. With
// --returning-players every new user arrives with an unclaimed score of the ended season. The content
// folder (the item archives the art generator writes) defaults to the "content" folder of the nearest build tree above the executable.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "peers/backend/BackendServer.h"
#include "peers/backend/GameStore.h"
#include "peers/backend/Seed.h"
#include "peers/support/PeerBounds.h"

namespace {
std::string DefaultContentFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (std::filesystem::is_directory(dir / "content", ec)) return (dir / "content").string();
    return {};
}
}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    Peers::Backend::BackendOptions options;
    bool returningPlayers = false;
    if (const char* key = std::getenv("ZORVA_MATCH_SERVER_KEY")) options.matchServerKey = key;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--port" || arg == "-p") && i + 1 < argc) {
            const auto parsed = Peers::ParsePort(argv[++i]);
            if (!parsed) {
                std::fprintf(stderr, "invalid port: %s\n", argv[i]);
                return 2;
            }
            port = *parsed;
        } else if (arg == "--db" && i + 1 < argc) {
            options.databasePath = argv[++i];
        } else if (arg == "--content" && i + 1 < argc) {
            options.contentFolder = argv[++i];
        } else if (arg == "--returning-players") {
            returningPlayers = true;
        } else if (arg == "--password-iterations" && i + 1 < argc) {
            const std::string text = argv[++i];
            const auto parsed = text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos && text != "0" && !text.empty()
                                    ? std::optional<int>(std::stoi(text)) : std::nullopt;
            if (!parsed) {
                std::fprintf(stderr, "invalid password iterations: %s\n", argv[i]);
                return 2;
            }
            options.passwordHashIterations = *parsed;
        } else {
            std::fprintf(stderr, "usage: %s [--port N] [--db FILE] [--content DIR] [--returning-players] [--password-iterations N]\n", argv[0]);
            return 2;
        }
    }
    if (options.contentFolder.empty()) options.contentFolder = DefaultContentFolder();
    try {
        Peers::Backend::BackendServer server(options);
        if (returningPlayers) server.Game().PutSetting("newUserSeasonScore", Peers::Backend::ReturningPlayerSeasonScore());
        const bool ok = server.Listen(port, [](int chosen) {
            std::printf("listening on 127.0.0.1:%d\n", chosen);
            std::fflush(stdout);
        });
        if (!ok) {
            std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "back-end double failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
