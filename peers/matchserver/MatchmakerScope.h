#pragma once
// The server's matchmaker scope (identifier 1). Every request acts for the peer's own logged-in
// user: matchmaking queues per venue (a ranked table takes up to four waiting players and fills the
// empty seats with computer players once the oldest has waited long enough; a friendly table is one
// group and computers), rejoin offers for unfinished matches, friendly groups built from
// invitations that exist, and presence and player events between friends.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "online/client/ClientMatchmakerScope.h"
#include "online/server/ServerScope.h"
#include "peers/matchserver/IBackendDirectory.h"
#include "peers/matchserver/IMatchFactory.h"
#include "peers/matchserver/MatchPeer.h"
#include "peers/matchserver/OffThreadRunner.h"

namespace Peers::MatchServer {

using Multiplayer::Client::InviteResult;
using Multiplayer::Client::MatchmakingResult;
using Multiplayer::Client::RemotePlayerEvent;
using Multiplayer::Shared::TeamPreference;

struct MatchmakerOptions {
    std::vector<API::Contracts::Venue> venues;
    // How long the oldest waiting player of a ranked venue waits before computers fill the table.
    double fillAfterSeconds = 5.0;
    std::vector<std::string> computerNames = {"Salem", "Noura", "Fahad"};
    std::vector<std::int32_t> computerAvatarIds = {1, 2, 3};
};

class MatchmakerScope final : public NetworkScopes::ServerScope<MatchPeer, Multiplayer::Client::IClientMatchmakerScope>,
                              public Multiplayer::Client::IClientMatchmakerScope,
                              public IMatchHost {
public:
    using PeerPtr = std::shared_ptr<MatchPeer>;
    using Clock = std::chrono::steady_clock;

    MatchmakerScope(MatchmakerOptions options, std::shared_ptr<IMatchFactory> factory, std::shared_ptr<IBackendDirectory> backend,
                    OffThreadRunner& runner);

    // From the authenticator, for an accepted login.
    void TakeOverSessionOf(std::int32_t userId, const PeerPtr& newPeer);
    void OnLoggedIn(const PeerPtr& peer);
    // Forms the tables that are due (the server thread calls it every pass).
    void ProcessQueues(Clock::time_point now);

    // Notices to every peer in the scope.
    void EnterMaintenance();
    void AnnounceTermination();
    void AnnounceVersionCachedModelChanged(const std::string& modelName);

    // IMatchHost
    void OnPlayerLeftMatch(std::int32_t matchId, std::int32_t userId) override;
    void OnMatchEnded(std::int32_t matchId) override;
    void OnMatchResult(const MatchResultReport& report) override;
    void OnMatchProgress(const MatchProgressReport& report, std::function<void(std::vector<MissionAdvance>)> counted) override;

    // State, for tests and the process's log.
    std::size_t SessionCount() const { return sessions_.size(); }
    std::size_t QueuedPlayers(std::int32_t venueId) const;
    bool HasUnfinishedMatch(std::int32_t userId) const { return activeMatches_.count(userId) != 0; }
    // Drops the matches still running (the server stops): their scopes leave the transport now,
    // while it is still there.
    void EndMatches() { std::map<std::int32_t, ActiveMatch>().swap(activeMatches_); }
    bool InMaintenance() const { return maintenance_; }

    // IClientMatchmakerScope: the send stubs to the current target.
    void OnMatchmakingResult(MatchmakingResult result) override;
    void MatchFound(const std::string& joinCode) override;
    void OnMatchInvite(const std::string& userName, std::int32_t inviterUserID, std::int32_t avatarID, std::int32_t level,
                       std::int32_t venueID, TeamPreference teamPreference) override;
    void OnMatchInviteResult(std::int32_t userID, InviteResult inviteResult) override;
    void OnMatchInviteDeclined(const std::string& invitedUser) override;
    void PlayerJoinedGroup(const Multiplayer::Shared::GameUser& user, TeamPreference teamPreference) override;
    void PlayerLeftGroup(const Multiplayer::Shared::GameUser& user) override;
    void MatchRejoinAvailable(std::int32_t venueID) override;
    void MatchRejoinFailed() override;
    void OnlinePlayerCountReceived(std::int32_t count, std::uint16_t winStreakPlayerCount) override;
    void OnPlayerStatuses(const Multiplayer::Shared::PlayerStatusCollection& playerStatuses) override;
    void VelmioEventReceived(RemotePlayerEvent ev, std::int32_t userID) override;
    void OnVersionCachedModelChanged(const std::string& modelName) override;
    void EnterMaintenanceMode() override;
    void GameServerTerminating() override;

protected:
    IClientMatchmakerScope& GetScopeSender() override { return *this; }
    void RegisterIncomingSignalInvocations(NetworkScopes::ISignalInvocationRegistrar& registrar) override;
    void OnPeerExited(const PeerPtr& peer) override;

private:
    struct Member {
        PeerPtr peer;
        TeamPreference team = TeamPreference::None;
    };
    struct Group {
        std::int32_t leader = 0;
        std::int32_t venueId = 0;
        std::vector<Member> members;  // the leader first
    };
    struct Invitation {
        std::int32_t inviter = 0;
        std::int32_t invitee = 0;
        std::int32_t venueId = 0;
        TeamPreference team = TeamPreference::None;
    };
    struct QueueEntry {
        std::vector<Member> members;
        Clock::time_point since;
    };
    struct ActiveMatch {
        std::shared_ptr<IServerMatch> match;
        std::int32_t venueId = 0;
    };

    // Received operations; the sender is always SenderPeer().
    void StartMatchmaking(std::int32_t venueID);
    // Success with who would queue, or why the sender cannot start matchmaking there.
    MatchmakingResult CheckStart(const PeerPtr& sender, std::int32_t venueID, std::vector<Member>& members);
    void CheckEntries(const PeerPtr& sender, std::int32_t venueID, const std::vector<Member>& members);
    void FinishStart(const PeerPtr& sender, std::int32_t venueID, EntryState entry, const std::set<std::int32_t>& checked);
    void StopMatchmaking();
    void JoinMatch(const std::string& joinCode);
    void RejoinMatch();
    void AbandonMatch();
    void GetOnlinePlayerCount();
    void GetPlayerStatuses(const std::vector<std::int32_t>& ids);
    void InvitePlayer(std::int32_t userID, std::int32_t venueID, TeamPreference team);
    void UninvitePlayer(std::int32_t userID);
    void AcceptMatchInvite(std::int32_t inviterUserId, TeamPreference team);
    void RejectMatchInvite(std::int32_t inviterUserId);
    void OnLeaveMatchGroup();
    void PlayerProfileChanged();
    void NotifyVelmioEvent(RemotePlayerEvent ev, std::int32_t targetUserID);

    const API::Contracts::Venue* FindVenue(std::int32_t venueId) const;
    PeerPtr SessionOf(std::int32_t userId) const;
    std::int32_t UserOf(const PeerPtr& peer) const { return peer->userId.value_or(0); }
    Multiplayer::Shared::PlayerOnlineStatus StatusOf(std::int32_t userId) const;
    Group* GroupOf(std::int32_t userId);
    std::vector<PeerPtr> PeersOf(const Group& group) const;
    bool IsQueued(std::int32_t userId) const;
    std::vector<Member> RemoveFromQueues(std::int32_t userId);
    void LeaveGroup(std::int32_t userId);
    void DropInvitationsOf(std::int32_t userId);
    bool EraseInvitation(std::int32_t inviter, std::int32_t invitee);
    static int CountTeam(const std::vector<Member>& members, TeamPreference team);
    void FormMatch(const API::Contracts::Venue& venue, std::vector<Member> humans);
    void RefreshSession(const PeerPtr& peer, std::function<void()> then = {});

    MatchmakerOptions options_;
    std::shared_ptr<IMatchFactory> factory_;
    std::shared_ptr<IBackendDirectory> backend_;
    OffThreadRunner& runner_;
    std::map<std::int32_t, PeerPtr> sessions_;  // logged-in users in this scope
    std::map<std::int32_t, std::deque<QueueEntry>> queues_;
    std::vector<Group> groups_;
    std::vector<Invitation> invitations_;
    std::map<std::int32_t, ActiveMatch> activeMatches_;  // by user id
    std::int32_t nextMatchId_ = 0;
    bool maintenance_ = false;
};

}  // namespace Peers::MatchServer
