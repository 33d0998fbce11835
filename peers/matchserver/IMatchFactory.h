#pragma once
// Where the matchmaker hands over a table it has filled: the match runner creates the match scope
// (identifier 2) for the seated players and the venue, enters the human players into it and plays
// the game. The matchmaker keeps each human's unfinished match for rejoins and learns through
// IMatchHost when a seat is given up or the match ends. Everything runs on the server thread.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "api/contracts/ConfigContracts.h"
#include "online/server/NetworkServer.h"
#include "online/shared/GameUser.h"
#include "peers/matchserver/IBackendDirectory.h"
#include "peers/matchserver/MatchPeer.h"

namespace Peers::MatchServer {

struct SeatAssignment {
    // Null for a computer player.
    std::shared_ptr<MatchPeer> peer;
    Multiplayer::Shared::GameUser user;  // the human's user
    bool isComputer = true;
    std::string computerName;
    std::int32_t computerAvatarId = 0;
};

struct MatchRequest {
    std::int32_t matchId = 0;
    API::Contracts::Venue venue;
    std::array<SeatAssignment, 4> seats;  // seat index = position; teams are seats 0, 2 and 1, 3
    NetworkScopes::NetworkServer<MatchPeer>* server = nullptr;  // to register the match scope
};

class IMatchHost {
public:
    virtual ~IMatchHost() = default;
    // The user gave up the seat for good (left the match): no rejoin is offered any more.
    virtual void OnPlayerLeftMatch(std::int32_t matchId, std::int32_t userId) = 0;
    // The match is over (or failed): its players are free again.
    virtual void OnMatchEnded(std::int32_t matchId) = 0;
    // A match played to its end: how each human seat did (before OnMatchEnded).
    virtual void OnMatchResult(const MatchResultReport&) {}
    // Deeds during the match: `counted` gets the mission steps the back end counted (none when it
    // could not be reached), later, on the server thread; never after the server stopped.
    virtual void OnMatchProgress(const MatchProgressReport&, std::function<void(std::vector<MissionAdvance>)> counted) { (void)counted; }
};

class IServerMatch {
public:
    virtual ~IServerMatch() = default;
    virtual std::int32_t matchId() const = 0;
    virtual std::int32_t venueId() const = 0;
    // Puts the user's new connection back into the seat (enter scope 2, then the snapshot);
    // false when the match cannot take the user back.
    virtual bool RejoinPlayer(const std::shared_ptr<MatchPeer>& peer) = 0;
    // The user declined to come back: a computer plays the seat.
    virtual void AbandonPlayer(std::int32_t userId) = 0;
};

class IMatchFactory {
public:
    virtual ~IMatchFactory() = default;
    // Null when no match could be made; the host outlives every match.
    virtual std::shared_ptr<IServerMatch> CreateMatch(const MatchRequest& request, IMatchHost& host) = 0;
};

}  // namespace Peers::MatchServer
