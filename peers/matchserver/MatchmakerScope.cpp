/*
 * Seats logged-in players at four-seat tables and keeps what leads up to that: sessions, friend
 * groups, invitations and one queue per venue. A start request passes CheckStart, then an
 * off-thread wallet check if there is a back end, then CheckStart again in FinishStart before it
 * is queued. ProcessQueues turns queue entries into tables, and FormMatch hands them to the
 * factory and records the players in activeMatches_ for rejoining and status. The handlers and
 * completions share this state without a lock, so they have to run on one thread. Login must go
 * through OnLoggedIn first, because signals from a peer without a user id are dropped.
 */
#include "peers/matchserver/MatchmakerScope.h"

#include <algorithm>

#include "core/Log.h"
#include "online/shared/SignalIds.h"

namespace Peers::MatchServer {

namespace Ids = Multiplayer::Shared::SignalIds;
using API::Contracts::Venue;
using API::Contracts::VenueRankStyle;
using Multiplayer::Shared::GameUser;
using Multiplayer::Shared::PlayerOnlineStatus;
using Multiplayer::Shared::PlayerStatusCollection;
using NetworkScopes::SignalReader;

namespace {
const Core::Logger kMatchmakerScopeLog("[MatchServer] ");
// Two teams of two fill the table. FormMatch relies on this layout when it gives a team its second
// seat at first + 2.
constexpr int SeatsPerTeam = 2;
constexpr int TableSize = 4;
}  // namespace

// Both pointers may be null. Without a back end, starts skip the wallet check and results are not
// reported; without a factory, a formed table ends in UnknownError for its players.
MatchmakerScope::MatchmakerScope(MatchmakerOptions options, std::shared_ptr<IMatchFactory> factory,
                                 std::shared_ptr<IBackendDirectory> backend, OffThreadRunner& runner)
    : ServerScope("MatchmakerScope"), options_(std::move(options)), factory_(std::move(factory)), backend_(std::move(backend)), runner_(runner) {}

// ---------------------------------------------------------------------------------------------------
// Registration: each handler reads its arguments, then acts for the sender.

void MatchmakerScope::RegisterIncomingSignalInvocations(NetworkScopes::ISignalInvocationRegistrar& registrar) {
    // Wraps a handler so that it runs just for a peer that has a user id. The handlers can
    // therefore take the sender and its id without checking again.
    auto reg = [&](std::int32_t id, const char* name, std::function<void(SignalReader&)> fn) {
        registrar.RegisterSignalInvocation(id, {[this, fn = std::move(fn)](SignalReader& r) {
                                                    // The check comes before fn reads its arguments, so
                                                    // a signal sent before login has no effect and gets
                                                    // no answer.
                                                    if (SenderPeer() && SenderPeer()->userId) fn(r);
                                                },
                                                "MatchmakerScope", name});
    };
    reg(Ids::StartMatchmaking, "StartMatchmaking", [this](SignalReader& r) { StartMatchmaking(r.ReadInt32()); });
    reg(Ids::StopMatchmaking, "StopMatchmaking", [this](SignalReader&) { StopMatchmaking(); });
    // An absent string becomes an empty join code.
    reg(Ids::JoinMatch, "JoinMatch", [this](SignalReader& r) { JoinMatch(r.ReadString().value_or("")); });
    reg(Ids::RejoinMatch, "RejoinMatch", [this](SignalReader&) { RejoinMatch(); });
    reg(Ids::AbandonMatch, "AbandonMatch", [this](SignalReader&) { AbandonMatch(); });
    reg(Ids::GetOnlinePlayerCount, "GetOnlinePlayerCount", [this](SignalReader&) { GetOnlinePlayerCount(); });
    reg(Ids::GetPlayerStatuses, "GetPlayerStatuses", [this](SignalReader& r) {
        GetPlayerStatuses(r.ReadArray<std::int32_t>([](SignalReader& s) { return s.ReadInt32(); }));
    });
    reg(Ids::InvitePlayer, "InvitePlayer", [this](SignalReader& r) {
        // The arguments are read in separate statements because C++ leaves the evaluation order of
        // call arguments open, and the reads must follow the order in which the sender wrote them.
        const auto user = r.ReadInt32();
        const auto venue = r.ReadInt32();
        // The range limit comes before the cast, so a number outside 0 to 2 does not become a
        // TeamPreference.
        const auto team = static_cast<TeamPreference>(r.ReadIntInRange(0, 2, "team preference"));
        InvitePlayer(user, venue, team);
    });
    reg(Ids::UninvitePlayer, "UninvitePlayer", [this](SignalReader& r) { UninvitePlayer(r.ReadInt32()); });
    reg(Ids::AcceptMatchInvite, "AcceptMatchInvite", [this](SignalReader& r) {
        const auto inviter = r.ReadInt32();
        const auto team = static_cast<TeamPreference>(r.ReadIntInRange(0, 2, "team preference"));
        AcceptMatchInvite(inviter, team);
    });
    reg(Ids::RejectMatchInvite, "RejectMatchInvite", [this](SignalReader& r) { RejectMatchInvite(r.ReadInt32()); });
    reg(Ids::OnLeaveMatchGroup, "OnLeaveMatchGroup", [this](SignalReader&) { OnLeaveMatchGroup(); });
    reg(Ids::PlayerProfileChanged, "PlayerProfileChanged", [this](SignalReader&) { PlayerProfileChanged(); });
    reg(Ids::NotifyVelmioEvent, "NotifyVelmioEvent", [this](SignalReader& r) {
        const auto ev = static_cast<RemotePlayerEvent>(r.ReadIntInRange(0, 2, "player event"));
        const auto target = r.ReadInt32();
        NotifyVelmioEvent(ev, target);
    });
}

// ---------------------------------------------------------------------------------------------------
// Sessions

void MatchmakerScope::TakeOverSessionOf(std::int32_t userId, const PeerPtr& newPeer) {
    auto old = SessionOf(userId);
    // A second login on the same connection is no takeover; without this test the peer would
    // disconnect itself.
    if (!old || old == newPeer) return;
    kMatchmakerScopeLog.Info("User " + std::to_string(userId) + " logged in from another connection.");
    // Leaving the scope (through the disconnect) clears the old connection's queue and group.
    old->DisconnectWithMessage(static_cast<std::uint8_t>(NetworkScopes::DisconnectReason::LoginFromAnotherDevice));
}

// Makes this peer the owner of the user's session, replacing an earlier one. OnPeerExited compares
// against this entry, so a late exit of the replaced connection leaves the new session alone.
void MatchmakerScope::OnLoggedIn(const PeerPtr& peer) {
    const auto user = UserOf(peer);
    sessions_[user] = peer;
    // A seat in a match outlives the connection, since OnPeerExited does not touch activeMatches_.
    // That is why a returning player can be offered the match again.
    auto it = activeMatches_.find(user);
    if (it != activeMatches_.end()) SendToPeer(peer).MatchRejoinAvailable(it->second.venueId);
}

// Cleans up what the user had open in the matchmaker, but keeps the seat in a running match. A
// peer that left before logging in has nothing to clean up.
void MatchmakerScope::OnPeerExited(const PeerPtr& peer) {
    if (!peer->userId) return;
    const auto user = *peer->userId;
    auto it = sessions_.find(user);
    if (it == sessions_.end() || it->second != peer) return;  // a newer connection owns the session
    RemoveFromQueues(user);
    LeaveGroup(user);
    DropInvitationsOf(user);
    // The session is erased last: DropInvitationsOf still looks it up for the name it sends to
    // inviters.
    sessions_.erase(it);
}

MatchmakerScope::PeerPtr MatchmakerScope::SessionOf(std::int32_t userId) const {
    auto it = sessions_.find(userId);
    return it == sessions_.end() ? nullptr : it->second;
}

// Reads the user's profile and lists again off the thread and stores them in the peer. `then` runs
// after an expired token too, but not if the peer is gone, has no user id, or there is no back
// end.
void MatchmakerScope::RefreshSession(const PeerPtr& peer, std::function<void()> then) {
    if (!peer->userId || !backend_) return;
    // A weak pointer keeps a pending check from holding a closed connection alive.
    std::weak_ptr<MatchPeer> weak = peer;
    auto backend = backend_;
    const auto user = *peer->userId;
    // Id and token are copied here, so the work on the other thread does not read the peer while
    // the server thread may change it.
    const auto token = peer->accessToken;
    runner_.Run<SessionInfo>([backend, user, token] { return backend->CheckSession(user, token); },
                             [weak, then = std::move(then)](SessionInfo info) {
                                 auto p = weak.lock();
                                 if (!p || p->IsDestroyed()) return;
                                 // An expired token leaves what is known; the next login reads it again.
                                 if (info.state == TokenState::Valid) {
                                     p->user = info.user;
                                     p->friends = std::move(info.friends);
                                     p->relatedUsers = std::move(info.relatedUsers);
                                 }
                                 if (then) then();
                             });
}

// The session is tested first, so a player who lost the connection in mid-match reads as Offline,
// although the seat is still in activeMatches_.
PlayerOnlineStatus MatchmakerScope::StatusOf(std::int32_t userId) const {
    if (!SessionOf(userId)) return PlayerOnlineStatus::Offline;
    return activeMatches_.count(userId) ? PlayerOnlineStatus::InGame : PlayerOnlineStatus::InMatchmaker;
}

// An inactive venue reads as missing. The result points into options_.venues and holds as long as
// that list is not changed.
const Venue* MatchmakerScope::FindVenue(std::int32_t venueId) const {
    for (const auto& v : options_.venues)
        if (v.id == venueId && v.active) return &v;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Matchmaking

std::size_t MatchmakerScope::QueuedPlayers(std::int32_t venueId) const {
    auto it = queues_.find(venueId);
    if (it == queues_.end()) return 0;
    std::size_t n = 0;
    // Counts players, not entries: a group of three and a single player give 4.
    for (const auto& e : it->second) n += e.members.size();
    return n;
}

// Looks through the members of the entries, so a group member counts as queued although the leader
// made the request.
bool MatchmakerScope::IsQueued(std::int32_t userId) const {
    for (const auto& [venue, queue] : queues_)
        for (const auto& e : queue)
            for (const auto& m : e.members)
                if (UserOf(m.peer) == userId) return true;
    return false;
}

// Takes out the whole entry that holds the user, group mates included, and returns its members so
// that the caller can tell them. The result is empty if the user was not queued. One entry is
// enough to look for, as CheckStart refuses players who are already queued.
std::vector<MatchmakerScope::Member> MatchmakerScope::RemoveFromQueues(std::int32_t userId) {
    for (auto& [venue, queue] : queues_) {
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            const bool mine = std::any_of(it->members.begin(), it->members.end(), [&](const Member& m) { return UserOf(m.peer) == userId; });
            if (!mine) continue;
            // The members are moved out before the erase destroys the entry, and the return
            // follows at once because the erase invalidates the iterators of both loops.
            auto members = std::move(it->members);
            queue.erase(it);
            return members;
        }
    }
    return {};
}

// Counts by wish alone and does not look at the peer, so InvitePlayer can pass placeholders with a
// null peer.
int MatchmakerScope::CountTeam(const std::vector<Member>& members, TeamPreference team) {
    return static_cast<int>(std::count_if(members.begin(), members.end(), [&](const Member& m) { return m.team == team; }));
}

// Decides whether the sender may start now and fills `members` with those who would play. It
// changes no queue or group, so it can run before and after the wallet check. `members` counts
// just on Success; a refusal may leave it partly filled.
MatchmakingResult MatchmakerScope::CheckStart(const PeerPtr& sender, std::int32_t venueID, std::vector<Member>& members) {
    const auto user = UserOf(sender);
    if (maintenance_) return MatchmakingResult::MaintenanceMode;
    if (activeMatches_.count(user)) return MatchmakingResult::AlreadyMatchmaking;  // seated in a match
    if (IsQueued(user)) return MatchmakingResult::AlreadyMatchmaking;
    const Venue* venue = FindVenue(venueID);
    if (!venue) return MatchmakingResult::VenueDoesNotExist;
    members.clear();
    if (Group* group = GroupOf(user)) {
        // Only the leader starts a group, and only for the group's venue.
        if (group->leader != user) return MatchmakingResult::UndefinedCommand;
        if (group->venueId != venueID) return MatchmakingResult::VenueValidationFailed;
        members = group->members;
    } else {
        // A player without a group has no side wish, and FormMatch gives a free seat.
        members.push_back({sender, TeamPreference::None});
    }
    // One member below the minimum stops the whole group: with a minimum of 10, levels 12 and 9
    // are refused.
    for (const auto& m : members)
        if (m.peer->user.level() < venue->minimumLevel) return MatchmakingResult::VenueValidationFailed;
    // The tests above covered the sender; this one covers the group mates, who may be seated or
    // queued on their own.
    for (const auto& m : members)
        if (activeMatches_.count(UserOf(m.peer)) || IsQueued(UserOf(m.peer))) return MatchmakingResult::AlreadyMatchmaking;
    return MatchmakingResult::Success;
}

// Answers a refusal at once; otherwise the answer comes from FinishStart, after the wallet check
// if there is a back end.
void MatchmakerScope::StartMatchmaking(std::int32_t venueID) {
    const auto sender = SenderPeer();
    if (sender->entryCheckPending) {
        // A start during a running check is just counted. FinishStart answers the counted ones
        // later, so a second check does not run beside the first.
        ++sender->startsDuringEntryCheck;
        return;
    }
    std::vector<Member> members;
    const auto result = CheckStart(sender, venueID, members);
    if (result != MatchmakingResult::Success) return SendToPeer(sender).OnMatchmakingResult(result);
    // With no back end there is no wallet to read, so the entry counts as affordable and the start
    // finishes in this call.
    if (!backend_) return FinishStart(sender, venueID, EntryState::Affordable, {});
    CheckEntries(sender, venueID, members);
}

// Sends the members' wallets to be checked off the thread and continues in FinishStart. The sender
// stays marked as pending until then.
void MatchmakerScope::CheckEntries(const PeerPtr& sender, std::int32_t venueID, const std::vector<Member>& members) {
    // The back end reads every player's session for the venue: each wallet must cover its entry.
    std::vector<std::pair<std::int32_t, std::string>> sessions;
    // The ids that this check covers. FinishStart compares them with the group as it is when the
    // answer arrives.
    std::set<std::int32_t> users;
    for (const auto& m : members) {
        sessions.emplace_back(UserOf(m.peer), m.peer->accessToken);
        users.insert(UserOf(m.peer));
    }
    sender->entryCheckPending = true;
    std::weak_ptr<MatchPeer> weak = sender;
    auto backend = backend_;
    runner_.Run<EntryState>(
        [backend, sessions, venueID] {
            // Stops at the first player who cannot enter, so one result stands for the whole
            // group.
            for (const auto& [user, token] : sessions)
                if (const auto entry = backend->CheckEntry(user, token, venueID); entry != EntryState::Affordable) return entry;
            return EntryState::Affordable;
        },
        [this, weak, venueID, users](EntryState entry) {
            auto p = weak.lock();
            if (!p || p->IsDestroyed()) return;
            FinishStart(p, venueID, entry, users);
        });
}

// Completes a start: queues the members or tells the sender why not, then answers the starts that
// came in during the check.
void MatchmakerScope::FinishStart(const PeerPtr& sender, std::int32_t venueID, EntryState entry, const std::set<std::int32_t>& checked) {
    // Cleared first, because CheckEntries sets it again if another round is needed. The counted
    // starts stay on the peer through that round.
    sender->entryCheckPending = false;
    std::vector<Member> members;
    // What changed while the back end answered is checked again; a group that changed meanwhile
    // has its entries read again.
    auto result = CheckStart(sender, venueID, members);
    // If players 5 and 8 were checked and 9 has joined since, 9 is not in `checked` and the
    // wallets are read again. If a member only left, no new check is needed.
    if (result == MatchmakingResult::Success && backend_ &&
        std::any_of(members.begin(), members.end(), [&](const Member& m) { return !checked.count(UserOf(m.peer)); }))
        return CheckEntries(sender, venueID, members);
    if (result == MatchmakingResult::Success && entry != EntryState::Affordable) {
        kMatchmakerScopeLog.Info("User " + std::to_string(UserOf(sender)) + " cannot enter venue " + std::to_string(venueID) + " (entry state " +
                    std::to_string(static_cast<int>(entry)) + ").");
        // An unreachable answer is reported as a connection problem; other refusals mean that the
        // venue's terms are not met.
        result = entry == EntryState::Unavailable ? MatchmakingResult::ConnectionError : MatchmakingResult::VenueValidationFailed;
    }
    if (result == MatchmakingResult::Success) {
        // The time stamp starts the wait that ProcessQueues measures before it fills a table with
        // computer players.
        queues_[venueID].push_back({members, Clock::now()});
        std::vector<PeerPtr> peers;
        for (const auto& m : members) peers.push_back(m.peer);
        SendToPeers(peers).OnMatchmakingResult(MatchmakingResult::Success);
    } else {
        SendToPeer(sender).OnMatchmakingResult(result);
    }
    // Gives each counted start its own answer. With two extra starts and a success, the sender
    // gets Success once and AlreadyMatchmaking twice; after a refusal the extra starts get the
    // same refusal.
    const auto repeated = result == MatchmakingResult::Success ? MatchmakingResult::AlreadyMatchmaking : result;
    for (; sender->startsDuringEntryCheck > 0; --sender->startsDuringEntryCheck) SendToPeer(sender).OnMatchmakingResult(repeated);
}

void MatchmakerScope::StopMatchmaking() {
    const auto sender = SenderPeer();
    const auto user = UserOf(sender);
    // A group member cannot stop the search; that is up to the leader, as with starting.
    if (Group* group = GroupOf(user); group && group->leader != user) {
        SendToPeer(sender).OnMatchmakingResult(MatchmakingResult::UndefinedCommand);
        return;
    }
    auto removed = RemoveFromQueues(user);
    // A sender who was not queued still gets Canceled, so the request does not go unanswered.
    if (removed.empty()) {
        SendToPeer(sender).OnMatchmakingResult(MatchmakingResult::Canceled);
        return;
    }
    // The whole entry left the queue, so the group mates are told as well.
    std::vector<PeerPtr> peers;
    for (const auto& m : removed) peers.push_back(m.peer);
    SendToPeers(peers).OnMatchmakingResult(MatchmakingResult::Canceled);
}

void MatchmakerScope::JoinMatch(const std::string& joinCode) {
    (void)joinCode;  // no match is open to join codes
    ReplyToPeer().OnMatchmakingResult(MatchmakingResult::MatchDoesNotExist);
}

// Forms as many tables as the queues allow at time `now`. In a ranked queue a table is made when
// it is full or when its first entry has waited long enough; a friendly entry is played at once.
void MatchmakerScope::ProcessQueues(Clock::time_point now) {
    // The option is a fraction of seconds, so 2.5 becomes 2500 ms in the clock's own ticks. The
    // cast is needed because chrono does not turn a floating duration into a whole one by itself.
    const auto fillAfter = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.fillAfterSeconds));
    for (auto& [venueId, queue] : queues_) {
        const Venue* venue = FindVenue(venueId);
        // The queue of a venue that is no longer offered is left as it stands.
        if (!venue) continue;
        const bool friendly = venue->rankStyle == VenueRankStyle::Friendly;
        while (!queue.empty()) {
            // Gather entries front to back while their players fit the table and its two teams.
            std::vector<Member> table;
            std::size_t taken = 0;
            for (const auto& entry : queue) {
                // Friendly entries are not mixed: the group gets a table of its own and computer
                // players take the rest.
                if (friendly && taken == 1) break;
                // The entry is tried on a copy, so a group that does not fit leaves the table as
                // it was and is not split.
                std::vector<Member> trial = table;
                trial.insert(trial.end(), entry.members.begin(), entry.members.end());
                if (trial.size() > TableSize || CountTeam(trial, TeamPreference::Team1) > SeatsPerTeam ||
                    CountTeam(trial, TeamPreference::Team2) > SeatsPerTeam) {
                    if (taken == 0) taken = 1, table = entry.members;  // an oversized entry still plays alone
                    // Gathering stops at the first entry that does not fit, which keeps the order
                    // of arrival. With entries of 2, 1, 2 and 1 players, the table stays at 3,
                    // since 3 + 2 is over 4, and the last single player is not pulled forward.
                    break;
                }
                table = std::move(trial);
                ++taken;
            }
            const bool full = table.size() >= TableSize;
            // The front entry has waited longest, so its time decides for the table.
            const bool due = friendly || now - queue.front().since >= fillAfter;
            if (!full && !due) break;
            // The entries leave the queue before the match is made. The loop therefore moves on
            // even if FormMatch fails, and its players have to start again.
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(taken));
            FormMatch(*venue, std::move(table));
        }
    }
}

