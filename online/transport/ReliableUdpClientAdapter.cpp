/*
 * Carries the network client's signals over one reliable-UDP manager, whose events wait in a queue
 * until TickNetwork polls them. SetupClient must come before Connect, which throws otherwise;
 * sending or disconnecting without a setup does nothing. An event handler may tear the client down
 * in the middle of a tick, so the manager then moves to retired_ and lives until the polling has
 * returned.
 */
#include "online/transport/ReliableUdpClientAdapter.h"

#include <stdexcept>

#include "online/scopes/NSDebug.h"

namespace NetworkScopes {

ReliableUdpClientAdapter::ReliableUdpClientAdapter() { ApplyConfiguration(settings); }

ReliableUdpClientAdapter::~ReliableUdpClientAdapter() { TeardownClient(); }

void ReliableUdpClientAdapter::ApplyConfiguration(Udp::Settings& s) {
    s.updateTimeMs = 15;
    s.pingIntervalMs = 1000;
    s.disconnectTimeoutMs = 8000;
}

void ReliableUdpClientAdapter::SetupClient(INetworkClientEvents* events, bool logging) {
    clientEventsHandler_ = events;
    enableLogging_ = logging;
    if (!ticking_) retired_.reset();
    // The manager takes its settings by value, so a change to them afterwards reaches only the
    // next setup.
    netClient_ = std::make_unique<Udp::Manager>(settings);
    // A negative port starts it as a client on any free local port. On failure the manager is
    // dropped before the throw, so IsSetup reports false.
    if (!netClient_->Start(-1)) {
        netClient_.reset();
        throw std::runtime_error("The reliable-UDP client could not start.");
    }
    dispatcher_ = NetworkDispatcher::CreateDispatcher(this, TypeName());
}

void ReliableUdpClientAdapter::TeardownClient() {
    if (!netClient_) return;
    netClient_->DisconnectAll();
    // While ticking, PollEvents of this very manager may still be on the call stack; destroying it
    // here would pull it away beneath the running loop.
    if (ticking_) retired_ = std::move(netClient_);
    else netClient_.reset();
    if (dispatcher_) dispatcher_->DestroyDispatcher();
    dispatcher_.reset();
    clientEventsHandler_ = nullptr;
}

void ReliableUdpClientAdapter::Connect(const std::string& host, std::int32_t port) {
    if (!netClient_) throw std::logic_error("The reliable-UDP client is not set up.");
    isConnecting_ = true;
    server_ = netClient_->Connect(host, port);
}

void ReliableUdpClientAdapter::SendSignal(SignalWriter& writer) {
    if (netClient_) netClient_->Send(server_, writer.Data());
}

void ReliableUdpClientAdapter::Disconnect() {
    if (netClient_) netClient_->DisconnectAll();
}

void ReliableUdpClientAdapter::SetStateDisconnected() {
    isConnected_ = false;
    isConnecting_ = false;
}

void ReliableUdpClientAdapter::OnPeerConnected() {
    isConnected_ = true;
    if (clientEventsHandler_) clientEventsHandler_->DidConnect();
}

void ReliableUdpClientAdapter::OnPeerDisconnected(const std::string& reason) {
    // Copied first, because a handler that tears the client down inside WillDisconnect clears the
    // field, and DidDisconnect must still be delivered.
    auto* events = clientEventsHandler_;
    if (!events) return;
    // The flag tells a lost connection from an attempt that never succeeded; it is left set here
    // and cleared in SetStateDisconnected.
    if (isConnected_) {
        events->WillDisconnect();
        events->DidDisconnect();
    } else {
        if (enableLogging_) NSDebug::Log("Cloud not connect. " + reason);
        isConnecting_ = false;
        events->DidFailToConnect();
    }
}

void ReliableUdpClientAdapter::OnNetworkError(const std::string& endPoint, const std::string& socketError) {
    NSDebug::LogNetworkError(endPoint, socketError);
}

void ReliableUdpClientAdapter::OnNetworkReceive(std::span<const std::uint8_t> payload) {
    // No handler is left after a teardown, so a signal still delivered in the same poll is
    // dropped.
    if (!clientEventsHandler_) return;
    SignalReader reader(payload);
    clientEventsHandler_->ProcessSignal(reader);
}

void ReliableUdpClientAdapter::OnNetworkReceiveUnconnected(const std::string& messageType, const std::string& address) {
    NSDebug::Log("Ignoring unconnected message (" + messageType + ") from " + address);
}

void ReliableUdpClientAdapter::OnConnectionRequest() { NSDebug::LogError("Client cannot request connections."); }

void ReliableUdpClientAdapter::TickNetwork() {
    if (!netClient_) return;
    ticking_ = true;
    netClient_->PollEvents(SIZE_MAX, [this](Udp::Event& e) {
        switch (e.type) {
            case Udp::EventType::PeerConnected: OnPeerConnected(); break;
            case Udp::EventType::PeerDisconnected: OnPeerDisconnected(e.reason); break;
            case Udp::EventType::NetworkError: OnNetworkError(e.address, e.reason); break;
            case Udp::EventType::Receive: OnNetworkReceive(e.data); break;
            case Udp::EventType::ReceiveUnconnected: OnNetworkReceiveUnconnected(e.reason, e.address); break;
            case Udp::EventType::LatencyUpdate: OnNetworkLatencyUpdate(e.latency); break;
            case Udp::EventType::ConnectionRequest: OnConnectionRequest(); break;
        }
    });
    ticking_ = false;
    retired_.reset();
}

}  // namespace NetworkScopes
