/*
 * Carries a peer's sends to its transport adapter and runs its one-time disconnect.
 * ForceDisconnect and SoftDisconnect both end in RaiseDisconnect, which makes the subscribed
 * scopes drop the peer; disconnectRaised_ then turns later calls into no-ops. The adapter stays
 * attached through that step, so messages can still be sent afterwards.
 */
#include "online/server/NetworkPeer.h"

#include <chrono>

#include "online/scopes/ScopeChannel.h"

namespace NetworkScopes {

// In seconds since SetAdapter: 1500 ms gives 1.5.
double NetworkPeer::ConnectionDuration() const { return std::chrono::duration<double>(Core::UtcNow() - connectTime_).count(); }

void NetworkPeer::SetAdapter(std::unique_ptr<INetworkPeerAdapter> peerAdapter) {
    adapter_ = std::move(peerAdapter);
    connectTime_ = Core::UtcNow();
}

void NetworkPeer::SendSignal(SignalWriter& signal) {
    if (adapter_) adapter_->SendSignal(signal);
}

void NetworkPeer::Disconnect() {
    if (adapter_) adapter_->Disconnect();
}

void NetworkPeer::RaiseDisconnect() {
    // Set before raising, so a handler that calls ForceDisconnect or SoftDisconnect again returns
    // at once instead of raising recursively.
    disconnectRaised_ = true;
    onDisconnect_.Raise(*this);
    onDisconnect_.Clear();
}

void NetworkPeer::ForceDisconnect(bool closeConnection) {
    if (disconnectRaised_) return;
    isDestroyed_ = true;
    RaiseDisconnect();
    if (closeConnection && adapter_ && adapter_->IsConnected()) adapter_->Disconnect();
}

void NetworkPeer::SoftDisconnect() {
    if (disconnectRaised_) return;
    sendExitScopeMsgOnDisconnect_ = true;
    isDestroyed_ = true;
    RaiseDisconnect();
    sendExitScopeMsgOnDisconnect_ = false;
}

void NetworkPeer::DisconnectWithMessage(std::uint8_t disconnectMsgIdentifier) {
    if (adapter_ && adapter_->IsConnected()) {
        auto signal = SignalWriter::CreateWithChannel(ScopeChannel::DisconnectMessage, 4);
        signal.Write(disconnectMsgIdentifier);
        adapter_->SendSignal(signal);
    }
    // Passing false leaves the connection open, since closing it here could cut off the message
    // just sent.
    ForceDisconnect(false);
}

void NetworkPeer::Redirect(const std::string& hostname, std::int32_t port) {
    if (adapter_ && adapter_->IsConnected()) {
        auto signal = SignalWriter::CreateWithChannel(ScopeChannel::RedirectMessage, 256);
        signal.Write(hostname);
        signal.Write(port);
        adapter_->SendSignal(signal);
    }
    ForceDisconnect(false);
}

void NetworkPeer::Cleanup(bool wasSoftDisconnected) {
    (void)wasSoftDisconnected;
    isDestroyed_ = true;
}

}  // namespace NetworkScopes