// Seats the players, fills the gaps with computer players and asks the factory for the match.
// Players are entered in activeMatches_ just when a match came back; otherwise they get
// UnknownError.
void MatchmakerScope::FormMatch(const Venue& venue, std::vector<Member> humans) {
    MatchRequest request;
    request.matchId = ++nextMatchId_;
    request.venue = venue;
    request.server = server();
    // Team 1 sits at 0 and 2, team 2 at 1 and 3; players without a wish take the free seats in order.
    std::array<bool, TableSize> used{};
    auto place = [&](const Member& m, int seat) {
        used[static_cast<std::size_t>(seat)] = true;
        auto& s = request.seats[static_cast<std::size_t>(seat)];
        s.peer = m.peer;
        s.user = m.peer->user;
        s.isComputer = false;
    };
    std::vector<const Member*> unplaced;
    for (const auto& m : humans) {
        // Players with a wish are seated first. For A without a wish and B and C for team 2, B
        // gets seat 1, C gets seat 3, A then takes 0, and seat 2 goes to a computer player.
        const int first = m.team == TeamPreference::Team1 ? 0 : m.team == TeamPreference::Team2 ? 1 : -1;
        if (first >= 0 && !used[static_cast<std::size_t>(first)]) place(m, first);
        else if (first >= 0 && !used[static_cast<std::size_t>(first + 2)]) place(m, first + 2);
        else unplaced.push_back(&m);
    }
    for (const Member* m : unplaced)
        for (int seat = 0; seat < TableSize; ++seat)
            if (!used[static_cast<std::size_t>(seat)]) {
                place(*m, seat);
                break;
            }
    std::size_t computer = 0;
    for (int seat = 0; seat < TableSize; ++seat) {
        if (used[static_cast<std::size_t>(seat)]) continue;
        auto& s = request.seats[static_cast<std::size_t>(seat)];
        s.isComputer = true;
        // Names and avatars repeat when there are fewer than needed: with two names and three
        // computer players, the first name is used twice. The empty test also prevents a division
        // by zero in the remainder.
        s.computerName = options_.computerNames.empty() ? "Computer" : options_.computerNames[computer % options_.computerNames.size()];
        s.computerAvatarId = options_.computerAvatarIds.empty() ? 0 : options_.computerAvatarIds[computer % options_.computerAvatarIds.size()];
        ++computer;
    }

    std::vector<PeerPtr> peers;
    for (const auto& m : humans) peers.push_back(m.peer);
    std::shared_ptr<IServerMatch> match;
    if (factory_) {
        // An exception from the factory is logged and then handled like a null match, so the loop
        // in ProcessQueues goes on to the next table.
        try {
            match = factory_->CreateMatch(request, *this);
        } catch (const std::exception& e) {
            kMatchmakerScopeLog.Exception(e);
        }
    } else {
        kMatchmakerScopeLog.Error("No match runner is installed: the table cannot be played.");
    }
    if (!match) {
        SendToPeers(peers).OnMatchmakingResult(MatchmakingResult::UnknownError);
        return;
    }
    // The seats are recorded before MatchFound goes out. From here on CheckStart refuses these
    // players and a new login is offered the match.
    for (const auto& m : humans) activeMatches_[UserOf(m.peer)] = {match, venue.id};
    SendToPeers(peers).MatchFound(std::to_string(request.matchId));
}

