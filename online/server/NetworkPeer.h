#pragma once
// One connected client as the server sees it. Used only on the thread that ticks the server.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Event.h"
#include "core/TimeUtil.h"
#include "online/scopes/SignalWriter.h"

namespace NetworkScopes {

// The transport's handle of one connection.
class INetworkPeerAdapter {
public:
    virtual ~INetworkPeerAdapter() = default;
    virtual bool IsConnected() const = 0;
    virtual std::string ipAddress() const = 0;
    virtual void SendSignal(SignalWriter& signal) = 0;
    virtual void Disconnect() = 0;
    virtual std::string TypeName() const = 0;
};

class NetworkPeer {
public:
    NetworkPeer() = default;
    virtual ~NetworkPeer() = default;
    NetworkPeer(const NetworkPeer&) = delete;
    NetworkPeer& operator=(const NetworkPeer&) = delete;

    // Raised once when the peer is disconnected (force or soft); cleared after that.
    Core::Event<NetworkPeer&>& OnDisconnect() { return onDisconnect_; }
    bool IsDestroyed() const { return isDestroyed_; }
    // True only while a soft disconnect raises OnDisconnect: the scopes then tell the client.
    bool sendExitScopeMsgOnDisconnect() const { return sendExitScopeMsgOnDisconnect_; }
    Core::UtcTime connectTime() const { return connectTime_; }
    double ConnectionDuration() const;
    std::string ipAddress() const { return adapter_ ? adapter_->ipAddress() : std::string(); }
    std::string GetAdapterType() const { return adapter_ ? adapter_->TypeName() : std::string(); }
    INetworkPeerAdapter* adapter() const { return adapter_.get(); }

    void SetAdapter(std::unique_ptr<INetworkPeerAdapter> peerAdapter);
    // The transport is going away: later sends and closes do nothing.
    void DetachAdapter() { adapter_.reset(); }
    void SendSignal(SignalWriter& signal);
    // Asks the transport to close; the loss is reported later through the server.
    void Disconnect();
    void ForceDisconnect(bool closeConnection);
    void SoftDisconnect();
    // Sends DisconnectMessage (channel 93, the reason byte) and drops the peer from its scopes;
    // the client closes the connection when it reads the message.
    void DisconnectWithMessage(std::uint8_t disconnectMsgIdentifier);
    // Sends RedirectMessage (channel 94, host, port) and drops the peer from its scopes.
    void Redirect(const std::string& hostname, std::int32_t port);
    void Cleanup(bool wasSoftDisconnected);

private:
    void RaiseDisconnect();

    std::unique_ptr<INetworkPeerAdapter> adapter_;
    bool isDestroyed_ = false;
    bool disconnectRaised_ = false;
    bool sendExitScopeMsgOnDisconnect_ = false;
    Core::Event<NetworkPeer&> onDisconnect_;
    Core::UtcTime connectTime_{};
};

}  // namespace NetworkScopes
