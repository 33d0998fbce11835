#pragma once
// Records of the application configuration routes: listings, constants, content address, match-server
// address, levels, venues and the version numbers of the versioned objects.
#include <cstdint>
#include <optional>
#include <string>

#include "api/contracts/AuthContracts.h"
#include "api/contracts/Currency.h"
#include "api/contracts/Localization.h"

namespace API::Contracts {

struct AppStoreLinks {
    std::optional<std::string> ios;
    std::optional<std::string> android;
};
NSJSON_RECORD(AppStoreLinks, ios, android)

struct AppListing {
    std::int32_t id = 0;
    App app = App::Wemba;
    std::optional<std::string> minVersion;
    AppStoreLinks appStoreLinks;
    Core::DateTime createdAt;
    Core::DateTime updatedAt;
};
NSJSON_RECORD(AppListing, id, app, minVersion, appStoreLinks, createdAt, updatedAt)

struct Constants {
    std::int32_t id = 0;
    std::int32_t defaultAvatar = 0;
    std::int32_t defaultCardBack = 0;
    std::int32_t defaultCardFront = 0;
    std::int32_t defaultGameTheme = 0;
    RewardSettings dailyRewardSettings;
    RewardSettings videoRewardSettings;
    CurrencyAmount changeUsernameCost;
    CurrencyAmount regenerateMissionSetsCost;
};
NSJSON_RECORD(Constants, id, defaultAvatar, defaultCardBack, defaultCardFront, defaultGameTheme, dailyRewardSettings,
              videoRewardSettings, changeUsernameCost, regenerateMissionSetsCost)

struct GameAssetsCDN {
    std::optional<std::string> url;
};
NSJSON_RECORD(GameAssetsCDN, url)

struct GameServerAddress {
    std::string host;
    std::int32_t tcpPort = 0;
    std::int32_t udpPort = 0;
};
NSJSON_RECORD(GameServerAddress, host, tcpPort, udpPort)

struct Level {
    std::int32_t id = 0;
    std::int32_t level = 0;
    std::int32_t minXP = 0;
    std::int32_t rewardInGems = 0;
};
NSJSON_RECORD(Level, id, level, minXP, rewardInGems)

enum class VenueType : std::int32_t { Standard = 0, WinStreak = 1 };
NSJSON_ENUM(VenueType, Standard, WinStreak)
enum class VenueRankStyle : std::int32_t { Ranked = 0, Friendly = 1 };
NSJSON_ENUM(VenueRankStyle, Ranked, Friendly)
enum class VenueOutcomeType : std::int32_t { WinLoss = 0, Positional = 1 };
NSJSON_ENUM(VenueOutcomeType, WinLoss, Positional)

struct Venue {
    std::int32_t id = 0;
    LocalizedString name;
    bool active = false;
    std::int32_t minimumLevel = 0;
    std::int32_t maxPlayers = 0;
    VenueType venueType = VenueType::Standard;
    VenueRankStyle rankStyle = VenueRankStyle::Ranked;
    VenueOutcomeType outcomeType = VenueOutcomeType::WinLoss;
    CurrencyAmount cost;
    OutcomeRewards rewards;
    std::optional<std::string> gameOptionsJson;
    std::optional<std::string> venueSettingsJson;
    std::optional<std::string> matchmakerSettingsJson;
};
NSJSON_RECORD(Venue, id, name, active, minimumLevel, maxPlayers, venueType, rankStyle, outcomeType, cost, rewards,
              gameOptionsJson, venueSettingsJson, matchmakerSettingsJson)

struct Versions {
    std::int32_t id = 0;
    std::int64_t appListings = 0;
    std::int64_t venues = 0;
    std::int64_t levels = 0;
    std::int64_t gameItems = 0;
    std::int64_t storeItems = 0;
    std::int64_t storeCoins = 0;
    std::int64_t seasons = 0;
    std::int64_t reportReasons = 0;
    std::int64_t localization = 0;
};
NSJSON_RECORD(Versions, id, appListings, venues, levels, gameItems, storeItems, storeCoins, seasons, reportReasons,
              localization)

}  // namespace API::Contracts