void MatchmakerScope::RejoinMatch() {
    const auto sender = SenderPeer();
    auto it = activeMatches_.find(UserOf(sender));
    if (it == activeMatches_.end() || !it->second.match->RejoinPlayer(sender)) {
        // A seat that the match no longer accepts is forgotten, so the next login does not offer
        // it again and the player can start a new search.
        if (it != activeMatches_.end()) activeMatches_.erase(it);
        SendToPeer(sender).MatchRejoinFailed();
    }
}

void MatchmakerScope::AbandonMatch() {
    const auto user = UserOf(SenderPeer());
    auto it = activeMatches_.find(user);
    if (it == activeMatches_.end()) return;
    // The copy keeps the match alive after its entry is erased. The entry goes first, so a call
    // back to OnPlayerLeftMatch finds nothing left to remove.
    auto match = it->second.match;
    activeMatches_.erase(it);
    match->AbandonPlayer(user);
}

void MatchmakerScope::OnPlayerLeftMatch(std::int32_t matchId, std::int32_t userId) {
    auto it = activeMatches_.find(userId);
    // The match id is compared because a late notice may name an old match: leaving match 7 must
    // not clear a seat in match 8.
    if (it != activeMatches_.end() && it->second.match->matchId() == matchId) activeMatches_.erase(it);
}

