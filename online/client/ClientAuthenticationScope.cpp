/*
 * Turns entry into the scope into a login request and relays two server signals.
 * AuthenticateCurrentUser is the common path: OnEnterScope runs it, and so does
 * RefreshCurrentAuthenticationToken once the service reports success. The credentials are read
 * from the service for that call and not kept here, so a login after a refresh picks up what the
 * service holds then.
 */
#include "online/client/ClientAuthenticationScope.h"

#include "online/shared/SignalIds.h"

namespace Multiplayer::Client {

namespace Ids = Multiplayer::Shared::SignalIds;

ClientAuthenticationScope::ClientAuthenticationScope(IAuthenticationService& authenticationService, IGameClientAPI& api,
                                                     std::string appVersion)
    : ClientScope("ClientAuthenticationScope"),
      authenticationService_(authenticationService),
      api_(api),
      appVersion_(std::move(appVersion)) {}

void ClientAuthenticationScope::RegisterIncomingSignalInvocations(NetworkScopes::SignalInvocationMap& map) {
    map.Register(Ids::SetServerTime, "SetServerTime", [this](NetworkScopes::SignalReader& r) { SetServerTime(r.ReadDateTime()); });
    map.Register(Ids::AuthenticationTokenExpired, "AuthenticationTokenExpired", [this](NetworkScopes::SignalReader&) {
        AuthenticationTokenExpired();
    });
}

void ClientAuthenticationScope::OnEnterScope() {
    // The base class enters first; the login below already sends through the scope.
    ClientScope::OnEnterScope();
    AuthenticateCurrentUser();
}

void ClientAuthenticationScope::AuthenticateCurrentUser() {
    if (!authenticationService_.isAuthenticated()) return;
    const auto userId = authenticationService_.userId();
    const auto token = authenticationService_.authToken();
    // Both values are dereferenced below, so if either is missing nothing is sent.
    if (!userId || !token) return;
    SendToServer().Authenticate(*userId, *token, appVersion_);
}

void ClientAuthenticationScope::Authenticate(std::int32_t userID, const std::string& accessToken, const std::string& appVersion) {
    // The write order (user id, token, version) is the layout of the signal; changing it here
    // alone would make the receiver misread it.
    auto w = CreateSignal(Ids::Authenticate);
    w.Write(userID);
    w.Write(accessToken);
    w.Write(appVersion);
    SendSignal(w);
}

void ClientAuthenticationScope::SetServerTime(const NetworkScopes::DateTime& serverTime) {
    Core::DateTime value;
    value.ticks = serverTime.ticks;
    // The kinds are matched by name, so the two enums need not share numeric values.
    switch (serverTime.kind) {
        case NetworkScopes::DateTimeKind::Utc: value.kind = Core::DateTimeKind::Utc; break;
        case NetworkScopes::DateTimeKind::Local: value.kind = Core::DateTimeKind::Local; break;
        case NetworkScopes::DateTimeKind::Unspecified: value.kind = Core::DateTimeKind::Unspecified; break;
    }
    api_.SetServerTime(value);
}

void ClientAuthenticationScope::AuthenticationTokenExpired() {
    // The signal handler does not wait for the refresh.
    Core::FireAndForget(RefreshCurrentAuthenticationToken(), "ClientAuthenticationScope.RefreshCurrentAuthenticationToken");
}

Core::Task<void> ClientAuthenticationScope::RefreshCurrentAuthenticationToken() {
    const bool refreshed = co_await authenticationService_.RefreshAuthToken();
    // The connection may have closed during the refresh; the next one logs in on entry anyway.
    if (refreshed && IsActive()) AuthenticateCurrentUser();
}

}  // namespace Multiplayer::Client
