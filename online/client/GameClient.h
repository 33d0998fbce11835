#pragma once
// The network client of this game's match server: picks the transport by protocol, finds the
// server's address (the web API's cached address in the hosted environments, fixed local ports
// otherwise), registers the login and matchmaker scopes, decides which disconnects are followed by
// an automatic reconnect and follows the server when it announces that it is terminating. A game
// adds its match scope (ZorvaGameClient). Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "api/contracts/ConfigContracts.h"
#include "online/client/ClientAuthenticationScope.h"
#include "online/client/ClientMatchmakerScope.h"
#include "online/client/IGameClientServices.h"
#include "online/scopes/DisconnectReason.h"
#include "online/scopes/NetworkClient.h"

namespace Multiplayer::Client {

using NetworkScopes::InternetProtocol;

class GameClient : public NetworkScopes::NetworkClient {
public:
    static constexpr double MatchmakerWaitSeconds = 10.0;
    static constexpr double MatchmakerPollSeconds = 0.01;

    // Call Initialize() right after construction (it installs the adapter through the virtual
    // factory, which a constructor cannot reach).
    GameClient(InternetProtocol protocol, IGameClientAPI& api, IAuthenticationService& authenticationService, std::string appVersion);
    ~GameClient() override;

    std::shared_ptr<ClientAuthenticationScope> Authentication;
    std::shared_ptr<ClientMatchmakerScope> Matchmaker;
    API::Contracts::GameServerAddress LocalGameServerAddress;
    // The web API names the server only in the hosted environments.
    bool HasGameServerAddress() const { return hasGameServerAddress_; }

    InternetProtocol Protocol() const { return protocol_; }
    void SetProtocol(InternetProtocol protocol);

    using NetworkClient::Connect;
    // Starts ConnectAsync(false) and returns; a failure is logged.
    void Connect();
    // Address, port by protocol, connection; with the wait, true once the matchmaker scope is active.
    Core::Task<bool> ConnectAsync(bool waitForMatchmaker);
    Core::Task<bool> WaitForMatchmakerScope();

    // The match scope of the game, or null.
    virtual std::shared_ptr<NetworkScopes::IClientScope> GetMatchScope() = 0;
    template <class T>
    std::shared_ptr<T> GetMatchScope() {
        return std::dynamic_pointer_cast<T>(GetMatchScope());
    }

    // The server announced that it is shutting down.
    void OnGameServerTerminating();
    Core::Task<void> FollowTerminatingServer();

    void Dispose() override;

protected:
    // Must be called once by the most derived constructor.
    void Initialize();
    bool ShouldReconnect(std::uint8_t reason) override;
    std::string ClientNamespace() const override { return "Multiplayer.Client"; }
    // The transport of a protocol (tests give their own); null for an unknown protocol.
    virtual std::unique_ptr<NetworkScopes::INetworkClientAdapter> CreateAdapter(InternetProtocol protocol);

private:
    Core::Task<void> RefreshTokenThenReconnect();

    IGameClientAPI& api_;
    IAuthenticationService& authenticationService_;
    std::string appVersion_;
    InternetProtocol protocol_ = static_cast<InternetProtocol>(-1);
    InternetProtocol requestedProtocol_;
    bool hasGameServerAddress_ = false;
    Core::Subscription terminatingSubscription_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Multiplayer::Client
