/*
 * Turns one login signal into either a disconnect with a reason or a peer that belongs to the
 * matchmaker. Authenticate makes the cheap checks at once and gives the blocking back end call to
 * the runner; the answer comes back to Conclude, which decides what happens to the connection. The
 * state that spans these steps, such as the pending flag and the count of expired tokens, sits on
 * the MatchPeer, so one scope object serves many connections at a time.
 */
#include "peers/matchserver/AuthenticatorScope.h"

#include "core/Log.h"
#include "online/shared/SignalIds.h"
#include "peers/matchserver/MatchmakerScope.h"

namespace Peers::MatchServer {

namespace Ids = Multiplayer::Shared::SignalIds;
using NetworkScopes::DisconnectReason;

namespace {
const Core::Logger kAuthenticatorScopeLog("[MatchServer] ");
}

// The runner is held by reference, so it has to outlive this scope; MatchServer frees its runner
// last for that reason.
AuthenticatorScope::AuthenticatorScope(std::string acceptedAppVersion, std::shared_ptr<IBackendDirectory> backend, OffThreadRunner& runner)
    : ServerScope("AuthenticatorScope"), acceptedAppVersion_(std::move(acceptedAppVersion)), backend_(std::move(backend)), runner_(runner) {}

void AuthenticatorScope::RegisterIncomingSignalInvocations(NetworkScopes::ISignalInvocationRegistrar& registrar) {
    registrar.RegisterSignalInvocation(Ids::Authenticate, {[this](NetworkScopes::SignalReader& r) {
                                                               // The fields are read into locals one by one because
                                                               // the reader consumes them in wire order, and C++
                                                               // does not fix the order in which call arguments are
                                                               // evaluated. A null string becomes an empty one: an
                                                               // empty token is then refused as invalid
                                                               // credentials.
                                                               const auto userID = r.ReadInt32();
                                                               const auto token = r.ReadString().value_or("");
                                                               const auto version = r.ReadString().value_or("");
                                                               Authenticate(userID, token, version);
                                                           },
                                                           "AuthenticatorScope", "Authenticate"});
}

void AuthenticatorScope::SetServerTime(const NetworkScopes::DateTime& serverTime) {
    auto w = CreateSignal(Ids::SetServerTime);
    w.Write(serverTime);
    SendSignal(w);
}

void AuthenticatorScope::AuthenticationTokenExpired() {
    auto w = CreateSignal(Ids::AuthenticationTokenExpired);
    SendSignal(w);
}

// Runs for the peer whose signal is being handled. Version and token are checked before the flag
// is set, so these refusals cost no back end call.
void AuthenticatorScope::Authenticate(std::int32_t userID, const std::string& accessToken, const std::string& appVersion) {
    auto peer = SenderPeer();
    if (peer->loginPending) return;  // one check at a time per connection
    // The clock goes out as a local value: the client reads it as a wall-clock reading.
    ReplyToPeer().SetServerTime(NetworkScopes::DateTime::LocalFromUtc(Core::UtcNow()));
    if (appVersion != acceptedAppVersion_) {
        kAuthenticatorScopeLog.Info("Refused client version '" + appVersion + "'.");
        peer->DisconnectWithMessage(static_cast<std::uint8_t>(DisconnectReason::IncompatibleVersion));
        return;
    }
    if (accessToken.empty()) {
        peer->DisconnectWithMessage(static_cast<std::uint8_t>(DisconnectReason::InvalidCredentials));
        return;
    }
    // Set before the work is queued, so that a second Authenticate arriving before the answer is
    // dropped.
    peer->loginPending = true;
    // A weak pointer lets the connection go away while the check is running; the completion then
    // finds nothing to lock and returns. The worker itself captures only copies and the shared
    // back end, never this scope or the peer.
    std::weak_ptr<MatchPeer> weak = peer;
    auto backend = backend_;
    runner_.Run<SessionInfo>([backend, userID, accessToken] { return backend->CheckSession(userID, accessToken); },
                             [this, weak, userID, accessToken](SessionInfo info) {
                                 auto p = weak.lock();
                                 if (!p || p->IsDestroyed()) return;
                                 // Cleared before the verdict is acted on, because after an
                                 // expired token the client may send Authenticate again on the
                                 // same connection.
                                 p->loginPending = false;
                                 Conclude(p, userID, accessToken, std::move(info));
                             });
}

void AuthenticatorScope::Conclude(const std::shared_ptr<MatchPeer>& peer, std::int32_t userID, const std::string& accessToken, SessionInfo info) {
    // A peer can still be alive and yet no longer be in this scope; acting on it then would
    // disturb whatever now holds it.
    const auto& members = peers();
    if (std::find(members.begin(), members.end(), peer) == members.end()) return;  // left meanwhile
    switch (info.state) {
        case TokenState::Unavailable:
            // Not the client's fault: it reconnects after its usual pause.
            peer->DisconnectWithMessage(static_cast<std::uint8_t>(DisconnectReason::ConnectionLost));
            return;
        case TokenState::Invalid:
            kAuthenticatorScopeLog.Info("Refused a login for user " + std::to_string(userID) + ": invalid credentials.");
            peer->DisconnectWithMessage(static_cast<std::uint8_t>(DisconnectReason::InvalidCredentials));
            return;
        case TokenState::Expired:
            // The first expired token raises the count from 0 to 1 and sends the notice, leaving
            // the connection open; the next raises it to 2 and disconnects. The count is not reset
            // here, even if other answers come between.
            if (++peer->expiredTokenNotices == 1) {
                SendToPeer(peer).AuthenticationTokenExpired();
            } else {
                peer->DisconnectWithMessage(static_cast<std::uint8_t>(DisconnectReason::AccessTokenExpired));
            }
            return;
        case TokenState::Valid: break;
    }
    // The scope holds the matchmaker weakly, so it may be gone by now; the client is then told the
    // connection was lost, not that its login was wrong.
    auto matchmaker = matchmaker_.lock();
    if (!matchmaker) {
        peer->DisconnectWithMessage(static_cast<std::uint8_t>(DisconnectReason::ConnectionLost));
        return;
    }
    // The order matters from here on: the session is filled in first, so the matchmaker receives a
    // complete peer; an older connection of the same user is dealt with next, then the peer
    // changes scope, and only then is the matchmaker told of the login.
    peer->userId = userID;
    peer->user = info.user;
    peer->accessToken = accessToken;
    peer->friends = std::move(info.friends);
    peer->relatedUsers = std::move(info.relatedUsers);
    matchmaker->TakeOverSessionOf(userID, peer);
    HandoverPeer(peer, matchmaker);
    matchmaker->OnLoggedIn(peer);
}

}  // namespace Peers::MatchServer
