#pragma once
// The client half of the authenticator scope (identifier 0), the first scope of every connection:
// logs in with the signed-in account's user id and access token and the client version, takes the
// server's clock, and on the server's expired-token notice refreshes the token and logs in again on
// the same connection. Main thread only.
#include <cstdint>
#include <string>

#include "online/client/IGameClientServices.h"
#include "online/scopes/ClientScope.h"
#include "online/scopes/NetworkDateTime.h"

namespace Multiplayer::Client {

// The operations of the server's authenticator scope.
class IServerAuthenticationScope {
public:
    virtual ~IServerAuthenticationScope() = default;
    virtual void Authenticate(std::int32_t userID, const std::string& accessToken, const std::string& appVersion) = 0;
};

// What the server invokes on the client.
class IClientAuthenticationScope {
public:
    virtual ~IClientAuthenticationScope() = default;
    virtual void SetServerTime(const NetworkScopes::DateTime& serverTime) = 0;
    virtual void AuthenticationTokenExpired() = 0;
};

class ClientAuthenticationScope : public NetworkScopes::ClientScope<IServerAuthenticationScope>,
                                  public IServerAuthenticationScope,
                                  public IClientAuthenticationScope {
public:
    // `api` receives the server clock; both must outlive the scope.
    ClientAuthenticationScope(IAuthenticationService& authenticationService, IGameClientAPI& api, std::string appVersion);

    const std::string& appVersion() const { return appVersion_; }

    // Sends Authenticate when an account is signed in; otherwise nothing.
    void AuthenticateCurrentUser();

    void Authenticate(std::int32_t userID, const std::string& accessToken, const std::string& appVersion) override;
    void SetServerTime(const NetworkScopes::DateTime& serverTime) override;
    void AuthenticationTokenExpired() override;

    // The refresh started by an expired-token notice; a new login follows a successful one.
    Core::Task<void> RefreshCurrentAuthenticationToken();

protected:
    IServerAuthenticationScope& GetScopeSender() override { return *this; }
    void RegisterIncomingSignalInvocations(NetworkScopes::SignalInvocationMap& map) override;
    void OnEnterScope() override;

private:
    IAuthenticationService& authenticationService_;
    IGameClientAPI& api_;
    std::string appVersion_;
};

}  // namespace Multiplayer::Client