void MatchmakerScope::OnMatchResult(const MatchResultReport& report) {
    if (!backend_) return;
    auto backend = backend_;
    runner_.Run<bool>([backend, report] {
        backend->ReportMatchResult(report);
        // The value has no meaning; the runner is given a result type, and the completion ignores
        // it.
        return true;
    }, [](bool) {});
}

void MatchmakerScope::OnMatchProgress(const MatchProgressReport& report, std::function<void(std::vector<MissionAdvance>)> counted) {
    // With nothing to report, or no back end, `counted` is not called at all.
    if (!backend_ || report.deeds.empty()) return;
    auto backend = backend_;
    runner_.Run<std::vector<MissionAdvance>>([backend, report] { return backend->ReportMatchProgress(report); },
                                             [counted = std::move(counted)](std::vector<MissionAdvance> advances) {
                                                 if (counted) counted(std::move(advances));
                                             });
}

void MatchmakerScope::OnMatchEnded(std::int32_t matchId) {
    // Removes the entries of the players still recorded for this match. The map holds shared
    // pointers, so this also gives up the scope's hold on the match.
    std::erase_if(activeMatches_, [&](const auto& e) { return e.second.match->matchId() == matchId; });
}

// ---------------------------------------------------------------------------------------------------
// Groups and invitations

