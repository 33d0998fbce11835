#pragma once
// The client end of one match-server connection: owns the transport, keeps the registered scopes
// (inactive by identifier, active by channel), routes incoming messages and runs the connect,
// disconnect, redirect and reconnect sequence. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Cancellation.h"
#include "core/Event.h"
#include "core/Task.h"
#include "online/scopes/DisconnectReason.h"
#include "online/scopes/IClientScope.h"
#include "online/scopes/INetworkClientAdapter.h"

namespace NetworkScopes {

class NetworkClient : public IClientSignalProvider, public INetworkClientEvents {
public:
    NetworkClient();
    ~NetworkClient() override;
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    Core::Event<> OnConnected;
    Core::Event<> OnConnectFailed;
    Core::Event<std::uint8_t> OnDisconnected;  // the DisconnectReason byte
    Core::Event<NetworkState> OnStateChanged;
    Core::Event<> OnWillRedirect;
    Core::Event<> OnDidRedirect;

    bool AutoRetryFailedConnection = false;
    double AutoReconnectDelay = 2.0;  // seconds on the frame clock

    virtual bool IsConnecting() const;
    virtual bool IsConnected() const;
    std::int32_t LatencyInMs() const;
    NetworkState State() const;
    bool IsRedirecting() const { return isRedirecting_; }
    bool IsDisposed() const { return disposed_; }
    const std::string& lastHost() const { return lastHost_; }
    std::int32_t lastPort() const { return lastPort_; }

    void SetAdapter(std::unique_ptr<INetworkClientAdapter> adapter);
    bool IsAdapterInitialized() const { return adapter_ != nullptr; }
    INetworkClientAdapter* adapter() const { return adapter_.get(); }
    std::string GetAdapterType() const { return adapter_ ? adapter_->TypeName() : std::string(); }

    template <class T>
    std::shared_ptr<T> RegisterScope(std::shared_ptr<T> scope, ScopeIdentifier scopeIdentifier) {
        scope->Initialize(this, scopeIdentifier);
        StoreInactive(scopeIdentifier, scope);
        return scope;
    }
    template <class T>
    std::shared_ptr<T> RegisterScope(ScopeIdentifier scopeIdentifier) {
        return RegisterScope(std::make_shared<T>(), scopeIdentifier);
    }
    void UnregisterScope(const std::shared_ptr<IClientScope>& scope);
    std::shared_ptr<IClientScope> FindActiveScope(ScopeChannel channel) const;
    std::size_t ActiveScopeCount() const { return activeScopes_.size(); }
    std::size_t InactiveScopeCount() const { return inactiveScopes_.size(); }

    virtual void Connect(const std::string& host, std::int32_t port);
    virtual void Disconnect();
    void Disconnect(std::uint8_t reason);
    void Disconnect(DisconnectReason reason) { Disconnect(static_cast<std::uint8_t>(reason)); }
    // Connects again to the last host and port, after `delay` seconds when given. A newer delayed
    // reconnect cancels an older one; none runs after Dispose.
    Core::Task<void> Reconnect(std::optional<double> delay = std::nullopt);
    void CancelReconnect();
    bool HasPendingReconnect() const { return cancelSource_ != nullptr; }

    // Sends while connected; otherwise the signal is dropped without notice.
    void SendSignal(SignalWriter& writer) override;

    void DidConnect() override;
    void DidFailToConnect() override;
    void WillDisconnect() override;
    void DidDisconnect() override;
    void ProcessSignal(SignalReader& reader) override;

    // Ends the connection without events; the client stays dead (no connect, no reconnect).
    virtual void Dispose();

protected:
    virtual bool ShouldReconnect(std::uint8_t reason) { (void)reason; return false; }
    // Shown in "[<ns>] Failed to connect to ..."; a game client names its own namespace.
    virtual std::string ClientNamespace() const { return "NetworkScopes"; }
    // Where the next reconnect goes (a derived client whose server moved sets the new address).
    void SetLastAddress(std::string host, std::int32_t port) {
        lastHost_ = std::move(host);
        lastPort_ = port;
    }
    void LogConnection(const std::string& text) const;

private:
    void StoreInactive(ScopeIdentifier id, std::shared_ptr<IClientScope> scope);
    void HandleSystemMessage(ScopeChannel channel, SignalReader& reader);
    void EnterScope(ScopeChannel channel, ScopeIdentifier id);
    void ExitScope(ScopeChannel channel);
    void Redirect(const std::string& host, std::int32_t port);
    void StartReconnect(double delay);

    std::unique_ptr<INetworkClientAdapter> adapter_;
    std::vector<std::pair<ScopeChannel, std::shared_ptr<IClientScope>>> activeScopes_;      // table order
    std::vector<std::pair<ScopeIdentifier, std::shared_ptr<IClientScope>>> inactiveScopes_;
    bool isRedirecting_ = false;
    bool enableLogging_ = true;
    std::string logCategory_ = "NetworkScopes";
    std::string lastHost_;
    std::int32_t lastPort_ = 0;
    std::uint8_t lastDisconnectMsg_ = 0;
    std::shared_ptr<Core::CancellationSource> cancelSource_;
    bool disposed_ = false;
};

}  // namespace NetworkScopes
