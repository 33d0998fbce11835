/*
 * Declares an owner that keeps the configuration provider and every endpoint object alive together
 * and hands them out by reference. Callers construct it once, reach a service through its
 * accessor, and may await the sign-in load to fill the caches. The load also leaves a
 * name-to-object map behind, which later version reloads look up. The references handed out are
 * valid only as long as this object, so it has to outlive their users and any load still running.
 */
#pragma once
// The single entry point of the web-API client: the configuration provider with the stored tokens,
// one object of each endpoint group and through them every cached server object; the sign-in load in
// ordered groups behind the server's version record, version reloads, and the reset at sign-out.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "api/cache/CachedObjectsLoader.h"
#include "api/client/AuthenticationAPI.h"
#include "api/client/ClientAPIConfigProvider.h"
#include "api/endpoints/ConfigEndpoints.h"
#include "api/endpoints/MissionEndpoints.h"
#include "api/endpoints/ProfileEndpoints.h"
#include "api/endpoints/SeasonEndpoints.h"
#include "api/endpoints/SocialEndpoints.h"

namespace API::Client {

// Ownership is strict: the services sit in unique_ptrs filled by the constructor and are not
// replaced afterwards, so accessors need no null checks. A new service needs a member, an accessor
// and a line in InitializeServices.
class QzCoreAPI {
public:
    // A null token handler means the secrets store.
    QzCoreAPI(Contracts::App app, Contracts::APIEnvironment environment, Contracts::Platform platform,
              std::shared_ptr<IPersistenceHandler> tokenHandler = nullptr);
    // Declaring the copy operations deleted also suppresses the implicit moves, so the object
    // keeps its address. The load depends on that, as its callbacks capture `this`.
    QzCoreAPI(const QzCoreAPI&) = delete;
    QzCoreAPI& operator=(const QzCoreAPI&) = delete;

    // Static, so converters can be registered without an instance; the constructor also reaches it
    // through InitializeServices, which means it runs once for every instance built.
    static void RegisterJsonConverters();

    // The sign-in load; progress runs from 0 to 1 (the callback may be empty).
    Core::Task<APIResult> LoadDataAsync(ProgressCallback onProgressChanged = nullptr);
    // Marks the versioned object of that version key name dirty; nothing for an unknown name.
    void ReloadVersionCachedObjectByName(const std::string& modelName);
    // Marks the signed-in user's objects dirty and forgets the missions; nothing is fetched.
    void ResetUserData();

    Contracts::App app() const { return app_; }
    Contracts::APIEnvironment environment() const { return environment_; }
    ClientAPIConfigProvider& apiConfigProvider() { return *apiConfigProvider_; }
    // Empty means no load has stored its objects yet, which differs from a present but empty map.
    // The reference is to the live member, so a later load changes what it shows.
    const std::optional<std::map<std::string, std::shared_ptr<ICachedObject>>>& versionedCachedObjs() const {
        return versionedCachedObjs_;
    }