MatchmakerScope::Group* MatchmakerScope::GroupOf(std::int32_t userId) {
    for (auto& g : groups_)
        for (const auto& m : g.members)
            if (UserOf(m.peer) == userId) return &g;
    return nullptr;
}

std::vector<MatchmakerScope::PeerPtr> MatchmakerScope::PeersOf(const Group& group) const {
    std::vector<PeerPtr> out;
    for (const auto& m : group.members) out.push_back(m.peer);
    return out;
}

// Tells whether there was such an invitation. Callers use that as proof that an answer or a cancel
// refers to something real. One match is enough, since InvitePlayer replaces an earlier invitation
// for the same pair.
bool MatchmakerScope::EraseInvitation(std::int32_t inviter, std::int32_t invitee) {
    auto it = std::find_if(invitations_.begin(), invitations_.end(), [&](const Invitation& i) { return i.inviter == inviter && i.invitee == invitee; });
    if (it == invitations_.end()) return false;
    invitations_.erase(it);
    return true;
}

// Offers a friend a seat in the sender's group, which is created with the first invitation.
// Requests that the sender may not make end without an answer; reasons on the invited player's
// side, or a full table, are reported.
void MatchmakerScope::InvitePlayer(std::int32_t userID, std::int32_t venueID, TeamPreference team) {
    const auto sender = SenderPeer();
    const auto user = UserOf(sender);
    auto result = [&](InviteResult r) { SendToPeer(sender).OnMatchInviteResult(userID, r); };
    const Venue* venue = FindVenue(venueID);
    if (userID == user || !venue || !sender->friends.count(userID)) {
        kMatchmakerScopeLog.Info("User " + std::to_string(user) + " may not invite user " + std::to_string(userID) + " to venue " + std::to_string(venueID) + ".");
        return;
    }
    Group* group = GroupOf(user);
    if (group && (group->leader != user || group->venueId != venueID)) return;  // only the leader invites, for its venue
    auto target = SessionOf(userID);
    if (!target) return result(InviteResult::PlayerOffline);
    if (activeMatches_.count(userID)) return result(InviteResult::PlayerInGame);
    if (target->user.level() < venue->minimumLevel) return result(InviteResult::PlayerDoesNotMeetLevelRequirements);

    // Open invitations hold seats as well. A leader on team 1 with one open team 1 invitation
    // makes 2, so another for team 1 gets TeamIsFull, while one for team 2 still fits.
    std::vector<Member> seats = group ? group->members : std::vector<Member>{{sender, TeamPreference::Team1}};
    // An earlier invitation to the same user is left out, because the new one replaces it and must
    // not count twice.
    for (const auto& i : invitations_)
        if (i.inviter == user && i.invitee != userID) seats.push_back({nullptr, i.team});
    const bool teamFull = team != TeamPreference::None && CountTeam(seats, team) >= SeatsPerTeam;
    if (seats.size() >= TableSize || teamFull) return result(InviteResult::TeamIsFull);

    if (!group) {
        // The inviter becomes leader on team 1. The group exists before anyone accepts, because
        // AcceptMatchInvite needs one to join.
        groups_.push_back({user, venueID, {{sender, TeamPreference::Team1}}});
    }
    EraseInvitation(user, userID);
    invitations_.push_back({user, userID, venueID, team});
    const auto& me = sender->user;
    SendToPeer(target).OnMatchInvite(me.friendlyUserName(), user, me.avatarID(), me.level(), venueID, team);
    result(InviteResult::InviteSuccessful);
}

