#pragma once
// What the match server asks of the back end: whether an access token is the user's and still
// valid, who the user is and whom the user is friends with. Calls block: the server makes them off
// its thread.
#include <cstdint>
#include <set>
#include <string>

#include "online/shared/GameUser.h"

namespace Peers::MatchServer {

enum class TokenState { Valid, Expired, Invalid, Unavailable };

struct SessionInfo {
    TokenState state = TokenState::Invalid;
    Multiplayer::Shared::GameUser user;
    std::set<std::int32_t> friends;
    std::set<std::int32_t> relatedUsers;
};

class IBackendDirectory {
public:
    virtual ~IBackendDirectory() = default;
    // Thread-safe.
    virtual SessionInfo CheckSession(std::int32_t userId, const std::string& accessToken) = 0;
};

}  // namespace Peers::MatchServer
