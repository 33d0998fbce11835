#pragma once
// The game client's view of the web-API facade: the environment and base address of its
// configuration, the cached match-server address and venue list, the versioned-object reload and the
// server clock. The facade outlives the adapter. Main thread only.
#include "api/QzCoreAPI.h"
#include "online/client/IGameClientServices.h"

namespace Multiplayer::Client {

class QzCoreGameClientAPI final : public IGameClientAPI {
public:
    explicit QzCoreGameClientAPI(API::Client::QzCoreAPI& api) : api_(api) {}

    API::Contracts::App app() const override { return api_.app(); }
    API::Contracts::APIEnvironment environment() const override { return api_.environment(); }
    std::string baseUrl() const override { return api_.apiConfigProvider().baseUrl(); }

    Core::Task<std::optional<API::Contracts::GameServerAddress>> FetchGameServerAddress(bool forceRefresh) override;
    std::optional<API::Contracts::GameServerAddress> CachedGameServerAddress() const override;
    Core::Task<std::optional<std::vector<API::Contracts::Venue>>> FetchVenues() override;
    std::optional<std::vector<API::Contracts::Venue>> CachedVenues() const override;
    void ReloadVersionCachedObjectByName(const std::string& modelName) override;
    void SetServerTime(const Core::DateTime& serverTime) override;

private:
    API::Client::QzCoreAPI& api_;
};

}  // namespace Multiplayer::Client