void MatchmakerScope::UninvitePlayer(std::int32_t userID) {
    const auto user = UserOf(SenderPeer());
    // An invitation still open is withdrawn and the invited player is told if online.
    if (EraseInvitation(user, userID)) {
        if (auto target = SessionOf(userID)) SendToPeer(target).VelmioEventReceived(RemotePlayerEvent::CancelMatchInvite, user);
        return;
    }
    // A member who already joined: the leader takes the seat back.
    Group* group = GroupOf(user);
    if (group && group->leader == user && userID != user && GroupOf(userID) == group) LeaveGroup(userID);
}

void MatchmakerScope::AcceptMatchInvite(std::int32_t inviterUserId, TeamPreference team) {
    const auto sender = SenderPeer();
    const auto user = UserOf(sender);
    auto it = std::find_if(invitations_.begin(), invitations_.end(),
                           [&](const Invitation& i) { return i.inviter == inviterUserId && i.invitee == user; });
    if (it == invitations_.end()) {
        kMatchmakerScopeLog.Info("User " + std::to_string(user) + " accepted an invitation of user " + std::to_string(inviterUserId) + " that does not exist.");
        return;
    }
    // Copied, because the erase below destroys the element. The invitation is used up even if the
    // join then fails.
    const Invitation invitation = *it;
    invitations_.erase(it);
    if (team != invitation.team) kMatchmakerScopeLog.Info("An accepted invitation keeps the side it offered.");
    Group* group = GroupOf(inviterUserId);
    // The group must still be led by the inviter and must not be searching: its queue entry holds
    // a copy of the members, and a newcomer would be missing from it.
    if (!group || group->leader != inviterUserId || IsQueued(inviterUserId) || activeMatches_.count(user)) return;
    if (group->members.size() >= TableSize) return;
    if (GroupOf(user)) LeaveGroup(user);
    // Leaving the old group may have erased an element of groups_ and shifted the others, so the
    // earlier pointer can no longer be used.
    group = GroupOf(inviterUserId);
    if (!group) return;
    // The joiner learns who is there; everyone learns of the joiner.
    for (const auto& m : group->members) SendToPeer(sender).PlayerJoinedGroup(m.peer->user, m.team);
    // The member is added between the two notices. If C joins A and B, C hears of A and B first,
    // and then A, B and C all hear of C.
    group->members.push_back({sender, invitation.team});
    SendToPeers(PeersOf(*group)).PlayerJoinedGroup(sender->user, invitation.team);
}

void MatchmakerScope::RejectMatchInvite(std::int32_t inviterUserId) {
    const auto sender = SenderPeer();
    // Without an open invitation nothing is sent, so a player cannot send declines to someone who
    // did not invite them.
    if (!EraseInvitation(inviterUserId, UserOf(sender))) return;
    if (auto inviter = SessionOf(inviterUserId)) SendToPeer(inviter).OnMatchInviteDeclined(sender->user.friendlyUserName());
}

