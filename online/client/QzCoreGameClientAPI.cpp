/*
 * Forwards the game client's requests to the web-API facade, so that caching, expiry and failure
 * stay with the facade's cached objects and no state is kept here.
 */
#include "online/client/QzCoreGameClientAPI.h"

#include "api/client/NetworkTime.h"

namespace Multiplayer::Client {

Core::Task<std::optional<API::Contracts::GameServerAddress>> QzCoreGameClientAPI::FetchGameServerAddress(bool forceRefresh) {
    return api_.GameServer().GameServerAddress().Fetch(forceRefresh);
}

std::optional<API::Contracts::GameServerAddress> QzCoreGameClientAPI::CachedGameServerAddress() const {
    // Reads the held value only; unlike Fetch it starts no request.
    return api_.GameServer().GameServerAddress().value();
}

Core::Task<std::optional<std::vector<API::Contracts::Venue>>> QzCoreGameClientAPI::FetchVenues() {
    // Unforced, so a venue list that is still valid is reused.
    return api_.Venues().Venues().Fetch(false);
}

std::optional<std::vector<API::Contracts::Venue>> QzCoreGameClientAPI::CachedVenues() const {
    return api_.Venues().Venues().value();
}

void QzCoreGameClientAPI::ReloadVersionCachedObjectByName(const std::string& modelName) {
    api_.ReloadVersionCachedObjectByName(modelName);
}

// The clock is static, shared by the process rather than owned by this adapter.
void QzCoreGameClientAPI::SetServerTime(const Core::DateTime& serverTime) { API::Client::NetworkTime::SetServerTime(serverTime); }

}  // namespace Multiplayer::Client
