/*
 * Runs the shared NetworkServer logic on top of a Tcp::Server. TickNetwork passes handlers_ to
 * that server, and these callbacks lead to OnConnected, OnData and OnDisconnected, which look up
 * or change connectionPeers_ by connection id and then call the base class. Outgoing signals go
 * from SendToTarget to a peer's adapter, which adds its connection id and sends through the same
 * server. StartListening has to come first, since it creates both the server and the dispatcher
 * that drives the ticks.
 */
#pragma once
// The network server over the length-prefixed TCP messages that the client transport speaks. Its
// events are delivered only by TickNetwork (per frame, or by the server thread).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/server/NetworkServer.h"
#include "online/transport/NetworkDispatcher.h"
#include "online/transport/TcpMessaging.h"

namespace NetworkScopes {

// Ties a peer to one connection id of a server it does not own; the transport's destructor
// detaches it before that server goes away.
class TcpPeerAdapter : public INetworkPeerAdapter {
public:
    TcpPeerAdapter(Tcp::Server* server, std::int32_t connectionId) : server_(server), connectionId_(connectionId) {}
    bool IsConnected() const override { return isConnected_; }
    std::string ipAddress() const override { return server_->GetClientAddress(connectionId_); }
    void SendSignal(SignalWriter& signal) override { server_->Send(connectionId_, signal.Data()); }
    void Disconnect() override { server_->Disconnect(connectionId_); }
    std::string TypeName() const override { return "TcpPeerAdapter"; }
    std::int32_t connectionId() const { return connectionId_; }

private:
    Tcp::Server* server_;
    std::int32_t connectionId_;
    bool isConnected_ = true;
};

template <class TPeer>
class TcpServerTransport : public NetworkServer<TPeer>, public INetworkDispatcher {
public:
    using PeerPtr = std::shared_ptr<TPeer>;
    static constexpr std::size_t MaxEventsPerTick = 100000;

    TcpServerTransport() {
        settings.maxMessageSize = 16384;
        settings.receiveTimeoutMs = 20000;
        // The callbacks capture this, which stays valid because the base class deletes copying, so
        // the transport cannot be copied or moved to another address. They are built once and
        // reused by every tick.
        handlers_.onConnected = [this](std::int32_t id) { OnConnected(id); };
        handlers_.onData = [this](std::int32_t id, std::span<const std::uint8_t> m) { OnData(id, m); };
        handlers_.onDisconnected = [this](std::int32_t id) { OnDisconnected(id); };
    }
    ~TcpServerTransport() override {
        StopListening();
        for (auto& [id, peer] : connectionPeers_) peer->DetachAdapter();
    }

    Tcp::Settings settings;
    std::string BindAddress = "0.0.0.0";

    InternetProtocol Protocol() const override { return InternetProtocol::TCP; }
    // The port in use (the one the system chose when started on port 0).
    std::int32_t ListeningPort() const override { return listenPort_; }
    bool IsListening() const override { return server_ && server_->Active(); }

    bool StartListening(std::int32_t tcpPort, std::int32_t udpPort) override {
        (void)udpPort;
        if (!server_) server_ = std::make_unique<Tcp::Server>(settings);
        // A new ticker at every start: a server stopped and started again is ticked again.
        if (!dispatcher_ || dispatcher_->IsDestroyed()) dispatcher_ = NetworkDispatcher::CreateDispatcher(this, "TcpServerTransport");
        // Skipped when already listening, so a second call returns true and ignores its port.
        // listenPort_ changes only after a successful start.
        if (!IsListening() && server_->Start(tcpPort, BindAddress)) listenPort_ = server_->Port();
        return IsListening();
    }

    void StopListening() override {
        // The ticker goes first, so that it does not drive a server that is being stopped. The
        // server object itself is kept, because adapters point to it and the next start reuses it.
        if (dispatcher_) dispatcher_->DestroyDispatcher();
        dispatcher_.reset();
        if (server_) server_->Stop();
    }

    void SendSignal(PeerTarget<TPeer>& target, SignalWriter& writer) override { this->SendToTarget(target, writer); }
    std::vector<PeerPtr> Peers() const override {
        std::vector<PeerPtr> out;
        for (const auto& [id, peer] : connectionPeers_) out.push_back(peer);
        return out;
    }

    void TickNetwork() override {
        if (server_) server_->Tick(MaxEventsPerTick, handlers_);
    }
    void ApplicationWillQuit() override {
        if (server_) server_->Stop();
    }

    NetworkDispatcher* dispatcher() const { return dispatcher_.get(); }

protected:
    std::string ServerTypeName() const override { return "TcpServerTransport"; }

private:
    void OnConnected(std::int32_t id) {
        auto peer = std::make_shared<TPeer>();
        peer->SetAdapter(std::make_unique<TcpPeerAdapter>(server_.get(), id));
        connectionPeers_[id] = peer;
        // An exception from a connect handler or from a missing default scope is caught here, so
        // it does not escape through Tick into the code that drives the transport.
        try {
            this->PeerConnected(peer);
        } catch (const std::exception& e) {
            NSDebug::LogException(e);
        }
    }
    void OnDisconnected(std::int32_t id) {
        auto it = connectionPeers_.find(id);
        if (it == connectionPeers_.end()) {
            if (NSDebug::logFailedPeerRemovals) NSDebug::Log("Failed to remove peer " + std::to_string(id));
            return;
        }
        auto peer = it->second;
        connectionPeers_.erase(it);
        // A peer already dropped through ForceDisconnect raises nothing a second time, but the
        // base class still lowers the count and announces the loss.
        this->PeerDisconnected(peer);
    }
    void OnData(std::int32_t id, std::span<const std::uint8_t> message) {
        auto it = connectionPeers_.find(id);
        if (it == connectionPeers_.end()) {
            NSDebug::LogError("Received message from unknown peer.");
            return;
        }
        auto peer = it->second;
        // This call needs no try block: the base ProcessSignal catches std::exception from
        // decoding and from the scope's handlers.
        SignalReader reader(message);
        this->ProcessSignal(reader, peer);
    }

    std::unique_ptr<Tcp::Server> server_;
    std::unique_ptr<NetworkDispatcher> dispatcher_;
    std::map<std::int32_t, PeerPtr> connectionPeers_;
    std::int32_t listenPort_ = 0;
    Tcp::Handlers handlers_;

public:
    // For tests of the transport's event handling: what the library would report.
    void SimulateLibraryEvent(Tcp::EventType type, std::int32_t id, std::span<const std::uint8_t> data = {}) {
        // Runs the handlers directly, without a tick. An id must be reported as Connected first:
        // Data for an unknown id is logged and dropped.
        switch (type) {
            case Tcp::EventType::Connected: OnConnected(id); break;
            case Tcp::EventType::Data: OnData(id, data); break;
            case Tcp::EventType::Disconnected: OnDisconnected(id); break;
        }
    }
};

}  // namespace NetworkScopes
