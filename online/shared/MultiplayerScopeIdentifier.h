#pragma once
#include "online/scopes/ScopeIdentifier.h"

namespace Multiplayer::Shared {

// The scopes of this game, the same numbers on client and server.
struct MultiplayerScopeIdentifier {
    static constexpr NetworkScopes::ScopeIdentifier AuthenticatorScope{0};
    static constexpr NetworkScopes::ScopeIdentifier MatchmakerScope{1};
    static constexpr NetworkScopes::ScopeIdentifier MatchScope{2};
};

// Marker of the shared module; it has no behaviour.
struct GameServerSharedAssemblyMarker {};

}  // namespace Multiplayer::Shared
