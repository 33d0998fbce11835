#pragma once
// Online status by user id; a user the server did not list is Offline.
#include <cstdint>
#include <utility>
#include <vector>

#include "online/scopes/SignalReader.h"
#include "online/scopes/SignalWriter.h"

namespace Multiplayer::Shared {

enum class PlayerOnlineStatus : std::uint8_t { InMatchmaker = 0, InGame = 1, Offline = 2 };

// Kept in insertion order: the wire form lists the entries in the map's order.
using PlayerStatusMap = std::vector<std::pair<std::int32_t, PlayerOnlineStatus>>;

class PlayerStatusCollection {
public:
    PlayerStatusCollection() { onlineStatuses.reserve(16); }
    explicit PlayerStatusCollection(PlayerStatusMap statuses) : onlineStatuses(std::move(statuses)) {}

    PlayerOnlineStatus GetPlayerStatus(std::int32_t userID) const;
    const PlayerStatusMap& Statuses() const { return onlineStatuses; }

private:
    friend struct PlayerStatusCollectionSerializer;
    PlayerStatusMap onlineStatuses;
};

// Wire form: int32 entry count, then per entry int32 user id and uint8 status. A user named twice
// or a status outside 0..2 fails the whole read.
void SerializePlayerStatusCollection(NetworkScopes::SignalWriter& writer, const PlayerStatusCollection& statuses);
PlayerStatusCollection DeserializePlayerStatusCollection(NetworkScopes::SignalReader& reader);

}  // namespace Multiplayer::Shared
