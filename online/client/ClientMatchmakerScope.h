/*
 * Pairs two interfaces, one for signals that arrive and one for operations that are sent, and
 * joins them in one scope class. The scope itself implements the receiving side, while its nested
 * Sender implements the sending side; GetScopeSender hands that sender out. Screens use the public
 * fields for the current state and the events for changes. The match scope reaches the same state
 * through IClientMatchmakerLink, to set the venue and the action and to read venue settings.
 */
#pragma once
// The client half of the matchmaker scope (identifier 1), entered by the server after a successful
// login: matchmaking per venue, rejoin offers, server notices, invitations and friendly groups,
// presence and player-to-player events. The scope relays: every received signal updates the state
// it keeps first and then raises its event. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/contracts/ConfigContracts.h"
#include "core/Event.h"
#include "online/client/IGameClientServices.h"
#include "online/client/MatchmakingTypes.h"
#include "online/match/IClientMatchmakerLink.h"
#include "online/scopes/ClientScope.h"
#include "online/shared/GameUser.h"
#include "online/shared/PlayerStatusCollection.h"
#include "online/shared/TeamPreferenceUtility.h"

namespace Multiplayer::Client {

using Multiplayer::Shared::GameUser;
using Multiplayer::Shared::PlayerStatusCollection;
using Multiplayer::Shared::TeamPreference;

// What the server invokes on the client, in slot order.
class IClientMatchmakerScope {
public:
    virtual ~IClientMatchmakerScope() = default;
    virtual void OnMatchmakingResult(MatchmakingResult result) = 0;
    virtual void MatchFound(const std::string& joinCode) = 0;
    virtual void OnMatchInvite(const std::string& userName, std::int32_t inviterUserID, std::int32_t avatarID, std::int32_t level,
                               std::int32_t venueID, TeamPreference teamPreference) = 0;
    virtual void OnMatchInviteResult(std::int32_t userID, InviteResult inviteResult) = 0;
    virtual void OnMatchInviteDeclined(const std::string& invitedUser) = 0;
    virtual void PlayerJoinedGroup(const GameUser& user, TeamPreference teamPreference) = 0;
    virtual void PlayerLeftGroup(const GameUser& user) = 0;
    virtual void MatchRejoinAvailable(std::int32_t venueID) = 0;
    virtual void MatchRejoinFailed() = 0;
    virtual void OnlinePlayerCountReceived(std::int32_t count, std::uint16_t winStreakPlayerCount) = 0;
    virtual void OnPlayerStatuses(const PlayerStatusCollection& playerStatuses) = 0;
    virtual void VelmioEventReceived(RemotePlayerEvent ev, std::int32_t userID) = 0;
    virtual void OnVersionCachedModelChanged(const std::string& modelName) = 0;
    virtual void EnterMaintenanceMode() = 0;
    virtual void GameServerTerminating() = 0;
};

// The operations of the server's matchmaker scope, in slot order.
class IServerMatchmakerScope {
public:
    virtual ~IServerMatchmakerScope() = default;
    virtual void RejoinMatch() = 0;
    virtual void AbandonMatch() = 0;
    // Shares its signature with ClientMatchmakerScope::StartMatchmaking, but the Sender version
    // only sends: it neither remembers the venue nor raises OnMatchmakingRequestSent.
    virtual void StartMatchmaking(std::int32_t venueID) = 0;
    virtual void StopMatchmaking() = 0;
    virtual void JoinMatch(const std::string& joinCode) = 0;
    virtual void GetOnlinePlayerCount() = 0;
    virtual void GetPlayerStatuses(const std::vector<std::int32_t>& playerIDs) = 0;
    virtual void InvitePlayer(std::int32_t userID, std::int32_t venueID, TeamPreference teamPreference) = 0;
    virtual void UninvitePlayer(std::int32_t userID) = 0;
    virtual void AcceptMatchInvite(std::int32_t inviterUserId, TeamPreference teamPreference) = 0;
    virtual void RejectMatchInvite(std::int32_t inviterUserId) = 0;
    virtual void OnLeaveMatchGroup() = 0;
    virtual void PlayerProfileChanged() = 0;
    virtual void NotifyVelmioEvent(RemotePlayerEvent ev, std::int32_t targetUserID) = 0;
};

// IServerMatchmakerScope is only a template argument here, so the scope is not itself a sender.
// This keeps its own StartMatchmaking and StopMatchmaking, which also change state, apart from the
// bare signals of the same name.
class ClientMatchmakerScope : public NetworkScopes::ClientScope<IServerMatchmakerScope>,
                              public IClientMatchmakerScope,
                              public IClientMatchmakerLink {
public:
    // None means that no action is set. AutoRejoinMatch makes HandleMatchRejoinAvailable accept an
    // offer without raising OnMatchRejoinAvailable; the other two values let the offer be
    // announced.
    enum class ScopeAction : std::int32_t { None = 0, ShowMainMenuScene = 1, AutoRejoinMatch = 2 };

    // The sender's name, user id, avatar id and level, the venue and the side offered.
    using MatchInviteDelegate = Core::Event<const std::string& /*userName*/, std::int32_t /*userID*/, std::int32_t /*avatarID*/,
                                            std::int32_t /*exp*/, std::int32_t /*venueID*/, TeamPreference /*teamPreference*/>;

    // The reference is kept, so `api` must outlive the scope.
    explicit ClientMatchmakerScope(IGameClientAPI& api);

    // Starts as ShowMainMenuScene, so the first rejoin offer is announced unless
    // MarkAutoRejoinMatch was called before it.
    ScopeAction EnterScopeSceneAction = ScopeAction::ShowMainMenuScene;
    // Empty until a venue is chosen here or by the match scope; while empty, StartRematchmaking
    // does nothing. Leaving the scope does not clear it, so the last venue can be asked for again
    // after the next entry.
    std::optional<std::int32_t> LastMatchmakingVenueID;
    // Follows the server's results, not the requests: sending StartMatchmaking does not set it.
    bool isMatchmaking = false;
    bool isGameServerTerminating = false;
    std::int32_t OnlinePlayerCount = 0;
    std::uint16_t WinStreakPlayerCount = 0;
    // Replaced whole by the next signal; statuses from different signals are not merged.
    PlayerStatusCollection lastPlayerStatusesReceived;

    // Raised only when a request goes out through StartRematchmaking, not when
    // SendToServer().StartMatchmaking is used directly.
    Core::Event<> OnMatchmakingRequestSent;
    Core::Event<MatchmakingResult> OnMatchmakingResultReceived;
    Core::Event<const std::string&> OnMatchFound;
    MatchInviteDelegate OnMatchInviteReceived;
    Core::Event<std::int32_t, InviteResult> OnMatchInviteResultReceived;
    Core::Event<const std::string&> OnMatchInviteDeclinedReceived;
    Core::Event<const GameUser&, TeamPreference> OnPlayerJoinedGroup;
    Core::Event<const GameUser&> OnPlayerLeftGroup;
    Core::Event<std::int32_t, std::uint16_t> OnOnlinePlayerCountReceived;
    // The reference is to lastPlayerStatusesReceived, which the next signal overwrites; a listener
    // that needs this set later should copy it.
    Core::Event<const PlayerStatusCollection&> OnPlayerStatusesReceived;
    Core::Event<RemotePlayerEvent> OnVelmioEventReceived;
    Core::Event<> OnMatchRejoinFailed;
    // Raised only after the venue was found by id, so listeners get its full record.
    Core::Event<const API::Contracts::Venue&> OnMatchRejoinAvailable;
    Core::Event<> OnMaintenanceModeEntered;
    Core::Event<> OnGameServerTerminating;

    // Remembers the venue, then asks the server when the scope is active.
    void StartMatchmaking(std::int32_t venueID);
    void StartRematchmaking();
    // Sends even when no search is known to be running; there is no check of isMatchmaking or
    // IsActive.
    void StopMatchmaking();
    // Sends a bare signal with no profile data, and does not check first whether the scope is
    // active.
    void NotifyAvatarChanged() { SendToServer().PlayerProfileChanged(); }
    // From the held venue list only: never a request.
    std::optional<API::Contracts::Venue> TryGetCachedVenue(std::int32_t venueId) const;

    // IClientMatchmakerLink: what the match scope writes and reads.
    bool TryGetCachedVenueSettingsJson(int venueId, std::string& venueSettingsJson) const override;
    // Stores the venue and sends nothing; it matters at the next StartRematchmaking.
    void SetLastMatchmakingVenueID(int venueId) override { LastMatchmakingVenueID = venueId; }
    void MarkAutoRejoinMatch() override { EnterScopeSceneAction = ScopeAction::AutoRejoinMatch; }
    void ClearEnterScopeSceneAction() override { EnterScopeSceneAction = ScopeAction::None; }

    // IClientMatchmakerScope
    void OnMatchmakingResult(MatchmakingResult result) override;
    void MatchFound(const std::string& joinCode) override;
    void OnMatchInvite(const std::string& userName, std::int32_t inviterUserID, std::int32_t avatarID, std::int32_t level,
                       std::int32_t venueID, TeamPreference teamPreference) override;
    void OnMatchInviteResult(std::int32_t userID, InviteResult inviteResult) override;
    void OnMatchInviteDeclined(const std::string& invitedUser) override;
    void PlayerJoinedGroup(const GameUser& user, TeamPreference teamPreference) override;
    void PlayerLeftGroup(const GameUser& user) override;
    void MatchRejoinAvailable(std::int32_t venueID) override;
    void MatchRejoinFailed() override;
    void OnlinePlayerCountReceived(std::int32_t count, std::uint16_t winStreakPlayerCount) override;
    void OnPlayerStatuses(const PlayerStatusCollection& playerStatuses) override;
    void VelmioEventReceived(RemotePlayerEvent ev, std::int32_t userID) override;
    void OnVersionCachedModelChanged(const std::string& modelName) override;
    void EnterMaintenanceMode() override;
    void GameServerTerminating() override;

    // The routine a rejoin offer starts.
    Core::Task<void> HandleMatchRejoinAvailable(std::int32_t venueID);

protected:
    // Only writes signals: SendToServer().StartMatchmaking(v) asks again without touching the state.
    IServerMatchmakerScope& GetScopeSender() override { return sender_; }
    void RegisterIncomingSignalInvocations(NetworkScopes::SignalInvocationMap& map) override;
    void OnEnterScope() override;
    void OnExitScope() override;

private:
    // Keeps no state but the reference to its scope, whose CreateSignal and SendSignal it uses. A
    // nested class has its owner's access rights, protected base members included.
    class Sender final : public IServerMatchmakerScope {
    public:
        explicit Sender(ClientMatchmakerScope& scope) : scope_(scope) {}
        void RejoinMatch() override;
        void AbandonMatch() override;
        void StartMatchmaking(std::int32_t venueID) override;
        void StopMatchmaking() override;
        void JoinMatch(const std::string& joinCode) override;
        void GetOnlinePlayerCount() override;
        void GetPlayerStatuses(const std::vector<std::int32_t>& playerIDs) override;
        void InvitePlayer(std::int32_t userID, std::int32_t venueID, TeamPreference teamPreference) override;
        void UninvitePlayer(std::int32_t userID) override;
        void AcceptMatchInvite(std::int32_t inviterUserId, TeamPreference teamPreference) override;
        void RejectMatchInvite(std::int32_t inviterUserId) override;
        void OnLeaveMatchGroup() override;
        void PlayerProfileChanged() override;
        void NotifyVelmioEvent(RemotePlayerEvent ev, std::int32_t targetUserID) override;

    private:
        // For operations without arguments: the id is all that is given.
        void Plain(std::int32_t signalId);
        // For operations whose one argument is an integer, here a venue id or a user id.
        void WithInt(std::int32_t signalId, std::int32_t value);
        ClientMatchmakerScope& scope_;
    };

    IGameClientAPI& api_;
    // Binds to the scope under construction; the constructor of Sender only stores the reference,
    // so nothing is used before it is ready.
    Sender sender_{*this};
};

std::string ToString(ClientMatchmakerScope::ScopeAction action);

}  // namespace Multiplayer::Client
