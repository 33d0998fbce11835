#pragma once
// The server end of one client scope: the peers that share its channel, its incoming signal
// handlers and the target of its outgoing signals. A concrete scope registers its handlers and
// implements TScopeSender with send stubs that write through CreateSignal and SendSignal.
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "online/scopes/SignalInvocationMap.h"
#include "online/server/NetworkServer.h"
#include "online/server/ServerScopeUtility.h"

namespace NetworkScopes {

template <class TPeer, class TScopeSender>
class ServerScope : public IServerScope<TPeer> {
public:
    using PeerPtr = std::shared_ptr<TPeer>;
    using ScopePtr = std::shared_ptr<IServerScope<TPeer>>;

    explicit ServerScope(std::string typeName) : signalInvocationMap_(typeName), typeName_(std::move(typeName)) {}
    ~ServerScope() override { Dispose(); }

    // Where a peer removed with an exit message goes next (none: it stays in no scope).
    void SetFallbackScope(const ScopePtr& scope) { fallbackScope_ = scope; }
    ScopePtr fallbackScope() const override { return fallbackScope_.lock(); }

    std::string name() const override { return typeName_; }
    bool IsActive() const override { return isActive_; }
    ScopeIdentifier scopeIdentifier() const override { return scopeIdentifier_; }
    ScopeChannel channel() const override { return channel_; }
    const std::vector<PeerPtr>& peers() const { return peers_; }
    const PeerPtr& SenderPeer() const { return senderPeer_; }
    NetworkServer<TPeer>* server() const { return server_; }

    void InitializeServerScope(NetworkServer<TPeer>* networkServer, ScopeIdentifier serverScopeIdentifier, ChannelGenerator* channelGenerator) override {
        server_ = networkServer;
        scopeIdentifier_ = serverScopeIdentifier;
        channel_ = channelGenerator->AllocateValue();
        channelGenerator_ = channelGenerator;
        RegisterIncomingSignalInvocations(signalInvocationMap_);
        isActive_ = true;
    }

    // Gives the channel back.
    void Dispose() override {
        if (channelGenerator_) channelGenerator_->DeallocateValue(channel_);
        channelGenerator_ = nullptr;
    }

    void AddPeer(const PeerPtr& peer, bool sendEnterMessage) override {
        if (Contains(peer)) throw std::logic_error("Peer already exists in this scope.");
        peers_.push_back(peer);
        TPeer* raw = peer.get();
        subscriptions_[raw] = peer->OnDisconnect().Subscribe([this, raw](NetworkPeer&) { OnPeerDisconnected(raw); });
        if (sendEnterMessage) ServerScopeUtility::SendEnterScopeMessage(*peer, *this);
        OnPeerEntered(peer);
    }

    void RemovePeer(const PeerPtr& peer, bool sendExitMessage) override {
        auto it = std::find(peers_.begin(), peers_.end(), peer);
        if (it == peers_.end()) throw std::logic_error("Peer has not been added to this scope and cannot be removed.");
        peers_.erase(it);
        subscriptions_.erase(peer.get());
        OnPeerExited(peer);
        if (peer->IsDestroyed() || !sendExitMessage) return;
        ServerScopeUtility::SendExitScopeMessage(*peer, *this);
        if (auto fallback = fallbackScope()) fallback->AddPeer(peer, true);
    }

    // One SwitchScope message; the client sees neither an exit nor an entry.
    void HandoverPeer(const PeerPtr& peer, const ScopePtr& targetScope) override {
        ServerScopeUtility::SendSwitchedScopeMessage(*peer, *this, *targetScope);
        RemovePeer(peer, false);
        targetScope->AddPeer(peer, false);
    }

    void ProcessSignal(SignalReader& signal, const PeerPtr& peer) override {
        if (!Contains(peer)) return;  // not a member: dropped without a word
        senderPeer_ = peer;
        signalInvocationMap_.InvokeSignal(signal);
    }

    PeerPtr FindPeer(const std::function<bool(const TPeer&)>& findFunc) const {
        for (const auto& p : peers_)
            if (findFunc(*p)) return p;
        return nullptr;
    }
    PeerPtr FindPeerInAnyScope(const std::function<bool(const TPeer&)>& findFunc) const { return server_ ? server_->FindPeer(findFunc) : nullptr; }

    TScopeSender& SendToPeer(const PeerPtr& peer) {
        peerTarget_.SetTargetPeer(peer);
        return GetScopeSender();
    }
    TScopeSender& ReplyToPeer() { return SendToPeer(senderPeer_); }
    TScopeSender& SendToPeers(std::vector<PeerPtr> targetPeers) {
        peerTarget_.SetTargetPeerGroup(std::move(targetPeers));
        return GetScopeSender();
    }
    TScopeSender& SendToAll() { return SendToPeers(peers_); }
    TScopeSender& SendToAllExcept(const PeerPtr& exceptionPeer) { return SendToPeersExcept(peers_, exceptionPeer); }
    TScopeSender& SendToPeersExcept(std::vector<PeerPtr> targetPeers, const PeerPtr& exceptionPeer) {
        peerTarget_.SetTargetPeerGroup(std::move(targetPeers));
        peerTarget_.TargetPeerGroupException = exceptionPeer;
        return GetScopeSender();
    }

protected:
    virtual TScopeSender& GetScopeSender() = 0;
    virtual void RegisterIncomingSignalInvocations(ISignalInvocationRegistrar& signalRegistrar) = 0;
    virtual void OnPeerEntered(const PeerPtr& peer) { (void)peer; }
    virtual void OnPeerExited(const PeerPtr& peer) { (void)peer; }

    // Raised by the peer's disconnect: it leaves without messages. A soft disconnect keeps the
    // connection open, so the client is told its scope is gone (otherwise it would go on sending
    // into a scope that no longer knows it).
    virtual void OnPeerDisconnected(TPeer* rawPeer) {
        auto it = std::find_if(peers_.begin(), peers_.end(), [&](const PeerPtr& p) { return p.get() == rawPeer; });
        if (it == peers_.end()) return;
        const PeerPtr peer = *it;
        RemovePeer(peer, false);
        if (peer->sendExitScopeMsgOnDisconnect()) ServerScopeUtility::SendExitScopeMessage(*peer, *this);
    }

    SignalWriter CreateSignal(std::int32_t signalID) const { return SignalWriter::CreateWithChannelAndSignalID(channel_, signalID); }
    void SendSignal(SignalWriter& signal) {
        if (server_) server_->SendSignal(peerTarget_, signal);
    }

private:
    bool Contains(const PeerPtr& peer) const { return std::find(peers_.begin(), peers_.end(), peer) != peers_.end(); }

    bool isActive_ = false;
    PeerTarget<TPeer> peerTarget_;
    std::vector<PeerPtr> peers_;
    std::map<TPeer*, Core::Subscription> subscriptions_;
    ScopeIdentifier scopeIdentifier_{};
    ScopeChannel channel_{};
    SignalInvocationMap signalInvocationMap_;
    std::weak_ptr<IServerScope<TPeer>> fallbackScope_;
    PeerPtr senderPeer_;
    NetworkServer<TPeer>* server_ = nullptr;
    ChannelGenerator* channelGenerator_ = nullptr;
    std::string typeName_;
};

}  // namespace NetworkScopes
