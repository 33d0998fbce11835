/*
 * Moves signals between the network client and a TCP client that does its socket work on other
 * threads. SetupClient creates that client, Connect starts an attempt, and TickNetwork then sends
 * due pings and hands queued events to the callbacks built in the constructor. The end of a
 * connection, or of a failed attempt, tears the whole setup down, so SetupClient has to run again
 * before the next Connect.
 */
#include "online/transport/TcpClientAdapter.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "core/Loop.h"
#include "online/scopes/NSDebug.h"

namespace NetworkScopes {

namespace {
// Reads 0 while no loop exists; the time then stands still, so after one ping the next does not
// fall due.
double FrameNow() {
    auto* loop = Core::Loop::CurrentOrNull();
    return loop ? loop->Clock().UnscaledTime() : 0.0;
}
}  // namespace

TcpClientAdapter::TcpClientAdapter() {
    settings.noDelay = true;
    settings.sendTimeoutMs = 5000;
    settings.sendQueueLimit = 10000;
    settings.receiveQueueLimit = 10000;
    settings.maxMessageSize = MaxMessageSize;
    settings.receiveTimeoutMs = ReceiveTimeout;
    pingBuffer_.Reserve(10);
    // The callbacks hold this adapter's address and ignore the connection id, since the client has
    // one connection at a time.
    handlers_.onConnected = [this](std::int32_t) { OnConnected(); };
    handlers_.onData = [this](std::int32_t, std::span<const std::uint8_t> m) { OnData(m); };
    handlers_.onDisconnected = [this](std::int32_t) { OnDisconnected(); };
}

TcpClientAdapter::~TcpClientAdapter() { TeardownClient(); }

void TcpClientAdapter::SetupClient(INetworkClientEvents* events, bool logging) {
    clientEventsHandler_ = events;
    enableLogging_ = logging;
    if (!ticking_) retiredClient_.reset();
    client_ = std::make_unique<Tcp::Client>(settings);
    dispatcher_ = NetworkDispatcher::CreateDispatcher(this, TypeName());
}

void TcpClientAdapter::TeardownClient() {
    if (!client_) return;
    if (isConnecting_ || isConnected_) client_->Disconnect();
    // A callback running inside client_->Tick can get here; the client is parked so that Tick does
    // not return into a destroyed object.
    if (ticking_) retiredClient_ = std::move(client_);
    else client_.reset();
    if (dispatcher_) dispatcher_->DestroyDispatcher();
    dispatcher_.reset();
    clientEventsHandler_ = nullptr;
}

void TcpClientAdapter::Connect(const std::string& host, std::int32_t port) {
    if (!client_) throw std::logic_error("The TCP client is not set up.");
    isConnecting_ = true;
    client_->Connect(host, port);
}

void TcpClientAdapter::HandlePong(SignalReader& reader) {
    // The peer's date-time may lie anywhere the clock holds (or be clamped to its ends): "now minus then"
    // can exceed the clock's own range, so it is taken in doubles and clamped.
    const auto sent = reader.ReadDateTime().ToUtcTime();
    using Ms = std::chrono::duration<double, std::milli>;
    // A stamp of 12:00:00.000 read back at 12:00:00.080 gives 80; a stamp ahead of the local clock
    // gives a negative value.
    const double elapsed = Ms(Core::UtcNow().time_since_epoch()).count() - Ms(sent.time_since_epoch()).count();
    latencyInMs_ = static_cast<std::int32_t>(std::clamp(elapsed, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

void TcpClientAdapter::SendSignal(SignalWriter& writer) {
    if (!client_) return;
    const auto bytes = writer.ToArraySegment();
    // Checked here so that the drop is logged, as Connection::Send refuses an oversized message
    // silently. With MaxMessageSize, 16384 bytes pass and 16385 do not.
    if (bytes.size() > settings.maxMessageSize) {
        NSDebug::LogError("TcpClientAdapter", "A message of " + std::to_string(bytes.size()) + " bytes is larger than the largest message; it was not sent.");
        return;
    }
    client_->Send(bytes);
}

void TcpClientAdapter::Disconnect() {
    if (client_) client_->Disconnect();
}

void TcpClientAdapter::SetStateDisconnected() {
    isConnected_ = false;
    isConnecting_ = false;
    if (enableLogging_) NSDebug::Log("TcpClientAdapter", "Disconnected");
}

void TcpClientAdapter::SendPingIfDue() {
    const double now = FrameNow();
    if (lastPingSentAt_ && now - *lastPingSentAt_ < PingIntervalInSeconds) return;
    lastPingSentAt_ = now;
    pingBuffer_.Clear();
    SignalWriter ping(pingBuffer_);
    ping.WriteScopeChannel(ScopeChannel::Ping);
    ping.Write(DateTime::UtcNow());
    client_->Send(ping.Data());
}

void TcpClientAdapter::TickNetwork() {
    if (!client_) return;
    ticking_ = true;
    if (client_->Connected()) {
        if (NetworkAccess::IsNetworkReachable()) {
            SendPingIfDue();
        } else {
            NSDebug::Log("TcpClientAdapter", "network unreachable.. disconnecting");
            client_->Disconnect();
        }
    }
    // Capped per frame: 250 waiting events take three ticks. Disconnect above only asks for the
    // close; its event comes through this queue, in this tick or a later one.
    client_->Tick(MaxEventsPerTick, handlers_);
    ticking_ = false;
    retiredClient_.reset();
}

void TcpClientAdapter::OnConnected() {
    isConnected_ = true;
    if (clientEventsHandler_) clientEventsHandler_->DidConnect();
}

void TcpClientAdapter::OnData(std::span<const std::uint8_t> message) {
    if (!clientEventsHandler_) return;
    SignalReader reader(message);
    clientEventsHandler_->ProcessSignal(reader);
}

void TcpClientAdapter::OnDisconnected() {
    if (auto* events = clientEventsHandler_) {
        if (isConnected_) {
            events->WillDisconnect();
            events->DidDisconnect();
        } else {
            NSDebug::Log("Cloud not connect.");
            isConnecting_ = false;
            events->DidFailToConnect();
        }
    }
    // Runs with ticking_ set, so the client is retired rather than destroyed. If a handler has
    // already torn it down, this returns at once.
    TeardownClient();
}

}  // namespace NetworkScopes
