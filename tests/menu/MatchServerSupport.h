#pragma once
// An in-process match server for the menu's own match-server client: the back-end double names it as
// the game server, and the client reads that address afresh when it connects.
#include <memory>

#include "EconomyTestSupport.h"
#include "peers/matchserver/MatchServer.h"

namespace EconomyTest {

// Starts the server on a free port and has the double name it; none when it cannot listen.
inline std::unique_ptr<Peers::MatchServer::MatchServer> StartMatchServer(Peers::Backend::BackendServer& backend,
                                                                         Peers::MatchServer::MatchServerOptions options) {
    auto server = std::make_unique<Peers::MatchServer::MatchServer>(std::move(options));
    const int port = server->Start(0);
    if (port <= 0) return nullptr;
    backend.Game().PutSetting("gameServer", Core::Json{{"host", "127.0.0.1"}, {"tcpPort", port}, {"udpPort", 0}});
    Velmo::Frontend::GameServices::API()->GameServer().GameServerAddress().SetDirty(false);
    return server;
}

}  // namespace EconomyTest
