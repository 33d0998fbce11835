#pragma once
// The server half of the remote-call framework: accepts peers from its transport, keeps the scopes
// by channel (the first registered is where every new peer goes), routes each received signal to
// the scope of its channel and answers pings. Everything runs on the thread that ticks the
// transport; nothing here takes a lock.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Event.h"
#include "online/scopes/DisconnectReason.h"
#include "online/scopes/IClientScope.h"
#include "online/scopes/NSDebug.h"
#include "online/scopes/SignalReader.h"
#include "online/scopes/SignalWriter.h"
#include "online/server/ChannelGenerator.h"
#include "online/server/NetworkPeer.h"

namespace NetworkScopes {

template <class TPeer>
class NetworkServer;

// The target of a scope's next send: one peer, or a group with an optional peer left out.
template <class TPeer>
class PeerTarget {
public:
    using PeerPtr = std::shared_ptr<TPeer>;

    void SetTargetPeer(PeerPtr peer) {
        targetPeer_ = std::move(peer);
        targetGroup_.clear();
        isMultipleTargets_ = false;
        TargetPeerGroupException.reset();
    }
    void SetTargetPeerGroup(std::vector<PeerPtr> group) {
        targetGroup_ = std::move(group);
        targetPeer_.reset();
        isMultipleTargets_ = true;
        TargetPeerGroupException.reset();
    }
    bool isMultipleTargets() const { return isMultipleTargets_; }
    const PeerPtr& TargetPeer() const { return targetPeer_; }
    const std::vector<PeerPtr>& TargetPeerGroup() const { return targetGroup_; }

    PeerPtr TargetPeerGroupException;  // set after the group

private:
    PeerPtr targetPeer_;
    std::vector<PeerPtr> targetGroup_;
    bool isMultipleTargets_ = false;
};

// What the server requires of a scope.
template <class TPeer>
class IServerScope : public IBaseScope {
public:
    using PeerPtr = std::shared_ptr<TPeer>;
    virtual std::shared_ptr<IServerScope<TPeer>> fallbackScope() const = 0;
    virtual void InitializeServerScope(NetworkServer<TPeer>* networkServer, ScopeIdentifier serverScopeIdentifier, ChannelGenerator* channelGenerator) = 0;
    virtual void AddPeer(const PeerPtr& peer, bool sendEnterMsg) = 0;
    virtual void RemovePeer(const PeerPtr& peer, bool sendExitMsg) = 0;
    virtual void HandoverPeer(const PeerPtr& peer, const std::shared_ptr<IServerScope<TPeer>>& targetScope) = 0;
    virtual void ProcessSignal(SignalReader& signal, const PeerPtr& sender) = 0;
    virtual void Dispose() = 0;
};

template <class TPeer>
class NetworkServer {
public:
    using PeerPtr = std::shared_ptr<TPeer>;
    using ScopePtr = std::shared_ptr<IServerScope<TPeer>>;
    using PeerHandler = std::function<void(const PeerPtr&)>;

    NetworkServer() : channelGenerator_(-32768, 32767) {}
    // The scopes' channels come from this server's generator: they are given back now.
    virtual ~NetworkServer() {
        for (auto& [channel, scope] : registeredScopes_) scope->Dispose();
    }
    NetworkServer(const NetworkServer&) = delete;
    NetworkServer& operator=(const NetworkServer&) = delete;

    virtual InternetProtocol Protocol() const = 0;
    virtual std::int32_t ListeningPort() const = 0;
    virtual bool IsListening() const = 0;
    virtual bool StartListening(std::int32_t tcpPort, std::int32_t udpPort) = 0;
    virtual void StopListening() = 0;
    virtual void SendSignal(PeerTarget<TPeer>& target, SignalWriter& writer) = 0;
    // Raised for each new peer before it enters the default scope.
    [[nodiscard]] virtual Core::Subscription SubscribePeerConnected(PeerHandler handler) { return onPeerConnected_.Subscribe(std::move(handler)); }
    // Raised for each lost peer after its scopes dropped it.
    [[nodiscard]] virtual Core::Subscription SubscribePeerDisconnected(PeerHandler handler) { return onPeerDisconnected_.Subscribe(std::move(handler)); }
    virtual std::vector<PeerPtr> Peers() const = 0;
    virtual std::int32_t PeerCount() const { return peerCount_; }

