/*
 * Turns the events of a Udp::Manager into peers and signals for the shared NetworkServer logic.
 * The dispatcher created by StartListening drives TickNetwork, which polls the manager and passes
 * its events to OnEvent. That method keeps connectionPeers_, the map from transport id to peer,
 * and calls PeerConnected, ProcessSignal or PeerDisconnected of the base class. Outgoing signals
 * take the other way, from SendToTarget through a peer's adapter back to the manager.
 */
#pragma once
// The network server over reliable UDP: peers present the connection key before they count.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/server/NetworkServer.h"
#include "online/transport/NetworkDispatcher.h"
#include "online/transport/ReliableUdp.h"
#include "online/transport/ReliableUdpClientAdapter.h"

namespace NetworkScopes {

// Holds a bare pointer to the manager without owning it, so the adapter must be detached from its
// peer before the manager is destroyed.
class ReliableUdpPeerAdapter : public INetworkPeerAdapter {
public:
    ReliableUdpPeerAdapter(Udp::Manager* manager, Udp::PeerId peer) : manager_(manager), peer_(peer) {}
    bool IsConnected() const override { return manager_->IsPeerConnected(peer_); }
    std::string ipAddress() const override { return manager_->PeerAddress(peer_); }
    void SendSignal(SignalWriter& signal) override { manager_->Send(peer_, signal.Data()); }
    void Disconnect() override { manager_->Disconnect(peer_); }
    std::string TypeName() const override { return "ReliableUdpPeerAdapter"; }

private:
    Udp::Manager* manager_;
    Udp::PeerId peer_;
};

template <class TPeer>
class ReliableUdpServerTransport : public NetworkServer<TPeer>, public INetworkDispatcher {
public:
    using PeerPtr = std::shared_ptr<TPeer>;

    // Filled in here rather than at the start, so a caller can still change settings before the
    // first StartListening builds the manager from them.
    ReliableUdpServerTransport() { ReliableUdpClientAdapter::ApplyConfiguration(settings); }
    ~ReliableUdpServerTransport() override {
        StopListening();
        // Other code may hold a peer longer than this object lives; without its adapter the peer's
        // sends and closes do nothing instead of reaching a destroyed manager.
        for (auto& [id, peer] : connectionPeers_) peer->DetachAdapter();
    }

    Udp::Settings settings;
    std::string BindAddress = "0.0.0.0";

    InternetProtocol Protocol() const override { return InternetProtocol::UDP; }
    std::int32_t ListeningPort() const override { return netServer_ ? netServer_->LocalPort() : 0; }
    bool IsListening() const override { return netServer_ && netServer_->IsRunning(); }

    bool StartListening(std::int32_t tcpPort, std::int32_t udpPort) override {
        (void)tcpPort;
        // Built once and kept across StopListening, because the adapters of existing peers point
        // to it.
        if (!netServer_) netServer_ = std::make_unique<Udp::Manager>(settings);
        if (netServer_->IsRunning()) return true;
        // A negative port such as -1 becomes 0, which lets the system pick a free port; LocalPort
        // then tells which. On failure no dispatcher is created, and the manager stays for another
        // attempt.
        if (!netServer_->Start(udpPort < 0 ? 0 : udpPort, BindAddress)) return false;
        std::printf("Server: Listening on UDP port %d\n", netServer_->LocalPort());
        std::fflush(stdout);
        dispatcher_ = NetworkDispatcher::CreateDispatcher(this, "ReliableUdpServerTransport");
        return IsListening();
    }

    void StopListening() override {
        if (dispatcher_) dispatcher_->DestroyDispatcher();
        dispatcher_.reset();
        if (netServer_) netServer_->Stop();
    }

    void SendSignal(PeerTarget<TPeer>& target, SignalWriter& writer) override { this->SendToTarget(target, writer); }
    std::vector<PeerPtr> Peers() const override {
        std::vector<PeerPtr> out;
        for (const auto& [id, peer] : connectionPeers_) out.push_back(peer);
        return out;
    }

    void TickNetwork() override {
        if (!netServer_) return;
        netServer_->PollEvents(SIZE_MAX, [this](Udp::Event& e) { OnEvent(e); });
    }
    void ApplicationWillQuit() override {
        if (netServer_) netServer_->DisconnectAll();
    }

    NetworkDispatcher* dispatcher() const { return dispatcher_.get(); }

protected:
    std::string ServerTypeName() const override { return "ReliableUdpServerTransport"; }

private:
    void OnEvent(Udp::Event& e) {
        switch (e.type) {
            case Udp::EventType::PeerConnected: {
                auto peer = std::make_shared<TPeer>();
                peer->SetAdapter(std::make_unique<ReliableUdpPeerAdapter>(netServer_.get(), e.peer));
                connectionPeers_[e.peer] = peer;
                // PeerConnected throws when there is no default scope, but only after counting the
                // peer. The map entry stays, so the later disconnect event still finds it and
                // brings peerCount_ back, for example from 1 to 0.
                try {
                    this->PeerConnected(peer);
                } catch (const std::exception& ex) {
                    NSDebug::LogException(ex);
                }
                break;
            }
            case Udp::EventType::PeerDisconnected: {
                auto it = connectionPeers_.find(e.peer);
                if (it == connectionPeers_.end()) {
                    if (NSDebug::logFailedPeerRemovals) NSDebug::Log("Failed to remove peer " + e.address);
                    break;
                }
                auto peer = it->second;
                // Erased first, so disconnect handlers no longer see the peer in Peers; the local
                // pointer keeps it alive until they are done.
                connectionPeers_.erase(it);
                this->PeerDisconnected(peer);
                break;
            }
            case Udp::EventType::Receive: {
                auto it = connectionPeers_.find(e.peer);
                if (it == connectionPeers_.end()) {
                    NSDebug::LogError("Received message from unknown peer.");
                    break;
                }
                auto peer = it->second;
                SignalReader reader(e.data);
                this->ProcessSignal(reader, peer);
                break;
            }
            case Udp::EventType::NetworkError: NSDebug::LogNetworkError(e.address, e.reason); break;
            case Udp::EventType::ReceiveUnconnected: NSDebug::Log("Ignoring unconnected message (" + e.reason + ") from " + e.address); break;
            default: break;  // latency updates; connection requests are decided by the key check
        }
    }

    std::unique_ptr<Udp::Manager> netServer_;
    std::unique_ptr<NetworkDispatcher> dispatcher_;
    std::map<Udp::PeerId, PeerPtr> connectionPeers_;
};

}  // namespace NetworkScopes
