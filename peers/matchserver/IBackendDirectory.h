#pragma once
// What the match server asks of the back end: whether an access token is the user's and still
// valid, who the user is and whom the user is friends with. Calls block: the server makes them off
// its thread.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "online/shared/GameUser.h"

namespace Peers::MatchServer {

enum class TokenState { Valid, Expired, Invalid, Unavailable };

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

class IBackendDirectory {
public:
    virtual ~IBackendDirectory() = default;
    // Thread-safe.
    virtual SessionInfo CheckSession(std::int32_t userId, const std::string& accessToken) = 0;
    // Tells the back end how a match ended; failures are logged. Thread-safe, blocking.
    virtual void ReportMatchResult(const MatchResultReport&) {}
};

}  // namespace Peers::MatchServer
