/*
 * Decodes the matchmaker signals into typed calls, keeps the few values that may be asked for
 * later, and raises events. Incoming data runs from a reader lambda in
 * RegisterIncomingSignalInvocations to the method of the same name and from there to an event,
 * except that a model change goes to api_ and a rejoin offer may be answered with a signal.
 * Outgoing calls run through Sender, which builds and sends one signal without touching the
 * scope's state. EnterScopeSceneAction links the two directions: it decides whether a rejoin offer
 * is accepted at once or announced.
 */
#include "online/client/ClientMatchmakerScope.h"

#include "online/shared/SignalIds.h"

namespace Multiplayer::Client {

namespace Ids = Multiplayer::Shared::SignalIds;
using NetworkScopes::SignalReader;

// A value outside the enum, for example 7 obtained by a cast, falls past the switch and comes back
// as "7".
std::string ToString(ClientMatchmakerScope::ScopeAction action) {
    switch (action) {
        case ClientMatchmakerScope::ScopeAction::None: return "None";
        case ClientMatchmakerScope::ScopeAction::ShowMainMenuScene: return "ShowMainMenuScene";
        case ClientMatchmakerScope::ScopeAction::AutoRejoinMatch: return "AutoRejoinMatch";
    }
    return std::to_string(static_cast<int>(action));
}

ClientMatchmakerScope::ClientMatchmakerScope(IGameClientAPI& api) : ClientScope("ClientMatchmakerScope"), api_(api) {}

// ---- operations for the screens

void ClientMatchmakerScope::StartMatchmaking(std::int32_t venueID) {
    // The venue is stored even when the scope is inactive and nothing is sent, so a later
    // StartRematchmaking can use it.
    LastMatchmakingVenueID = venueID;
    StartRematchmaking();
}

void ClientMatchmakerScope::StartRematchmaking() {
    // Without an active scope or a remembered venue this does nothing: no event, no signal. The
    // check also guards the dereference of the optional below.
    if (!IsActive() || !LastMatchmakingVenueID) return;
    // Listeners hear of the request before it goes out, so they have run before the server can
    // answer it.
    OnMatchmakingRequestSent.Raise();
    sender_.StartMatchmaking(*LastMatchmakingVenueID);
}

void ClientMatchmakerScope::StopMatchmaking() {
    // Stopping replaces a pending AutoRejoinMatch, so a rejoin offer that comes later is announced
    // instead of accepted. isMatchmaking is left as it is; it changes with the next result or the
    // next entry.
    EnterScopeSceneAction = ScopeAction::ShowMainMenuScene;
    sender_.StopMatchmaking();
}

// Returns a copy of the first venue with the id. An absent list and an unknown id both give
// nullopt, so the caller cannot tell them apart.
std::optional<API::Contracts::Venue> ClientMatchmakerScope::TryGetCachedVenue(std::int32_t venueId) const {
    const auto venues = api_.CachedVenues();
    if (!venues) return std::nullopt;
    for (const auto& venue : *venues)
        if (venue.id == venueId) return venue;
    return std::nullopt;
}

bool ClientMatchmakerScope::TryGetCachedVenueSettingsJson(int venueId, std::string& venueSettingsJson) const {
    const auto venue = TryGetCachedVenue(venueId);
    // On failure the output string keeps its earlier content. A venue without settings is still a
    // success and gives an empty string, so true does not mean there is JSON to parse.
    if (!venue) return false;
    venueSettingsJson = venue->venueSettingsJson.value_or("");
    return true;
}

// ---- life cycle

void ClientMatchmakerScope::OnEnterScope() {
    ClientScope::OnEnterScope();
    // These flags describe one stay in the scope, so a search or shutdown notice from an earlier
    // stay must not carry over. The player counts and last statuses are kept until new ones
    // arrive.
    isMatchmaking = false;
    isGameServerTerminating = false;
}

void ClientMatchmakerScope::OnExitScope() {
    ClientScope::OnExitScope();
    // None lasts only until the scope is left. AutoRejoinMatch is not replaced here, so it is
    // still set when the scope is entered again and an offer arrives.
    if (EnterScopeSceneAction == ScopeAction::None) EnterScopeSceneAction = ScopeAction::ShowMainMenuScene;
}

// ---- received signals

void ClientMatchmakerScope::RegisterIncomingSignalInvocations(NetworkScopes::SignalInvocationMap& map) {
    // The reads in these lambdas must follow the sender's write order and widths: the result is
    // one byte here, while the other enums cast below are read as 32-bit integers.
    map.Register(Ids::OnMatchmakingResult, "OnMatchmakingResult",
                 [this](SignalReader& r) { OnMatchmakingResult(static_cast<MatchmakingResult>(r.ReadByte())); });
    // A missing string becomes an empty one, so handlers may get an empty join code.
    map.Register(Ids::MatchFound, "MatchFound", [this](SignalReader& r) { MatchFound(r.ReadString().value_or("")); });
    map.Register(Ids::OnMatchInvite, "OnMatchInvite", [this](SignalReader& r) {
        // Named locals fix the order of the reads. As arguments of one call they could be
        // evaluated in a different order, and level and venue, for instance, could be swapped.
        const auto userName = r.ReadString().value_or("");
        const auto inviter = r.ReadInt32();
        const auto avatar = r.ReadInt32();
        const auto level = r.ReadInt32();
        const auto venue = r.ReadInt32();
        const auto team = static_cast<TeamPreference>(r.ReadInt32());
        OnMatchInvite(userName, inviter, avatar, level, venue, team);
    });
    map.Register(Ids::OnMatchInviteResult, "OnMatchInviteResult", [this](SignalReader& r) {
        const auto user = r.ReadInt32();
        const auto result = static_cast<InviteResult>(r.ReadInt32());
        OnMatchInviteResult(user, result);
    });
    map.Register(Ids::OnMatchInviteDeclined, "OnMatchInviteDeclined",
                 [this](SignalReader& r) { OnMatchInviteDeclined(r.ReadString().value_or("")); });
    map.Register(Ids::PlayerJoinedGroup, "PlayerJoinedGroup", [this](SignalReader& r) {
        const auto user = Multiplayer::Shared::DeserializeGameUser(r);
        const auto team = static_cast<TeamPreference>(r.ReadInt32());
        PlayerJoinedGroup(user, team);
    });
    map.Register(Ids::PlayerLeftGroup, "PlayerLeftGroup",
                 [this](SignalReader& r) { PlayerLeftGroup(Multiplayer::Shared::DeserializeGameUser(r)); });
    map.Register(Ids::MatchRejoinAvailable, "MatchRejoinAvailable", [this](SignalReader& r) { MatchRejoinAvailable(r.ReadInt32()); });
    map.Register(Ids::MatchRejoinFailed, "MatchRejoinFailed", [this](SignalReader&) { MatchRejoinFailed(); });
    map.Register(Ids::OnlinePlayerCountReceived, "OnlinePlayerCountReceived", [this](SignalReader& r) {
        const auto count = r.ReadInt32();
        const auto winStreak = r.ReadUInt16();
        OnlinePlayerCountReceived(count, winStreak);
    });
    map.Register(Ids::OnPlayerStatuses, "OnPlayerStatuses",
                 [this](SignalReader& r) { OnPlayerStatuses(Multiplayer::Shared::DeserializePlayerStatusCollection(r)); });
    map.Register(Ids::VelmioEventReceived, "VelmioEventReceived", [this](SignalReader& r) {
        const auto ev = static_cast<RemotePlayerEvent>(r.ReadInt32());
        const auto user = r.ReadInt32();
        VelmioEventReceived(ev, user);
    });
    map.Register(Ids::OnVersionCachedModelChanged, "OnVersionCachedModelChanged",
                 [this](SignalReader& r) { OnVersionCachedModelChanged(r.ReadString().value_or("")); });
    map.Register(Ids::EnterMaintenanceMode, "EnterMaintenanceMode", [this](SignalReader&) { EnterMaintenanceMode(); });
    map.Register(Ids::GameServerTerminating, "GameServerTerminating", [this](SignalReader&) { GameServerTerminating(); });
}

void ClientMatchmakerScope::OnMatchmakingResult(MatchmakingResult result) {
    // Results 0 and 1 count as still searching, 2 and above as not. The flag is set before the
    // event so a listener sees the new state; a new result value has to be placed with this limit
    // in mind.
    isMatchmaking = static_cast<std::uint8_t>(result) < 2;
    OnMatchmakingResultReceived.Raise(result);
}

void ClientMatchmakerScope::MatchFound(const std::string& joinCode) { OnMatchFound.Raise(joinCode); }

void ClientMatchmakerScope::OnMatchInvite(const std::string& userName, std::int32_t inviterUserID, std::int32_t avatarID,
                                          std::int32_t level, std::int32_t venueID, TeamPreference teamPreference) {
    OnMatchInviteReceived.Raise(userName, inviterUserID, avatarID, level, venueID, teamPreference);
}

void ClientMatchmakerScope::OnMatchInviteResult(std::int32_t userID, InviteResult inviteResult) {
    OnMatchInviteResultReceived.Raise(userID, inviteResult);
}

void ClientMatchmakerScope::OnMatchInviteDeclined(const std::string& invitedUser) { OnMatchInviteDeclinedReceived.Raise(invitedUser); }

void ClientMatchmakerScope::PlayerJoinedGroup(const GameUser& user, TeamPreference teamPreference) {
    OnPlayerJoinedGroup.Raise(user, teamPreference);
}

void ClientMatchmakerScope::PlayerLeftGroup(const GameUser& user) { OnPlayerLeftGroup.Raise(user); }

void ClientMatchmakerScope::MatchRejoinAvailable(std::int32_t venueID) {
    Core::FireAndForget(HandleMatchRejoinAvailable(venueID), "ClientMatchmakerScope.MatchRejoinAvailable");
}

Core::Task<void> ClientMatchmakerScope::HandleMatchRejoinAvailable(std::int32_t venueID) {
    // Marked for automatic rejoin: the offer is accepted at once, with no event and without
    // loading venues. The mark is not cleared here.
    if (EnterScopeSceneAction == ScopeAction::AutoRejoinMatch) {
        sender_.RejoinMatch();
        co_return;
    }
    const auto venues = co_await api_.FetchVenues();
    if (!venues) co_return;
    // The event needs the whole venue, not just its id. When the list is missing or has no such
    // id, the offer passes without an event.
    for (const auto& venue : *venues) {
        if (venue.id == venueID) {
            OnMatchRejoinAvailable.Raise(venue);
            co_return;
        }
    }
}

void ClientMatchmakerScope::MatchRejoinFailed() { OnMatchRejoinFailed.Raise(); }

void ClientMatchmakerScope::OnlinePlayerCountReceived(std::int32_t count, std::uint16_t winStreakPlayerCount) {
    OnlinePlayerCount = count;
    WinStreakPlayerCount = winStreakPlayerCount;
    OnOnlinePlayerCountReceived.Raise(count, winStreakPlayerCount);
}

void ClientMatchmakerScope::OnPlayerStatuses(const PlayerStatusCollection& playerStatuses) {
    lastPlayerStatusesReceived = playerStatuses;
    OnPlayerStatusesReceived.Raise(lastPlayerStatusesReceived);
}

void ClientMatchmakerScope::VelmioEventReceived(RemotePlayerEvent ev, std::int32_t userID) {
    (void)userID;  // the sender is read and not passed on
    OnVelmioEventReceived.Raise(ev);
}

void ClientMatchmakerScope::OnVersionCachedModelChanged(const std::string& modelName) { api_.ReloadVersionCachedObjectByName(modelName); }

void ClientMatchmakerScope::EnterMaintenanceMode() { OnMaintenanceModeEntered.Raise(); }

void ClientMatchmakerScope::GameServerTerminating() {
    isGameServerTerminating = true;
    OnGameServerTerminating.Raise();
}

// ---- the sender: one signal per operation on the scope's channel

void ClientMatchmakerScope::Sender::Plain(std::int32_t signalId) {
    auto w = scope_.CreateSignal(signalId);
    scope_.SendSignal(w);
}

void ClientMatchmakerScope::Sender::WithInt(std::int32_t signalId, std::int32_t value) {
    auto w = scope_.CreateSignal(signalId);
    w.Write(value);
    scope_.SendSignal(w);
}

void ClientMatchmakerScope::Sender::RejoinMatch() { Plain(Ids::RejoinMatch); }
void ClientMatchmakerScope::Sender::AbandonMatch() { Plain(Ids::AbandonMatch); }
void ClientMatchmakerScope::Sender::StartMatchmaking(std::int32_t venueID) { WithInt(Ids::StartMatchmaking, venueID); }
void ClientMatchmakerScope::Sender::StopMatchmaking() { Plain(Ids::StopMatchmaking); }
void ClientMatchmakerScope::Sender::JoinMatch(const std::string& joinCode) {
    auto w = scope_.CreateSignal(Ids::JoinMatch);
    w.Write(joinCode);
    scope_.SendSignal(w);
}
void ClientMatchmakerScope::Sender::GetOnlinePlayerCount() { Plain(Ids::GetOnlinePlayerCount); }
void ClientMatchmakerScope::Sender::GetPlayerStatuses(const std::vector<std::int32_t>& playerIDs) {
    auto w = scope_.CreateSignal(Ids::GetPlayerStatuses);
    w.WriteArray(playerIDs);
    scope_.SendSignal(w);
}
void ClientMatchmakerScope::Sender::InvitePlayer(std::int32_t userID, std::int32_t venueID, TeamPreference teamPreference) {
    auto w = scope_.CreateSignal(Ids::InvitePlayer);
    w.Write(userID);
    w.Write(venueID);
    w.Write(teamPreference);
    scope_.SendSignal(w);
}
void ClientMatchmakerScope::Sender::UninvitePlayer(std::int32_t userID) { WithInt(Ids::UninvitePlayer, userID); }
void ClientMatchmakerScope::Sender::AcceptMatchInvite(std::int32_t inviterUserId, TeamPreference teamPreference) {
    auto w = scope_.CreateSignal(Ids::AcceptMatchInvite);
    w.Write(inviterUserId);
    w.Write(teamPreference);
    scope_.SendSignal(w);
}
void ClientMatchmakerScope::Sender::RejectMatchInvite(std::int32_t inviterUserId) { WithInt(Ids::RejectMatchInvite, inviterUserId); }
void ClientMatchmakerScope::Sender::OnLeaveMatchGroup() { Plain(Ids::OnLeaveMatchGroup); }
void ClientMatchmakerScope::Sender::PlayerProfileChanged() { Plain(Ids::PlayerProfileChanged); }
void ClientMatchmakerScope::Sender::NotifyVelmioEvent(RemotePlayerEvent ev, std::int32_t targetUserID) {
    auto w = scope_.CreateSignal(Ids::NotifyVelmioEvent);
    // The event comes first and the target second, the same order in which VelmioEventReceived is
    // read.
    w.Write(ev);
    w.Write(targetUserID);
    scope_.SendSignal(w);
}

}  // namespace Multiplayer::Client
