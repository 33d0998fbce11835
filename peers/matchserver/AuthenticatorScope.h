#pragma once
// The server's first scope (identifier 0): checks each login's client version and access token
// against the back end, sends its clock, and hands an accepted peer to the matchmaker. A token the
// back end reports expired is answered once per connection with AuthenticationTokenExpired (the
// client refreshes and logs in again); a second expired token is refused. A user who logs in again
// from another connection takes over: the older connection is told LoginFromAnotherDevice.
#include <functional>
#include <memory>
#include <string>

#include "online/client/ClientAuthenticationScope.h"
#include "online/server/ServerScope.h"
#include "peers/matchserver/IBackendDirectory.h"
#include "peers/matchserver/MatchPeer.h"
#include "peers/matchserver/OffThreadRunner.h"

namespace Peers::MatchServer {

class MatchmakerScope;

class AuthenticatorScope final : public NetworkScopes::ServerScope<MatchPeer, Multiplayer::Client::IClientAuthenticationScope>,
                                 public Multiplayer::Client::IClientAuthenticationScope {
public:
    AuthenticatorScope(std::string acceptedAppVersion, std::shared_ptr<IBackendDirectory> backend, OffThreadRunner& runner);

    void SetMatchmaker(std::shared_ptr<MatchmakerScope> matchmaker) { matchmaker_ = std::move(matchmaker); }

    // IClientAuthenticationScope: what the client is sent.
    void SetServerTime(const NetworkScopes::DateTime& serverTime) override;
    void AuthenticationTokenExpired() override;

protected:
    IClientAuthenticationScope& GetScopeSender() override { return *this; }
    void RegisterIncomingSignalInvocations(NetworkScopes::ISignalInvocationRegistrar& registrar) override;

private:
    void Authenticate(std::int32_t userID, const std::string& accessToken, const std::string& appVersion);
    void Conclude(const std::shared_ptr<MatchPeer>& peer, std::int32_t userID, const std::string& accessToken, SessionInfo info);

    std::string acceptedAppVersion_;
    std::shared_ptr<IBackendDirectory> backend_;
    OffThreadRunner& runner_;
    std::weak_ptr<MatchmakerScope> matchmaker_;
};

}  // namespace Peers::MatchServer