void MatchmakerScope::OnLeaveMatchGroup() {
    const auto user = UserOf(SenderPeer());
    LeaveGroup(user);
    // A leader's open invitations go with the group.
    for (const auto& i : std::vector<Invitation>(invitations_))
        if (i.inviter == user) {
            // The loop runs over a copy, since this call erases from invitations_ itself.
            EraseInvitation(user, i.invitee);
            if (auto target = SessionOf(i.invitee)) SendToPeer(target).VelmioEventReceived(RemotePlayerEvent::CancelMatchInvite, user);
        }
}

// Takes a user out of the group, cancels the group's search and dissolves the group if its leader
// goes or nobody else is left or expected. Does nothing for a user without a group.
void MatchmakerScope::LeaveGroup(std::int32_t userId) {
    Group* group = GroupOf(userId);
    if (!group) return;
    // The queue entry holds its own copy of the members. If it stayed, ProcessQueues would still
    // seat the player who left.
    if (IsQueued(userId)) {
        auto removed = RemoveFromQueues(userId);
        std::vector<PeerPtr> peers;
        for (const auto& m : removed) peers.push_back(m.peer);
        SendToPeers(peers).OnMatchmakingResult(MatchmakingResult::Canceled);
        group = GroupOf(userId);
        if (!group) return;
    }
    auto it = std::find_if(group->members.begin(), group->members.end(), [&](const Member& m) { return UserOf(m.peer) == userId; });
    // The user and the list of peers are copied before the erase, as both are needed for the
    // notice after it. The leaver is on that list and is told too.
    const GameUser leaving = it->peer->user;
    const auto everyone = PeersOf(*group);
    group->members.erase(it);
    SendToPeers(everyone).PlayerLeftGroup(leaving);
    if (group->leader == userId) {
        // Without its leader the group is over: the others are told the leader left and go.
        groups_.erase(groups_.begin() + (group - groups_.data()));
    } else if (group->members.size() <= 1 && std::none_of(invitations_.begin(), invitations_.end(),
                                                          [&](const Invitation& i) { return i.inviter == group->leader; })) {
        // A leader left alone keeps the group while an invitation is open, because accepting it
        // needs the group. With none open, the group is dropped. The subtraction turns the pointer
        // into the index for the erase.
        groups_.erase(groups_.begin() + (group - groups_.data()));
    }
}

