/*
 * Routes incoming messages and moves scopes between two tables: a registered scope waits in
 * inactiveScopes_ under its identifier, EnterScope moves it to activeScopes_ under a channel, and
 * leaving or disconnecting moves it back. ProcessSignal reads the channel first, then picks the
 * system handler or the scope on that channel. Connect hands the address to the adapter, whose
 * callbacks raise the events and may start a delayed Reconnect. The last address and disconnect
 * reason are kept as members, because later callbacks and reconnects read them.
 */
#include "online/scopes/NetworkClient.h"

#include <algorithm>
#include <stdexcept>

#include "online/scopes/NSDebug.h"

namespace NetworkScopes {

namespace {
std::string Address(const std::string& host, std::int32_t port) { return host + ":" + std::to_string(port); }

// Drops the first "Adapter" (7 characters) from the type name: "TcpAdapter" gives "Tcp", and a
// name without it stays whole.
std::string CategoryOf(const std::string& adapterType) {
    std::string c = adapterType;
    const auto pos = c.find("Adapter");
    if (pos != std::string::npos) c.erase(pos, 7);
    return c;
}
}  // namespace

NetworkClient::NetworkClient() = default;

NetworkClient::~NetworkClient() {
    // Virtual dispatch no longer reaches a derived class here, so an override of Dispose runs only
    // if it was called before destruction began.
    if (!disposed_) NetworkClient::Dispose();
}

bool NetworkClient::IsConnecting() const { return adapter_ && adapter_->IsConnecting(); }
bool NetworkClient::IsConnected() const { return adapter_ && adapter_->IsConnected(); }
std::int32_t NetworkClient::LatencyInMs() const { return adapter_ ? adapter_->LatencyInMs() : 0; }

NetworkState NetworkClient::State() const {
    // Connected is tested first, so it wins if an adapter reports both.
    if (IsConnected()) return NetworkState::Connected;
    if (IsConnecting()) return NetworkState::Connecting;
    return NetworkState::Offline;
}

void NetworkClient::LogConnection(const std::string& text) const {
    if (enableLogging_) NSDebug::Log(logCategory_, text);
}

void NetworkClient::SetAdapter(std::unique_ptr<INetworkClientAdapter> adapter) {
    // The old transport is torn down while it still exists; the new one is set up later, by
    // Connect.
    if (adapter_) adapter_->TeardownClient();
    adapter_ = std::move(adapter);
    logCategory_ = adapter_ ? CategoryOf(adapter_->TypeName()) : std::string(NSDebug::DefaultCategory);
}

// Keeps one inactive scope per identifier: storing a second one under the same identifier replaces
// the first.
void NetworkClient::StoreInactive(ScopeIdentifier id, std::shared_ptr<IClientScope> scope) {
    for (auto& [key, value] : inactiveScopes_) {
        if (key == id) {
            value = std::move(scope);
            return;
        }
    }
    inactiveScopes_.emplace_back(id, std::move(scope));
}

void NetworkClient::UnregisterScope(const std::shared_ptr<IClientScope>& scope) {
    // Both channel and pointer must match, so another scope that now holds the channel is not
    // removed by mistake.
    auto it = std::find_if(activeScopes_.begin(), activeScopes_.end(),
                           [&](const auto& e) { return e.first == scope->channel() && e.second == scope; });
    if (it == activeScopes_.end()) {
        NSDebug::LogWarning("Failed to remove the Scope " + scope->name() + " because it was not registered with the client.");
        return;
    }
    activeScopes_.erase(it);
    scope->Dispose();
}

std::shared_ptr<IClientScope> NetworkClient::FindActiveScope(ScopeChannel channel) const {
    for (const auto& [key, scope] : activeScopes_)
        if (key == channel) return scope;
    return nullptr;
}

void NetworkClient::Connect(const std::string& host, std::int32_t port) {
    if (disposed_) return;
    // The transport ignores a second attempt; reporting "Connecting" for it would be a lie.
    if (IsConnected() || IsConnecting()) return;
    // Stored before the attempt, because the failure log and a later Reconnect read them.
    lastHost_ = host;
    lastPort_ = port;
    LogConnection("Client connecting to " + Address(host, port));
    try {
        // Thrown inside the try, so a missing adapter takes the same path as an attempt that
        // cannot start: events, then a retry if enabled.
        if (!adapter_) throw std::logic_error("No transport adapter is set.");
        if (!adapter_->IsSetup()) adapter_->SetupClient(this, enableLogging_);
        adapter_->Connect(host, port);
    } catch (const std::exception& e) {
        DidFailToConnect();
        NSDebug::Log(std::string("Cloud not connect. ") + e.what());
        return;
    }
    // Raised only while the attempt is pending; one that has already settled is not announced as
    // Connecting.
    if (IsConnecting() && !IsConnected()) OnStateChanged.Raise(NetworkState::Connecting);
}

void NetworkClient::Disconnect() { Disconnect(static_cast<std::uint8_t>(DisconnectReason::UserDisconnected)); }

void NetworkClient::Disconnect(std::uint8_t reason) {
    LogConnection("Disconnecting from " + Address(lastHost_, lastPort_));
    // Scopes leave before the transport closes, so a scope can still send from its ExitScope while
    // connected.
    WillDisconnect();
    lastDisconnectMsg_ = reason;
    if (adapter_) adapter_->Disconnect();
}

void NetworkClient::CancelReconnect() {
    // The field is emptied before Cancel, so code that runs during the cancellation already sees
    // no pending reconnect.
    if (auto source = std::exchange(cancelSource_, nullptr)) source->Cancel();
}

Core::Task<void> NetworkClient::Reconnect(std::optional<double> delay) {
    if (disposed_) co_return;
    if (lastHost_.empty()) throw std::logic_error("Connect must be called first.");
    if (delay) {
        CancelReconnect();
        // The coroutine holds its own reference, so the source outlives its replacement in
        // cancelSource_ by a newer reconnect.
        auto mine = std::make_shared<Core::CancellationSource>();
        cancelSource_ = mine;
        try {
            co_await Core::Delay(*delay, mine->Token());
        } catch (const Core::OperationCanceledException&) {
            co_return;  // the client may be gone: touch nothing
        }
        // A cancel can also come without the delay throwing. This test reads only the local
        // source, since Dispose cancels it and the client may no longer exist.
        if (mine->IsCancellationRequested()) co_return;
        // Clears only its own source, so a newer pending reconnect stays cancellable.
        if (cancelSource_ == mine) cancelSource_.reset();
    }
    if (disposed_) co_return;
    Connect(lastHost_, lastPort_);
}

void NetworkClient::StartReconnect(double delay) { Core::FireAndForget(Reconnect(delay), "NetworkClient.Reconnect"); }

void NetworkClient::SendSignal(SignalWriter& writer) {
    if (adapter_ && adapter_->IsConnected()) adapter_->SendSignal(writer);
}

void NetworkClient::DidConnect() {
    // Back to 0, ConnectionLost, so a later drop without a stated reason is not reported with the
    // previous one.
    lastDisconnectMsg_ = 0;
    if (isRedirecting_) {
        // Cleared before the event, so handlers see IsRedirecting() as false.
        isRedirecting_ = false;
        OnDidRedirect.Raise();
    }
    LogConnection("Connected to " + Address(lastHost_, lastPort_));
    OnConnected.Raise();
    OnStateChanged.Raise(State());
}

void NetworkClient::DidFailToConnect() {
    std::string line = "[";
    line.append(ClientNamespace()).append("] Failed to connect to ").append(Address(lastHost_, lastPort_));
    LogConnection(line);
    OnConnectFailed.Raise();
    OnStateChanged.Raise(State());
    // Each failed attempt schedules the next, so retries go on until one connects, the flag is
    // turned off or the pending delay is cancelled.
    if (AutoRetryFailedConnection && !disposed_) StartReconnect(AutoReconnectDelay);
}

void NetworkClient::WillDisconnect() {
    // The table is moved out first, so a scope that changes the active table from ExitScope does
    // not disturb this loop.
    auto leaving = std::move(activeScopes_);
    activeScopes_.clear();
    for (auto& [channel, scope] : leaving) {
        // Stored before ExitScope, so the scope can be entered again after a reconnect even if
        // ExitScope throws.
        StoreInactive(scope->scopeIdentifier(), scope);
        try {
            scope->ExitScope();
        } catch (const std::exception& e) {
            // One failing scope does not keep the rest from leaving.
            NSDebug::LogException(e);
        }
    }
}

void NetworkClient::DidDisconnect() {
    LogConnection("Disconnected.");
    if (adapter_) adapter_->SetStateDisconnected();
    OnDisconnected.Raise(lastDisconnectMsg_);
    OnStateChanged.Raise(State());
    // Tested after the events, because a handler may have disposed the client. ShouldReconnect
    // lets a derived client decide by the reason byte.
    if (!disposed_ && adapter_ && ShouldReconnect(lastDisconnectMsg_)) StartReconnect(AutoReconnectDelay);
}

// An exception costs one message, not the connection. The catch also covers what a scope or an
// event handler throws while the message is handled.
void NetworkClient::ProcessSignal(SignalReader& reader) {
    try {
        const ScopeChannel channel = reader.ReadScopeChannel();
        if (channel.IsSystemChannel()) {
            HandleSystemMessage(channel, reader);
            return;
        }
        if (auto scope = FindActiveScope(channel)) {
            scope->ProcessSignal(reader);
            return;
        }
        NSDebug::LogWarning("Client could not process signal on unknown channel " + channel.ToString() + ".");
    } catch (const std::exception& e) {
        NSDebug::LogError("Client dropped a message that could not be decoded.");
        NSDebug::LogException(e);
    }
}

void NetworkClient::HandleSystemMessage(ScopeChannel channel, SignalReader& reader) {
    // Every field is read before anything changes, so a truncated message changes nothing.
    switch (channel.channelId) {
        case ScopeChannel::EnterScope: {
            const auto target = reader.ReadScopeChannel();
            const auto id = reader.ReadScopeIdentifier();
            EnterScope(target, id);
            break;
        }
        case ScopeChannel::ExitScope: ExitScope(reader.ReadScopeChannel()); break;
        case ScopeChannel::SwitchScope: {
            const auto previous = reader.ReadScopeChannel();
            const auto next = reader.ReadScopeChannel();
            const auto id = reader.ReadScopeIdentifier();
            // Leaving first frees the channel, so previous and next may be the same: a switch from
            // 5 to 5 puts the new scope on channel 5.
            ExitScope(previous);
            EnterScope(next, id);
            break;
        }
        case ScopeChannel::DisconnectMessage: {
            const auto reason = reader.ReadByte();
            lastDisconnectMsg_ = reason;
            Disconnect(reason);
            break;
        }
        case ScopeChannel::RedirectMessage: {
            const auto host = reader.ReadRequiredString("redirect host");
            const auto port = static_cast<std::int32_t>(reader.ReadIntInRange(1, 65535, "redirect port"));
            if (host.empty()) reader.Fail("redirect host is empty");
            Redirect(host, port);
            break;
        }
        case ScopeChannel::Pong:
            if (adapter_) adapter_->HandlePong(reader);
            break;
        default: break;  // a Ping reaching the client, or a system channel it does not handle
    }
}

void NetworkClient::EnterScope(ScopeChannel channel, ScopeIdentifier id) {
    auto it = std::find_if(inactiveScopes_.begin(), inactiveScopes_.end(), [&](const auto& e) { return e.first == id; });
    if (it == inactiveScopes_.end()) {
        NSDebug::LogWarning("Failed to enter scope. No client scope is registered with the identifier " + id.ToString() + ".");
        return;
    }
    if (FindActiveScope(channel)) {
        // One scope per channel: keep both scopes in their tables rather than lose one.
        NSDebug::LogWarning("Failed to enter scope " + id.ToString() + ". Channel " + channel.ToString() + " is already in use.");
        return;
    }
    // The local reference keeps the scope alive once its table entry is erased.
    auto scope = it->second;
    inactiveScopes_.erase(it);
    // Listed before its EnterScope runs, so a lookup by channel made from there already finds it.
    activeScopes_.emplace_back(channel, scope);
    scope->EnterScope(channel);
}

void NetworkClient::ExitScope(ScopeChannel channel) {
    auto it = std::find_if(activeScopes_.begin(), activeScopes_.end(), [&](const auto& e) { return e.first == channel; });
    if (it == activeScopes_.end()) {
        NSDebug::LogWarning("Failed to exit scope. No client scope is registered on channel " + channel.ToString() + ".");
        return;
    }
    auto scope = it->second;
    activeScopes_.erase(it);
    // Filed under the scope's own identifier, since the channel is free for another scope from
    // here on.
    StoreInactive(scope->scopeIdentifier(), scope);
    scope->ExitScope();
}

void NetworkClient::Redirect(const std::string& host, std::int32_t port) {
    // The flag stays set until DidConnect, so a second redirect in between is ignored.
    if (isRedirecting_) {
        NSDebug::LogError("Already being redirected. Ignoring redirect message.");
        return;
    }
    LogConnection("Redirecting to " + Address(host, port));
    isRedirecting_ = true;
    OnWillRedirect.Raise();
    // Set after OnWillRedirect, so its handlers still read the old address, and before Disconnect,
    // so a reconnect that follows goes to the new one.
    lastHost_ = host;
    lastPort_ = port;
    Disconnect(DisconnectReason::UserDisconnected);
}

void NetworkClient::Dispose() {
    if (disposed_) return;
    // Set before anything else, so callbacks made during the shutdown can start neither a connect
    // nor a reconnect.
    disposed_ = true;
    CancelReconnect();
    if (adapter_ && adapter_->IsSetup()) {
        WillDisconnect();
        if (adapter_->IsConnected() || adapter_->IsConnecting()) adapter_->Disconnect();
        adapter_->SetStateDisconnected();
        adapter_->TeardownClient();
    }
}

}  // namespace NetworkScopes
