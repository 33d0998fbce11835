#pragma once
// The reliable-UDP transport of the game client (protocol UDP): the same contract as the TCP
// transport; it sends no ping of its own, the library measures the latency.
#include <memory>
#include <string>

#include "online/scopes/INetworkClientAdapter.h"
#include "online/transport/NetworkDispatcher.h"
#include "online/transport/ReliableUdp.h"

namespace NetworkScopes {

class ReliableUdpClientAdapter : public INetworkClientAdapter, public INetworkDispatcher {
public:
    ReliableUdpClientAdapter();
    ~ReliableUdpClientAdapter() override;

    // The library settings (update 15 ms, ping 1000 ms, disconnect after 8000 ms, connection key).
    Udp::Settings settings;
    bool useMessagePack = true;  // kept for the contract; nothing reads it

    // Applies the framework's three timing values (shared with the server's manager).
    static void ApplyConfiguration(Udp::Settings& s);

    bool IsSetup() const override { return netClient_ != nullptr; }
    bool IsConnected() const override { return isConnected_; }
    bool IsConnecting() const override { return isConnecting_; }
    std::int32_t LatencyInMs() const override { return latencyInMs_; }
    void SetupClient(INetworkClientEvents* events, bool logging) override;
    void TeardownClient() override;
    void Connect(const std::string& host, std::int32_t port) override;
    void HandlePong(SignalReader&) override {}
    void SendSignal(SignalWriter& writer) override;
    void Disconnect() override;
    void SetStateDisconnected() override;
    std::string TypeName() const override { return "ReliableUdpClientAdapter"; }

    void OnPeerConnected();
    void OnPeerDisconnected(const std::string& reason);
    void OnNetworkError(const std::string& endPoint, const std::string& socketError);
    void OnNetworkReceive(std::span<const std::uint8_t> payload);
    void OnNetworkReceiveUnconnected(const std::string& messageType, const std::string& address);
    void OnNetworkLatencyUpdate(std::int32_t latency) { latencyInMs_ = latency; }
    void OnConnectionRequest();

    void TickNetwork() override;
    void ApplicationWillQuit() override { TeardownClient(); }

    NetworkDispatcher* dispatcher() const { return dispatcher_.get(); }

private:
    std::unique_ptr<Udp::Manager> netClient_;
    std::unique_ptr<Udp::Manager> retired_;
    std::unique_ptr<NetworkDispatcher> dispatcher_;
    INetworkClientEvents* clientEventsHandler_ = nullptr;
    Udp::PeerId server_ = 0;
    bool isConnected_ = false;
    bool isConnecting_ = false;
    std::int32_t latencyInMs_ = 0;
    bool enableLogging_ = false;
    bool ticking_ = false;
};

}  // namespace NetworkScopes
