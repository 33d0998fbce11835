#pragma once
// The game client of this card game: the base client plus the Zorva match scope (identifier 2).
// Header-only so that the login and matchmaker library stays free of the rules engine; whoever
// makes one links zorva_online_match as well.
#include <memory>

#include "online/client/GameClient.h"
#include "online/match/ZorvaClientMatchScope.h"
#include "online/shared/MultiplayerScopeIdentifier.h"

namespace Multiplayer::Client {

class ZorvaGameClient : public GameClient {
public:
    ZorvaGameClient(InternetProtocol protocol, IGameClientAPI& api, IAuthenticationService& authenticationService, std::string appVersion)
        : GameClient(protocol, api, authenticationService, std::move(appVersion)) {
        Initialize();
        Match = RegisterScope(std::make_shared<ZorvaClientMatchScope>(Matchmaker.get()), Multiplayer::Shared::MultiplayerScopeIdentifier::MatchScope);
    }

    std::shared_ptr<ZorvaClientMatchScope> Match;

    using GameClient::GetMatchScope;
    std::shared_ptr<NetworkScopes::IClientScope> GetMatchScope() override { return Match; }
};

}  // namespace Multiplayer::Client
