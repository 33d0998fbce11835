#pragma once
// What the match server asks of the back end: whether an access token is the user's and still
// valid, who the user is and whom the user is friends with, and whether the wallet covers a venue's
// entry cost. Calls block: the server makes them off
// its thread.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "online/shared/GameUser.h"

namespace Peers::MatchServer {

enum class TokenState { Valid, Expired, Invalid, Unavailable };

// Whether a player may queue at a venue: the back end's wallet against the back end's entry cost.
enum class EntryState { Affordable, InsufficientBalance, UnknownVenue, NoSession, Unavailable };

struct SessionInfo {
    TokenState state = TokenState::Invalid;
    Multiplayer::Shared::GameUser user;
    std::set<std::int32_t> friends;
    std::set<std::int32_t> relatedUsers;
};

// What one human seat did in a finished match, for the back end's mission progress.
struct PlayerMatchFacts {
    std::int32_t userId = 0;
    int seat = 0;
    bool won = false;
    int hokumBids = 0;    // Hokum bids the seat made
    int sanHandsWon = 0;  // hands played as San that the seat's team won
    std::vector<std::string> projects;  // names of the declarations the seat made ("Sira", ...)
};

struct MatchResultReport {
    std::int32_t matchId = 0;
    std::int32_t venueId = 0;
    int winnerTeam = 0;
    std::vector<PlayerMatchFacts> players;
};

// One deed of a player during a match that missions may count. The key is unique within the match
// and the player ("HokumBid:2": the player's second Hokum bid; "Project:1", "SanHandWon:1"), so the
// back end counts it once, however often it is reported, and the match result counts only the
// deeds whose reports were lost.
struct MatchDeed {
    std::int32_t userId = 0;
    std::string key;
    int hokumBids = 0;
    int sanHandsWon = 0;
    std::vector<std::string> projects;
};

struct MatchProgressReport {
    std::int32_t matchId = 0;
    std::vector<MatchDeed> deeds;
};

// A step of a user's mission that a report counted.
struct MissionAdvance {
    std::int32_t userId = 0;
    std::int32_t userMissionId = 0;
};

class IBackendDirectory {
public:
    virtual ~IBackendDirectory() = default;
    // Thread-safe.
    virtual SessionInfo CheckSession(std::int32_t userId, const std::string& accessToken) = 0;
    // Reads the session again for the venue the player is about to queue at. A back end that
    // keeps no wallets lets everyone in. Thread-safe, blocking.
    virtual EntryState CheckEntry(std::int32_t userId, const std::string& accessToken, std::int32_t venueId) {
        (void)userId, (void)accessToken, (void)venueId;
        return EntryState::Affordable;
    }
    // Tells the back end how a match ended; failures are logged. Thread-safe, blocking.
    virtual void ReportMatchResult(const MatchResultReport&) {}
    // Tells the back end what happened during a match; the mission steps it counted, one entry per
    // step (none when it could not be reached). Thread-safe, blocking.
    virtual std::vector<MissionAdvance> ReportMatchProgress(const MatchProgressReport&) { return {}; }
};

}  // namespace Peers::MatchServer
