/*
 * Looks up, writes and reads a list of users with their online status. Lookup scans the list,
 * writing keeps its order, and reading checks each entry before one collection is built from the
 * whole list.
 */
#include "online/shared/PlayerStatusCollection.h"

#include <unordered_set>

#include "online/scopes/CompiledProperty.h"

namespace Multiplayer::Shared {

// The first match wins, which matters only for a list passed to the constructor, as nothing there
// rejects a repeated id.
PlayerOnlineStatus PlayerStatusCollection::GetPlayerStatus(std::int32_t userID) const {
    for (const auto& [id, status] : onlineStatuses)
        if (id == userID) return status;
    return PlayerOnlineStatus::Offline;
}

struct PlayerStatusCollectionSerializer {
    // Gives access to the private member through the friendship declared in the class; the
    // property is built once, on first use.
    static const NetworkScopes::CompiledProperty<PlayerStatusCollection, PlayerStatusMap>& OnlineStatuses() {
        static const auto property =
            NetworkScopes::CompiledProperty<PlayerStatusCollection, PlayerStatusMap>::FromMember("onlineStatuses", &PlayerStatusCollection::onlineStatuses);
        return property;
    }
};

void SerializePlayerStatusCollection(NetworkScopes::SignalWriter& writer, const PlayerStatusCollection& statuses) {
    const auto& map = statuses.Statuses();
    writer.Write(static_cast<std::int32_t>(map.size()));
    for (const auto& [id, status] : map) {
        writer.Write(id);
        writer.Write(status);
    }
}

PlayerStatusCollection DeserializePlayerStatusCollection(NetworkScopes::SignalReader& reader) {
    const auto n = reader.ReadCount(2);  // each entry takes at least two bytes
    PlayerStatusMap map;
    map.reserve(static_cast<std::size_t>(n));
    std::unordered_set<std::int32_t> seen;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto id = reader.ReadInt32();
        // The range is checked before the cast, so that a value such as 3 never becomes an enum
        // value without a name.
        const auto status = static_cast<PlayerOnlineStatus>(reader.ReadIntInRange(0, 2, "player status"));
        if (!seen.insert(id).second) reader.Fail("user " + std::to_string(id) + " is listed twice");
        map.emplace_back(id, status);
    }
    PlayerStatusCollection result;
    PlayerStatusCollectionSerializer::OnlineStatuses().Set(result, std::move(map));
    return result;
}

}  // namespace Multiplayer::Shared
