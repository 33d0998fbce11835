#pragma once
// What the game client needs of the web-API client: the signed-in account's credentials with the
// shared token refresh, and of the facade the environment, the cached match-server address, the
// cached venue list, the versioned-object reload and the server clock. WebApiAuthentication.h
// adapts the web-API sign-in and QzCoreGameClientAPI.h the facade; tests give their own.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/contracts/AuthContracts.h"
#include "api/contracts/ConfigContracts.h"
#include "core/NSJson.h"
#include "core/Task.h"

namespace Multiplayer::Client {

class IAuthenticationService {
public:
    virtual ~IAuthenticationService() = default;
    // A sign-in token response is held.
    virtual bool isAuthenticated() const = 0;
    virtual std::optional<std::int32_t> userId() const = 0;
    virtual std::optional<std::string> authToken() const = 0;
    // Joins the refresh in flight or starts one; true when new tokens are stored.
    virtual Core::Task<bool> RefreshAuthToken() = 0;
};

class IGameClientAPI {
public:
    virtual ~IGameClientAPI() = default;
    virtual API::Contracts::App app() const = 0;
    virtual API::Contracts::APIEnvironment environment() const = 0;
    virtual std::string baseUrl() const = 0;

    // The cached match-server address (GET "/game-server/current", 5 minutes): the held value unless
    // forced, missing, dirty or expired. None when the fetch failed and nothing is held.
    virtual Core::Task<std::optional<API::Contracts::GameServerAddress>> FetchGameServerAddress(bool forceRefresh) = 0;
    virtual std::optional<API::Contracts::GameServerAddress> CachedGameServerAddress() const = 0;

    // The cached venue list, fetched without forcing; none when nothing could be had.
    virtual Core::Task<std::optional<std::vector<API::Contracts::Venue>>> FetchVenues() = 0;
    // The held venue list, without a request; none when never fetched.
    virtual std::optional<std::vector<API::Contracts::Venue>> CachedVenues() const = 0;

    virtual void ReloadVersionCachedObjectByName(const std::string& modelName) = 0;
    // NetworkTime.SetServerTime: offset = serverTime minus the device's local now.
    virtual void SetServerTime(const Core::DateTime& serverTime) = 0;
};

}  // namespace Multiplayer::Client
