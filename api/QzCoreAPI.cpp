/*
 * Builds the endpoint objects around one configuration provider, then runs the sign-in load and
 * the cache resets through them. Construction creates the provider, hands it to every service and
 * sets the expiry of a few cached objects. LoadDataAsync queues the cached objects in numbered
 * groups, awaits them and keeps the loader's map of versioned objects.
 * ReloadVersionCachedObjectByName works on that map, so it has no effect until a load has stored
 * one, while ResetUserData goes straight to the services.
 */
#include "api/QzCoreAPI.h"

namespace API::Client {

using namespace API::Contracts;

QzCoreAPI::QzCoreAPI(App app, APIEnvironment environment, Platform, std::shared_ptr<IPersistenceHandler> tokenHandler)
    : app_(app),
      environment_(environment),
      apiConfigProvider_(std::make_unique<ClientAPIConfigProvider>(app, environment, std::move(tokenHandler))) {
    // The provider is built in the initializer list because every service takes a reference to it.
    // The expiry calls below go through service accessors, so they must follow this line.
    InitializeServices(*apiConfigProvider_);
    GameServer().GameServerAddress().SetExpiresAfter(Core::TimeSpan::FromSeconds(5 * 60));
    Announcements().UserAnnouncements().SetExpiresAfter(Core::TimeSpan::FromSeconds(30 * 60));
    Messages().Messages().SetExpiresAfter(Core::TimeSpan::FromSeconds(30 * 60));
}

// Each accessor dereferences its pointer unchecked, so a service without a line here would be a
// null dereference on first use.
void QzCoreAPI::InitializeServices(ClientAPIConfigProvider& p) {
    announcements_ = std::make_unique<AnnouncementsAPI>(p);
    appListings_ = std::make_unique<AppListingsAPI>(p);
    constants_ = std::make_unique<ConstantsAPI>(p);
    gameAssetsCdn_ = std::make_unique<GameAssetsCDNAPI>(p);
    gameItems_ = std::make_unique<GameItemsAPI>(p);
    gameServer_ = std::make_unique<GameServerAPI>(p);
    levels_ = std::make_unique<LevelsAPI>(p);
    localization_ = std::make_unique<LocalizationAPI>(p);
    messages_ = std::make_unique<MessagesAPI>(p);
    profile_ = std::make_unique<ProfileAPI>(p);
    rankCollections_ = std::make_unique<RankCollectionsAPI>(p);
    rankResetCollections_ = std::make_unique<RankResetCollectionsAPI>(p);
    rankResets_ = std::make_unique<RankResetsAPI>(p);
    rankRewardCollections_ = std::make_unique<RankRewardCollectionsAPI>(p);
    rankRewards_ = std::make_unique<RankRewardsAPI>(p);
    ranks_ = std::make_unique<RanksAPI>(p);
    reports_ = std::make_unique<ReportsAPI>(p);
    seasonLeaderboards_ = std::make_unique<SeasonLeaderboardsAPI>(p);
    seasons_ = std::make_unique<SeasonsAPI>(p);
    storeCoins_ = std::make_unique<StoreCoinsAPI>(p);
    storeItems_ = std::make_unique<StoreItemsAPI>(p);
    userGameItems_ = std::make_unique<UserGameItemsAPI>(p);
    userMissions_ = std::make_unique<UserMissionsAPI>(p);
    userReports_ = std::make_unique<UserReportsAPI>(p);
    userFriends_ = std::make_unique<UserFriendsAPI>(p);
    venueLeaderboards_ = std::make_unique<VenueLeaderboardsAPI>(p);
    venues_ = std::make_unique<VenuesAPI>(p);
    versions_ = std::make_unique<VersionsAPI>(p);
    wallet_ = std::make_unique<WalletAPI>(p);
    authentication_ = std::make_unique<AuthenticationAPI>(p);
    friends_ = std::make_unique<FriendsAPI>(p);
    RegisterJsonConverters();
}

void QzCoreAPI::RegisterJsonConverters() { RegisterOutcomeConverters(); }

Core::Task<APIResult> QzCoreAPI::LoadDataAsync(ProgressCallback onProgressChanged) {
    // Being signed out is reported as a failed result, not an exception, and returns before
    // versionedCachedObjs_ is touched, so the map of an earlier load stays.
    if (!apiConfigProvider_->isAuthenticated()) {
        auto error = std::make_shared<APIError>("Not signed in.");
        error->SetErrorType(APIErrorType::UnknownError);
        co_return APIResult::Failure(error);
    }
    // The callback captures `this`, and the coroutine uses members after it resumes, so this
    // object must outlive the returned task. The loader lives in the coroutine frame, which keeps
    // it valid while the load is awaited.
    CachedVersionedObjectsLoader<Contracts::Versions> loader(
        [this](Core::CancellationToken t) { return Versions().GetVersions(t); });
    loader.Add(0, Constants().ConstantsPtr());
    loader.Add(0, GameServer().GameServerAddressPtr());
    loader.Add(1, Profile().UserProfilePtr());
    loader.Add(2, Wallet().WalletPtr());
    loader.Add(2, UserGameItems().UserItemsPtr());
    using V = Contracts::Versions;
    // Each versioned object is tied to the member of the version record that governs it. Erase
    // brings the differently typed objects to one interface pointer.
    loader.AddVersioned(2, Erase(AppListings().AppListingsPtr()), ZORVA_VERSION_MEMBER(V, appListings));
    loader.AddVersioned(2, Erase(Venues().VenuesPtr()), ZORVA_VERSION_MEMBER(V, venues));
    loader.AddVersioned(2, Erase(Levels().LevelsPtr()), ZORVA_VERSION_MEMBER(V, levels));
    loader.AddVersioned(2, Erase(Seasons().SeasonsPtr()), ZORVA_VERSION_MEMBER(V, seasons));
    loader.AddVersioned(2, Erase(GameItems().VirtualGameItemsPtr()), ZORVA_VERSION_MEMBER(V, gameItems));
    loader.AddVersioned(2, Erase(StoreItems().VirtualStoreItemsPtr()), ZORVA_VERSION_MEMBER(V, storeItems));
    loader.AddVersioned(2, Erase(StoreCoins().VirtualStoreCoinsPtr()), ZORVA_VERSION_MEMBER(V, storeCoins));
    loader.AddVersioned(2, Erase(Reports().ReportReasonsPtr()), ZORVA_VERSION_MEMBER(V, reportReasons));
    // Localization is queued only for Staging and Production. It passes a function instead of an
    // object because its cached object is created from the version number, which is not known
    // until the version record arrives.
    if (environment_ == APIEnvironment::Staging || environment_ == APIEnvironment::Production) {
        loader.AddVersioned(
            1,
            [this](std::int64_t version) -> std::shared_ptr<ICachedObject> {
                return Localization().InitializeLocalizationFileCachedObject(version);
            },
            ZORVA_VERSION_MEMBER(V, localization));
    }
    auto loading = loader.LoadAllAsync(0, 1000, std::move(onProgressChanged));
    // The exception is held back so that the versioned map is stored even when the load throws.
    // Rethrowing afterwards gives the caller the original exception.
    std::exception_ptr failure;
    APIResult result;
    try {
        result = co_await loading;
    } catch (...) {
        failure = std::current_exception();
    }
    versionedCachedObjs_ = loader.GetVersionedCachedObjects();
    if (failure) std::rethrow_exception(failure);
    co_return result;
}

void QzCoreAPI::ReloadVersionCachedObjectByName(const std::string& modelName) {
    // The optional is empty until a load has got past the sign-in check and finished, so an
    // earlier call does nothing.
    if (!versionedCachedObjs_) return;
    if (auto it = versionedCachedObjs_->find(modelName); it != versionedCachedObjs_->end()) it->second->SetDirty(false);
}

// Touches per-user data only; shared content such as levels, seasons and store items keeps its
// cached state, and so does the versioned map.
void QzCoreAPI::ResetUserData() {
    UserFriends().UserFriends().SetDirty(false);
    Profile().UserProfile().SetDirty(false);
    Wallet().Wallet().SetDirty(false);
    UserGameItems().UserItems().SetDirty(false);
    UserMissions().ResetUserData();
}

}  // namespace API::Client