    virtual void AddRegisteredScope(const ScopePtr& scope) {
        registeredScopes_[scope->channel()] = scope;
        if (!defaultScope_) defaultScope_ = scope;
    }
    virtual bool RemoveRegisterScope(ScopeChannel channel) { return registeredScopes_.erase(channel) > 0; }

    template <class TServerScope>
    std::shared_ptr<TServerScope> RegisterScope(std::uint8_t scopeIdentifier) {
        return RegisterScope(std::make_shared<TServerScope>(), scopeIdentifier);
    }
    template <class TServerScope>
    std::shared_ptr<TServerScope> RegisterScope(std::shared_ptr<TServerScope> scope, std::uint8_t scopeIdentifier) {
        scope->InitializeServerScope(this, ScopeIdentifier(scopeIdentifier), &channelGenerator_);
        AddRegisteredScope(scope);
        return scope;
    }
    template <class TServerScope>
    void UnregisterScope(const std::shared_ptr<TServerScope>& scope) {
        if (ScopePtr(scope) == defaultScope_) throw std::logic_error("Failed to unregister Scope because it is the default Scope");
        if (!RemoveRegisterScope(scope->channel()))
            throw std::logic_error("Failed to remove the Scope " + scope->name() + " because it was not registered " + ServerTypeName() + ".");
        scope->Dispose();
    }

    std::size_t RegisteredScopeCount() const { return registeredScopes_.size(); }
    const ScopePtr& defaultScope() const { return defaultScope_; }
    ChannelGenerator& channelGenerator() { return channelGenerator_; }

    PeerPtr FindPeer(const std::function<bool(const TPeer&)>& peerSelector) const {
        for (const auto& p : Peers())
            if (peerSelector(*p)) return p;
        return nullptr;
    }

    // A transport's new connection: counted, announced, then entered into the default scope.
    void PeerConnected(const PeerPtr& peer) {
        ++peerCount_;
        onPeerConnected_.Raise(peer);
        if (!defaultScope_) throw std::logic_error("Default scope is not yet set.");
        defaultScope_->AddPeer(peer, true);
    }
    // A transport's lost connection: the scopes drop the peer without messages.
    void PeerDisconnected(const PeerPtr& peer) {
        peer->ForceDisconnect(false);
        --peerCount_;
        onPeerDisconnected_.Raise(peer);
    }

    // One received message. Never throws: a message that cannot be decoded is logged and dropped.
    void ProcessSignal(SignalReader& signal, const PeerPtr& sender) {
        try {
            const ScopeChannel channel = signal.ReadScopeChannel();
            auto it = registeredScopes_.find(channel);
            if (it != registeredScopes_.end()) {
                auto scope = it->second;  // the handler may unregister it
                scope->ProcessSignal(signal, sender);
                return;
            }
            if (channel.channelId == ScopeChannel::Ping) {
                AnswerPing(signal, *sender);
                return;
            }
            NSDebug::LogWarning("Server could not process signal on unknown channel " + std::to_string(channel.channelId) + ".");
        } catch (const std::exception& e) {
            NSDebug::LogError("Server dropped a message that could not be decoded.");
            NSDebug::LogException(e);
        }
    }

protected:
    virtual std::string ServerTypeName() const { return "NetworkServer"; }

    // Every transport's send: one peer, or each peer of the group in order but the left-out one.
    static void SendToTarget(const PeerTarget<TPeer>& target, SignalWriter& writer) {
        if (!target.isMultipleTargets()) {
            if (target.TargetPeer()) target.TargetPeer()->SendSignal(writer);
            return;
        }
        for (const auto& peer : target.TargetPeerGroup())
            if (peer && peer != target.TargetPeerGroupException) peer->SendSignal(writer);
    }

    Core::Event<const PeerPtr&> onPeerConnected_;
    Core::Event<const PeerPtr&> onPeerDisconnected_;
    std::int32_t peerCount_ = 0;

private:
    static void AnswerPing(SignalReader& signal, TPeer& sender) {
        // Echo the value unchanged, after checking that it is a date-time at all.
        const auto raw = signal.ReadInt64();
        try {
            (void)DateTime::FromBinary(raw);
        } catch (const std::out_of_range&) {
            signal.Fail("ping date-time out of range");
        }
        auto pong = SignalWriter::CreateWithChannel(ScopeChannel::Pong, 256);
        pong.Write(raw);
        sender.SendSignal(pong);
    }

    std::unordered_map<ScopeChannel, ScopePtr> registeredScopes_;
    ScopePtr defaultScope_;
    ChannelGenerator channelGenerator_;
};

}  // namespace NetworkScopes
