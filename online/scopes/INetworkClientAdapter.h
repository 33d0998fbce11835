#pragma once
// The transport contract of the network client, and the callbacks a transport makes into it. A
// transport delivers every callback on the main thread, from its per-frame tick.
#include <cstdint>
#include <string>

#include "online/scopes/SignalReader.h"
#include "online/scopes/SignalWriter.h"

namespace NetworkScopes {

class INetworkClientEvents {
public:
    virtual ~INetworkClientEvents() = default;
    virtual void DidConnect() = 0;
    virtual void DidFailToConnect() = 0;
    virtual void WillDisconnect() = 0;
    virtual void DidDisconnect() = 0;
    virtual void ProcessSignal(SignalReader& reader) = 0;
};

class INetworkClientAdapter {
public:
    virtual ~INetworkClientAdapter() = default;
    virtual bool IsSetup() const = 0;
    virtual bool IsConnected() const = 0;
    virtual bool IsConnecting() const = 0;
    virtual std::int32_t LatencyInMs() const = 0;
    virtual void SetupClient(INetworkClientEvents* events, bool logging) = 0;
    virtual void TeardownClient() = 0;
    // Starts an attempt; the outcome arrives through DidConnect or DidFailToConnect. May throw
    // when the attempt cannot even start.
    virtual void Connect(const std::string& host, std::int32_t port) = 0;
    virtual void HandlePong(SignalReader& reader) = 0;
    virtual void SendSignal(SignalWriter& writer) = 0;
    virtual void Disconnect() = 0;
    virtual void SetStateDisconnected() = 0;
    // The class name (for the log category and the dispatcher's name).
    virtual std::string TypeName() const = 0;
};

// Something ticked once per frame (or per pass of the server thread).
class INetworkDispatcher {
public:
    virtual ~INetworkDispatcher() = default;
    virtual void TickNetwork() = 0;
    virtual void ApplicationWillQuit() = 0;
};

}  // namespace NetworkScopes
