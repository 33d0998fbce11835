#pragma once
// The TCP transport of the game client: one length-prefixed TCP connection, a ping every 5 s, and
// the library's events handed to the network client once per frame (at most 100 per frame).
#include <memory>
#include <optional>
#include <string>

#include "core/MsgPack.h"
#include "online/scopes/INetworkClientAdapter.h"
#include "online/transport/NetworkDispatcher.h"
#include "online/transport/TcpMessaging.h"

namespace NetworkScopes {

class TcpClientAdapter : public INetworkClientAdapter, public INetworkDispatcher {
public:
    static constexpr std::size_t MaxMessageSize = 16384;
    static constexpr double PingIntervalInSeconds = 5.0;
    static constexpr int ReceiveTimeout = 20000;
    static constexpr std::size_t MaxEventsPerTick = 100;

    TcpClientAdapter();
    ~TcpClientAdapter() override;

    // The library settings each new connection gets (tests shorten the idle time-out).
    Tcp::Settings settings;

    bool IsSetup() const override { return client_ != nullptr; }
    bool IsConnected() const override { return isConnected_; }
    bool IsConnecting() const override { return isConnecting_; }
    std::int32_t LatencyInMs() const override { return latencyInMs_; }
    void SetupClient(INetworkClientEvents* events, bool logging) override;
    void TeardownClient() override;
    void Connect(const std::string& host, std::int32_t port) override;
    void HandlePong(SignalReader& reader) override;
    void SendSignal(SignalWriter& writer) override;
    void Disconnect() override;
    void SetStateDisconnected() override;
    std::string TypeName() const override { return "TcpClientAdapter"; }

    void TickNetwork() override;
    void ApplicationWillQuit() override { TeardownClient(); }

    NetworkDispatcher* dispatcher() const { return dispatcher_.get(); }
    // Library events waiting for the next ticks.
    std::size_t PendingEvents() const { return client_ ? client_->QueuedEvents() : 0; }

private:
    void SendPingIfDue();
    void OnConnected();
    void OnData(std::span<const std::uint8_t> message);
    void OnDisconnected();

    std::unique_ptr<Tcp::Client> client_;
    std::unique_ptr<Tcp::Client> retiredClient_;  // torn down during a tick: destroyed after it
    std::unique_ptr<NetworkDispatcher> dispatcher_;
    INetworkClientEvents* clientEventsHandler_ = nullptr;
    Tcp::Handlers handlers_;
    bool isConnected_ = false;
    bool isConnecting_ = false;
    std::int32_t latencyInMs_ = 0;
    bool enableLogging_ = false;
    bool ticking_ = false;
    std::optional<double> lastPingSentAt_;  // the frame clock's unscaled time; none: ping at once
    Core::MsgPackWriter pingBuffer_;
};

}  // namespace NetworkScopes
