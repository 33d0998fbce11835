/*
 * Builds each notice on a system channel and puts the scope's own channel in the body. The order
 * of the writes is the message format, so the client must read the fields in the same order.
 */
#include "online/server/ServerScopeUtility.h"

namespace NetworkScopes {

void ServerScopeUtility::SendEnterScopeMessage(NetworkPeer& peer, const IBaseScope& scope) {
    auto w = SignalWriter::CreateWithChannel(ScopeChannel::EnterScope);
    w.WriteScopeChannel(scope.channel());
    w.WriteScopeIdentifier(scope.scopeIdentifier());
    peer.SendSignal(w);
}

void ServerScopeUtility::SendExitScopeMessage(NetworkPeer& peer, const IBaseScope& scope) {
    auto w = SignalWriter::CreateWithChannel(ScopeChannel::ExitScope);
    w.WriteScopeChannel(scope.channel());
    peer.SendSignal(w);
}

// HandoverPeer sends this before it moves the peer. The old channel comes first, then the new
// scope's channel and identifier as in an enter message.
void ServerScopeUtility::SendSwitchedScopeMessage(NetworkPeer& peer, const IBaseScope& prevScope, const IBaseScope& newScope) {
    auto w = SignalWriter::CreateWithChannel(ScopeChannel::SwitchScope);
    w.WriteScopeChannel(prevScope.channel());
    w.WriteScopeChannel(newScope.channel());
    w.WriteScopeIdentifier(newScope.scopeIdentifier());
    peer.SendSignal(w);
}

}  // namespace NetworkScopes
