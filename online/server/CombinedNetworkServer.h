/*
 * Joins two transport servers behind the interface of one. Listening, scope registration and peer
 * event subscriptions are forwarded to both, while peer counts and lists are merged from them on
 * each call. The base class part is told of each scope as well, so scopes have to be added and
 * removed through this object to keep the three in step.
 */
#pragma once
// One server over a reliable-UDP and a TCP transport, so clients of either meet in the same
// scopes. Scopes are registered here (their channels come from this server's generator); the inner
// servers hold the same scope objects and route their own peers' signals to them.
#include <array>
#include <memory>
#include <stdexcept>

#include "online/server/ReliableUdpServerTransport.h"
#include "online/server/TcpServerTransport.h"

namespace NetworkScopes {

template <class TPeer>
class CombinedNetworkServer : public NetworkServer<TPeer> {
public:
    using PeerPtr = std::shared_ptr<TPeer>;
    using ScopePtr = std::shared_ptr<IServerScope<TPeer>>;
    using PeerHandler = typename NetworkServer<TPeer>::PeerHandler;

    CombinedNetworkServer() : udp_(std::make_unique<ReliableUdpServerTransport<TPeer>>()), tcp_(std::make_unique<TcpServerTransport<TPeer>>()) {}

    ReliableUdpServerTransport<TPeer>& udp() { return *udp_; }
    TcpServerTransport<TPeer>& tcp() { return *tcp_; }
    // Non-owning pointers, UDP first; they are valid only while this server lives.
    std::array<NetworkServer<TPeer>*, 2> networkServers() { return {udp_.get(), tcp_.get()}; }

    InternetProtocol Protocol() const override { throw std::logic_error("A combined server has no single protocol."); }
    std::int32_t ListeningPort() const override { throw std::logic_error("A combined server has no single listening port."); }
    bool IsListening() const override { return udp_->IsListening() || tcp_->IsListening(); }
    bool StartListening(std::int32_t tcpPort, std::int32_t udpPort) override {
        // Both calls are made before the results are combined; written inside the ||, the TCP
        // start would be skipped whenever UDP succeeded. One listening transport is enough for
        // true.
        const bool u = udp_->StartListening(tcpPort, udpPort);
        const bool t = tcp_->StartListening(tcpPort, udpPort);
        return u || t;
    }
    void StopListening() override {
        udp_->StopListening();
        tcp_->StopListening();
    }

    void AddRegisteredScope(const ScopePtr& scope) override {
        NetworkServer<TPeer>::AddRegisteredScope(scope);
        udp_->AddRegisteredScope(scope);
        tcp_->AddRegisteredScope(scope);
    }
    bool RemoveRegisterScope(ScopeChannel channel) override {
        // The result tells only of this server's own removal; what the inner servers return is
        // dropped.
        const bool removed = NetworkServer<TPeer>::RemoveRegisterScope(channel);
        udp_->RemoveRegisterScope(channel);
        tcp_->RemoveRegisterScope(channel);
        return removed;
    }

    [[nodiscard]] Core::Subscription SubscribePeerConnected(PeerHandler handler) override {
        // Each transport gets a copy of the handler. The shared pointers keep both inner
        // subscriptions alive inside the one callback, so a single Unsubscribe ends both.
        auto a = std::make_shared<Core::Subscription>(udp_->SubscribePeerConnected(handler));
        auto b = std::make_shared<Core::Subscription>(tcp_->SubscribePeerConnected(handler));
        return Core::Subscription([a, b] { a->Unsubscribe(); b->Unsubscribe(); });
    }
    [[nodiscard]] Core::Subscription SubscribePeerDisconnected(PeerHandler handler) override {
        auto a = std::make_shared<Core::Subscription>(udp_->SubscribePeerDisconnected(handler));
        auto b = std::make_shared<Core::Subscription>(tcp_->SubscribePeerDisconnected(handler));
        return Core::Subscription([a, b] { a->Unsubscribe(); b->Unsubscribe(); });
    }

    std::int32_t PeerCount() const override { return udp_->PeerCount() + tcp_->PeerCount(); }
    std::vector<PeerPtr> Peers() const override {
        auto all = udp_->Peers();
        // The result lists UDP peers first, then TCP peers, and does not follow later connections.
        auto t = tcp_->Peers();
        all.insert(all.end(), t.begin(), t.end());
        return all;
    }
    // The this-> is needed because SendToTarget comes from a base class that depends on TPeer.
    void SendSignal(PeerTarget<TPeer>& target, SignalWriter& writer) override { this->SendToTarget(target, writer); }

protected:
    std::string ServerTypeName() const override { return "CombinedNetworkServer"; }

private:
    std::unique_ptr<ReliableUdpServerTransport<TPeer>> udp_;
    std::unique_ptr<TcpServerTransport<TPeer>> tcp_;
};

}  // namespace NetworkScopes