// Closes the user's invitations in both directions: those invited get a cancel, and those who
// invited the user get a decline. It loops over a copy because entries are erased on the way.
void MatchmakerScope::DropInvitationsOf(std::int32_t userId) {
    for (const auto& i : std::vector<Invitation>(invitations_)) {
        if (i.inviter == userId) {
            EraseInvitation(i.inviter, i.invitee);
            if (auto target = SessionOf(i.invitee)) SendToPeer(target).VelmioEventReceived(RemotePlayerEvent::CancelMatchInvite, userId);
        } else if (i.invitee == userId) {
            EraseInvitation(i.inviter, i.invitee);
            if (auto inviter = SessionOf(i.inviter)) {
                const auto session = SessionOf(userId);
                SendToPeer(inviter).OnMatchInviteDeclined(session ? session->user.friendlyUserName() : std::string());
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Presence and player events

void MatchmakerScope::GetOnlinePlayerCount() {
    std::uint16_t winStreak = 0;
    for (const auto& [user, active] : activeMatches_) {
        const Venue* v = FindVenue(active.venueId);
        // Players who are seated but not connected are left out. The limit stops the 16-bit count
        // from wrapping to 0.
        if (v && v->venueType == API::Contracts::VenueType::WinStreak && SessionOf(user) && winStreak < 65535) ++winStreak;
    }
    ReplyToPeer().OnlinePlayerCountReceived(static_cast<std::int32_t>(sessions_.size()), winStreak);
}

void MatchmakerScope::GetPlayerStatuses(const std::vector<std::int32_t>& ids) {
    const auto sender = SenderPeer();
    Multiplayer::Shared::PlayerStatusMap map;
    for (const auto id : ids) {
        // Only friends are told apart; anyone else reads as offline.
        if (!sender->friends.count(id)) continue;
        // An id asked for twice gets one entry.
        if (std::any_of(map.begin(), map.end(), [&](const auto& e) { return e.first == id; })) continue;
        map.emplace_back(id, StatusOf(id));
    }
    SendToPeer(sender).OnPlayerStatuses(PlayerStatusCollection(std::move(map)));
}

void MatchmakerScope::PlayerProfileChanged() { RefreshSession(SenderPeer()); }

void MatchmakerScope::NotifyVelmioEvent(RemotePlayerEvent ev, std::int32_t targetUserID) {
    const auto sender = SenderPeer();
    const auto user = UserOf(sender);
    if (targetUserID == user) return;
    switch (ev) {
        case RemotePlayerEvent::FriendSentGift:
            if (!sender->friends.count(targetUserID)) return;
            break;
        case RemotePlayerEvent::CancelMatchInvite:
            // The cancel is passed on just if it really closed an invitation of the sender.
            if (!EraseInvitation(user, targetUserID)) return;
            break;
        case RemotePlayerEvent::FriendStatusChanged: {
            // Sent after a friend request changed: read both lists again, and relay to a user that
            // was or now is on the sender's list.
            const bool wasRelated = sender->relatedUsers.count(targetUserID) != 0;
            std::weak_ptr<MatchPeer> weakSender = sender;
            RefreshSession(sender, [this, weakSender, wasRelated, user, targetUserID] {
                auto s = weakSender.lock();
                if (!s || s->IsDestroyed()) return;
                if (!wasRelated && !s->relatedUsers.count(targetUserID)) return;
                if (auto target = SessionOf(targetUserID)) {
                    // The target's lists are stale as well and are read again. The notice does not
                    // wait for that.
                    RefreshSession(target);
                    SendToPeer(target).VelmioEventReceived(RemotePlayerEvent::FriendStatusChanged, user);
                }
            });
            // The relay happens in the completion above, so the direct one at the end must be
            // skipped.
            return;
        }
    }
    if (auto target = SessionOf(targetUserID)) SendToPeer(target).VelmioEventReceived(ev, user);
}

// ---------------------------------------------------------------------------------------------------
// Notices

void MatchmakerScope::EnterMaintenance() {
    // From now on CheckStart refuses new starts. Entries already queued are still matched, as
    // ProcessQueues does not look at this flag.
    maintenance_ = true;
    SendToAll().EnterMaintenanceMode();
}
void MatchmakerScope::AnnounceTermination() { SendToAll().GameServerTerminating(); }
void MatchmakerScope::AnnounceVersionCachedModelChanged(const std::string& modelName) { SendToAll().OnVersionCachedModelChanged(modelName); }

// ---------------------------------------------------------------------------------------------------
// Send stubs

void MatchmakerScope::OnMatchmakingResult(MatchmakingResult result) {
    // The send stubs name no receiver; the caller picks it in the same expression, as in
    // SendToPeer(peer).MatchFound(...). The order of the writes is the order in which the client
    // has to read them.
    auto w = CreateSignal(Ids::OnMatchmakingResult);
    w.Write(result);
    SendSignal(w);
}
void MatchmakerScope::MatchFound(const std::string& joinCode) {
    auto w = CreateSignal(Ids::MatchFound);
    w.Write(joinCode);
    SendSignal(w);
}
void MatchmakerScope::OnMatchInvite(const std::string& userName, std::int32_t inviterUserID, std::int32_t avatarID, std::int32_t level,
                                    std::int32_t venueID, TeamPreference teamPreference) {
    auto w = CreateSignal(Ids::OnMatchInvite);
    w.Write(userName);
    w.Write(inviterUserID);
    w.Write(avatarID);
    w.Write(level);
    w.Write(venueID);
    w.Write(teamPreference);
    SendSignal(w);
}
void MatchmakerScope::OnMatchInviteResult(std::int32_t userID, InviteResult inviteResult) {
    auto w = CreateSignal(Ids::OnMatchInviteResult);
    w.Write(userID);
    w.Write(inviteResult);
    SendSignal(w);
}
void MatchmakerScope::OnMatchInviteDeclined(const std::string& invitedUser) {
    auto w = CreateSignal(Ids::OnMatchInviteDeclined);
    w.Write(invitedUser);
    SendSignal(w);
}
void MatchmakerScope::PlayerJoinedGroup(const GameUser& user, TeamPreference teamPreference) {
    auto w = CreateSignal(Ids::PlayerJoinedGroup);
    // The user goes first and the team after it, so a reader must take in the whole user record to
    // reach the team.
    Multiplayer::Shared::SerializeGameUser(w, user);
    w.Write(teamPreference);
    SendSignal(w);
}
void MatchmakerScope::PlayerLeftGroup(const GameUser& user) {
    auto w = CreateSignal(Ids::PlayerLeftGroup);
    Multiplayer::Shared::SerializeGameUser(w, user);
    SendSignal(w);
}
void MatchmakerScope::MatchRejoinAvailable(std::int32_t venueID) {
    auto w = CreateSignal(Ids::MatchRejoinAvailable);
    w.Write(venueID);
    SendSignal(w);
}
void MatchmakerScope::MatchRejoinFailed() {
    auto w = CreateSignal(Ids::MatchRejoinFailed);
    SendSignal(w);
}
void MatchmakerScope::OnlinePlayerCountReceived(std::int32_t count, std::uint16_t winStreakPlayerCount) {
    auto w = CreateSignal(Ids::OnlinePlayerCountReceived);
    w.Write(count);
    // Written as a 16-bit value, unlike the count before it; the reader needs the same widths.
    w.Write(winStreakPlayerCount);
    SendSignal(w);
}
void MatchmakerScope::OnPlayerStatuses(const PlayerStatusCollection& playerStatuses) {
    auto w = CreateSignal(Ids::OnPlayerStatuses);
    Multiplayer::Shared::SerializePlayerStatusCollection(w, playerStatuses);
    SendSignal(w);
}
void MatchmakerScope::VelmioEventReceived(RemotePlayerEvent ev, std::int32_t userID) {
    auto w = CreateSignal(Ids::VelmioEventReceived);
    w.Write(ev);
    w.Write(userID);
    SendSignal(w);
}
void MatchmakerScope::OnVersionCachedModelChanged(const std::string& modelName) {
    auto w = CreateSignal(Ids::OnVersionCachedModelChanged);
    w.Write(modelName);
    SendSignal(w);
}
void MatchmakerScope::EnterMaintenanceMode() {
    // Carries no arguments; the signal id is the whole message. The flag that stops new starts is
    // set in EnterMaintenance, not here.
    auto w = CreateSignal(Ids::EnterMaintenanceMode);
    SendSignal(w);
}
void MatchmakerScope::GameServerTerminating() {
    auto w = CreateSignal(Ids::GameServerTerminating);
    SendSignal(w);
}

}  // namespace Peers::MatchServer
