#pragma once
// One connection to the match server with the session its login established. Touched only on the
// server thread.
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "online/server/NetworkPeer.h"
#include "online/shared/GameUser.h"

namespace Peers::MatchServer {

class MatchPeer : public NetworkScopes::NetworkPeer {
public:
    // Set once the login is accepted; every later request acts for this user only.
    std::optional<std::int32_t> userId;
    Multiplayer::Shared::GameUser user;
    // Kept in memory only, to read the user's friends again from the back end.
    std::string accessToken;
    std::set<std::int32_t> friends;       // accepted friendships
    std::set<std::int32_t> relatedUsers;  // every friends-list entry, pending ones included
    bool loginPending = false;
    // The back end is checking the entry of a StartMatchmaking; repeats wait for its answer.
    bool entryCheckPending = false;
    int startsDuringEntryCheck = 0;
    int expiredTokenNotices = 0;
};

}  // namespace Peers::MatchServer
