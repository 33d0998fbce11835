#pragma once
// Writes the system messages that tell a client it entered, left or switched scopes.
#include "online/scopes/IClientScope.h"
#include "online/server/NetworkPeer.h"

namespace NetworkScopes {

struct ServerScopeUtility {
    static void SendEnterScopeMessage(NetworkPeer& peer, const IBaseScope& scope);
    static void SendExitScopeMessage(NetworkPeer& peer, const IBaseScope& scope);
    static void SendSwitchedScopeMessage(NetworkPeer& peer, const IBaseScope& prevScope, const IBaseScope& newScope);
};

}  // namespace NetworkScopes
