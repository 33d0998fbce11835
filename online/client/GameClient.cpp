/*
 * Runs the connection to the match server: picks the adapter and the address, registers the login
 * and matchmaker scopes, and decides what follows a disconnect. Initialize must come before the
 * connect calls, since it sets the protocol, the local address and Matchmaker. ConnectAsync then
 * resolves the address and can wait until the matchmaker scope is active. After a disconnect,
 * ShouldReconnect chooses between reconnecting, staying off and refreshing the token first.
 * Coroutines here take a copy of alive_, which the destructor sets to false, to learn after a wait
 * whether the client still exists.
 */
#include "online/client/GameClient.h"

#include <stdexcept>

#include "core/Format.h"
#include "online/scopes/NSDebug.h"
#include "online/shared/MultiplayerScopeIdentifier.h"
#include "online/transport/ReliableUdpClientAdapter.h"
#include "online/transport/TcpClientAdapter.h"
#include "api/client/ClientAPIConfigProvider.h"

namespace Multiplayer::Client {

using API::Contracts::APIEnvironment;
using Multiplayer::Shared::MultiplayerScopeIdentifier;
using NetworkScopes::DisconnectReason;
using NetworkScopes::NSDebug;

namespace {

// The host of a base URL such as "http://10.0.0.2:6502/api".
std::string HostOf(const std::string& url) {
    auto start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    auto end = url.find_first_of(":/?#", start);
    if (end == std::string::npos) end = url.size();
    return url.substr(start, end - start);
}

std::string ReasonName(std::uint8_t reason) {
    // LoginFromAnotherDevice is the upper limit for named reasons; a higher byte is logged as its
    // number. A reason added after it needs this limit moved.
    if (reason <= static_cast<std::uint8_t>(DisconnectReason::LoginFromAnotherDevice))
        return NetworkScopes::ToString(static_cast<DisconnectReason>(reason));
    return std::to_string(reason);
}

}  // namespace

GameClient::GameClient(InternetProtocol protocol, IGameClientAPI& api, IAuthenticationService& authenticationService,
                       std::string appVersion)
    : api_(api), authenticationService_(authenticationService), appVersion_(std::move(appVersion)), requestedProtocol_(protocol) {}

GameClient::~GameClient() { *alive_ = false; }

void GameClient::Initialize() {
    SetProtocol(requestedProtocol_);

    const auto profile = API::Client::LocalAppEndpointProfile::For(api_.app());
    LocalGameServerAddress.host = api_.environment() == APIEnvironment::LocalHosted ? HostOf(api_.baseUrl()) : "127.0.0.1";
    LocalGameServerAddress.tcpPort = profile.gameServerTcpPort;
    LocalGameServerAddress.udpPort = profile.gameServerUdpPort;

    Authentication = RegisterScope(std::make_shared<ClientAuthenticationScope>(authenticationService_, api_, appVersion_),
                                   MultiplayerScopeIdentifier::AuthenticatorScope);
    Matchmaker = RegisterScope(std::make_shared<ClientMatchmakerScope>(api_), MultiplayerScopeIdentifier::MatchmakerScope);
    // Subscribing has to follow the registration above, which sets Matchmaker. The handle is kept
    // so Dispose can end the subscription.
    terminatingSubscription_ = Matchmaker->OnGameServerTerminating.Subscribe([this] { OnGameServerTerminating(); });

    const auto env = api_.environment();
    // In the two local environments LocalGameServerAddress is used; in the others the address is
    // fetched, and FollowTerminatingServer acts only there.
    hasGameServerAddress_ = env != APIEnvironment::Local && env != APIEnvironment::LocalHosted;
}

void GameClient::SetProtocol(InternetProtocol protocol) {
    if (protocol == protocol_) return;
    protocol_ = protocol;
    if (auto adapter = CreateAdapter(protocol)) SetAdapter(std::move(adapter));
}

std::unique_ptr<NetworkScopes::INetworkClientAdapter> GameClient::CreateAdapter(InternetProtocol protocol) {
    switch (protocol) {
        case InternetProtocol::TCP: return std::make_unique<NetworkScopes::TcpClientAdapter>();
        case InternetProtocol::UDP: return std::make_unique<NetworkScopes::ReliableUdpClientAdapter>();
    }
    return nullptr;
}

void GameClient::Connect() { Core::FireAndForget(ConnectAsync(false), "GameClient.Connect"); }

Core::Task<bool> GameClient::ConnectAsync(bool waitForMatchmaker) {
    API::Contracts::GameServerAddress address = LocalGameServerAddress;
    if (hasGameServerAddress_) {
        auto alive = alive_;
        auto fetched = co_await api_.FetchGameServerAddress(false);
        if (!*alive) co_return false;
        if (!fetched) throw std::runtime_error("No match-server address could be had from the web API.");
        address = *fetched;
    }
    std::int32_t port = 0;
    switch (protocol_) {
        case InternetProtocol::TCP: port = address.tcpPort; break;
        case InternetProtocol::UDP: port = address.udpPort; break;
        default: throw std::invalid_argument(Core::Format("Invalid protocol {0}", static_cast<int>(protocol_)));
    }
    NetworkClient::Connect(address.host, port);
    // True here says that Connect was called, not that the login is done.
    if (!waitForMatchmaker) co_return true;
    co_return co_await WaitForMatchmakerScope();
}

Core::Task<bool> GameClient::WaitForMatchmakerScope() {
    Core::CancellationSource limit;
    // One limit covers both waits below, so time spent connecting is taken from the time left for
    // the login.
    limit.CancelAfter(MatchmakerWaitSeconds);
    auto alive = alive_;
    try {
        while (!IsConnected() && IsConnecting()) co_await Core::Delay(MatchmakerPollSeconds, limit.Token());
        if (!*alive || !IsConnected()) co_return false;
        while (!Matchmaker->IsActive()) {
            co_await Core::Delay(MatchmakerPollSeconds, limit.Token());
            if (!*alive) co_return false;
        }
        co_return true;
    } catch (const Core::OperationCanceledException&) {
    }
    if (*alive) NSDebug::Log("Timed out waiting for authentication.");
    co_return false;
}

bool GameClient::ShouldReconnect(std::uint8_t reason) {
    NSDebug::Log("disconnected. reason " + ReasonName(reason));
    switch (static_cast<DisconnectReason>(reason)) {
        case DisconnectReason::UserDisconnected:
        case DisconnectReason::IncompatibleVersion:
        case DisconnectReason::InvalidCredentials:
        case DisconnectReason::LoginFromAnotherDevice: return false;
        case DisconnectReason::AccessTokenExpired:
            // Logging in again with the refused token would be refused again, forever: refresh it
            // first, and reconnect only with a new one.
            Core::FireAndForget(RefreshTokenThenReconnect(), "GameClient.RefreshTokenThenReconnect");
            // False stops the automatic reconnect, because RefreshTokenThenReconnect makes its own
            // once it has a new token.
            return false;
        case DisconnectReason::ConnectionLost: return true;
    }
    return true;  // reasons this client does not know
}

Core::Task<void> GameClient::RefreshTokenThenReconnect() {
    auto alive = alive_;
    const bool refreshed = co_await authenticationService_.RefreshAuthToken();
    // The client may have been destroyed or disposed of during the refresh; the flag is read first
    // because IsDisposed needs a living object.
    if (!*alive || IsDisposed()) co_return;
    if (!refreshed) {
        NSDebug::LogWarning("The access token could not be refreshed; not reconnecting.");
        co_return;
    }
    co_await Reconnect(AutoReconnectDelay);
}

void GameClient::OnGameServerTerminating() {
    Core::FireAndForget(FollowTerminatingServer(), "GameClient.OnGameServerTerminating");
}

Core::Task<void> GameClient::FollowTerminatingServer() {
    if (!hasGameServerAddress_) co_return;
    // Taken before the fetch, which may replace the cached address; read afterwards, both could be
    // the new one and the move would go unnoticed.
    const auto before = api_.CachedGameServerAddress();
    auto alive = alive_;
    const auto after = co_await api_.FetchGameServerAddress(true);
    if (!*alive || !after) co_return;
    if (before && before->host == after->host && before->tcpPort == after->tcpPort && before->udpPort == after->udpPort) co_return;
    // The automatic reconnect goes to the last address: make that the new server's.
    SetLastAddress(after->host, protocol_ == InternetProtocol::UDP ? after->udpPort : after->tcpPort);
    // ConnectionLost is a reason for which ShouldReconnect returns true; with UserDisconnected the
    // client would stay off.
    Disconnect(DisconnectReason::ConnectionLost);
}

void GameClient::Dispose() {
    // Ended first so that a late notice cannot start FollowTerminatingServer while the base class
    // shuts down.
    terminatingSubscription_.Unsubscribe();
    NetworkClient::Dispose();
}

}  // namespace Multiplayer::Client