    AnnouncementsAPI& Announcements() { return *announcements_; }
    AppListingsAPI& AppListings() { return *appListings_; }
    ConstantsAPI& Constants() { return *constants_; }
    GameAssetsCDNAPI& GameAssetsCDN() { return *gameAssetsCdn_; }
    GameItemsAPI& GameItems() { return *gameItems_; }
    GameServerAPI& GameServer() { return *gameServer_; }
    LevelsAPI& Levels() { return *levels_; }
    LocalizationAPI& Localization() { return *localization_; }
    MessagesAPI& Messages() { return *messages_; }
    ProfileAPI& Profile() { return *profile_; }
    RankCollectionsAPI& RankCollections() { return *rankCollections_; }
    RankResetCollectionsAPI& RankResetCollections() { return *rankResetCollections_; }
    RankResetsAPI& RankResets() { return *rankResets_; }
    RankRewardCollectionsAPI& RankRewardCollections() { return *rankRewardCollections_; }
    RankRewardsAPI& RankRewards() { return *rankRewards_; }
    RanksAPI& Ranks() { return *ranks_; }
    ReportsAPI& Reports() { return *reports_; }
    SeasonLeaderboardsAPI& SeasonLeaderboards() { return *seasonLeaderboards_; }
    SeasonsAPI& Seasons() { return *seasons_; }
    StoreCoinsAPI& StoreCoins() { return *storeCoins_; }
    StoreItemsAPI& StoreItems() { return *storeItems_; }
    UserGameItemsAPI& UserGameItems() { return *userGameItems_; }
    UserMissionsAPI& UserMissions() { return *userMissions_; }
    UserReportsAPI& UserReports() { return *userReports_; }
    UserFriendsAPI& UserFriends() { return *userFriends_; }
    VenueLeaderboardsAPI& VenueLeaderboards() { return *venueLeaderboards_; }
    VenuesAPI& Venues() { return *venues_; }
    VersionsAPI& Versions() { return *versions_; }
    WalletAPI& Wallet() { return *wallet_; }
    AuthenticationAPI& Authentication() { return *authentication_; }
    FriendsAPI& Friends() { return *friends_; }

private:
    void InitializeServices(ClientAPIConfigProvider& provider);
    // Converts a typed cached object to the common interface pointer. Ownership is shared with the
    // service and nothing is copied; a null pointer stays null.
    template <class T>
    static std::shared_ptr<ICachedObject> Erase(const std::shared_ptr<CachedObject<T>>& object) { return object; }

    Contracts::App app_;
    Contracts::APIEnvironment environment_;
    // Must stay declared above the services. Members are destroyed in reverse order, so the
    // services, which were given a reference to the provider, go first while it still exists.
    std::unique_ptr<ClientAPIConfigProvider> apiConfigProvider_;
    // Holds shared pointers, so an entry keeps its cached object alive independently of the
    // service it came from.
    std::optional<std::map<std::string, std::shared_ptr<ICachedObject>>> versionedCachedObjs_;

    std::unique_ptr<AnnouncementsAPI> announcements_;
    std::unique_ptr<AppListingsAPI> appListings_;
    std::unique_ptr<ConstantsAPI> constants_;
    std::unique_ptr<GameAssetsCDNAPI> gameAssetsCdn_;
    std::unique_ptr<GameItemsAPI> gameItems_;
    std::unique_ptr<GameServerAPI> gameServer_;
    std::unique_ptr<LevelsAPI> levels_;
    std::unique_ptr<LocalizationAPI> localization_;
    std::unique_ptr<MessagesAPI> messages_;
    std::unique_ptr<ProfileAPI> profile_;
    std::unique_ptr<RankCollectionsAPI> rankCollections_;
    std::unique_ptr<RankResetCollectionsAPI> rankResetCollections_;
    std::unique_ptr<RankResetsAPI> rankResets_;
    std::unique_ptr<RankRewardCollectionsAPI> rankRewardCollections_;
    std::unique_ptr<RankRewardsAPI> rankRewards_;
    std::unique_ptr<RanksAPI> ranks_;
    std::unique_ptr<ReportsAPI> reports_;
    std::unique_ptr<SeasonLeaderboardsAPI> seasonLeaderboards_;
    std::unique_ptr<SeasonsAPI> seasons_;
    std::unique_ptr<StoreCoinsAPI> storeCoins_;
    std::unique_ptr<StoreItemsAPI> storeItems_;
    std::unique_ptr<UserGameItemsAPI> userGameItems_;
    std::unique_ptr<UserMissionsAPI> userMissions_;
    std::unique_ptr<UserReportsAPI> userReports_;
    std::unique_ptr<UserFriendsAPI> userFriends_;
    std::unique_ptr<VenueLeaderboardsAPI> venueLeaderboards_;
    std::unique_ptr<VenuesAPI> venues_;
    std::unique_ptr<VersionsAPI> versions_;
    std::unique_ptr<WalletAPI> wallet_;
    std::unique_ptr<AuthenticationAPI> authentication_;
    std::unique_ptr<FriendsAPI> friends_;
};

}  // namespace API::Client
