#include <gtest/gtest.h>

#include <filesystem>

#include "api/QzCoreAPI.h"
#include "api/client/AuthenticationService.h"
#include "api/client/EngineHttpClientAdapter.h"
#include "io/Http.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"
#include "peers/backend/GameStore.h"

using namespace API::Client;
using namespace API::Contracts;
using Peers::Backend::BackendServer;

namespace {

class FacadeLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("zorva-facade-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        PersistenceHandlers::SetPersistentDataFolder(folder);
        server.Start(0);
        http.emplace();
        adapter = std::make_shared<EngineHttpClientAdapter>(*http, 5.0);
        APIClient::SetHttpClientAdapter(adapter);
        MakeFacade(APIEnvironment::Local);
    }
    void TearDown() override {
        APIClient::SetHttpClientAdapter(std::shared_ptr<IHttpClient>());
        service.reset();
        api.reset();
        adapter.reset();
        http.reset();
        server.Stop();
        PersistenceHandlers::SetPersistentDataFolder({});
        std::filesystem::remove_all(folder);
    }
    void MakeFacade(APIEnvironment environment) {
        service.reset();
        api = std::make_unique<QzCoreAPI>(App::Zorva, environment, Platform::GoogleAndroid, tokens);
        api->apiConfigProvider().SetBaseUrl(server.BaseUrl());
        AppLoginMetadata metadata;
        metadata.appVersionNumber = "1.0";
        metadata.device.uniqueId = "device-facade";
        service = std::make_unique<AuthenticationService>(api->apiConfigProvider(), api->Authentication(), metadata);
    }
    template <class T>
    T Await(Core::Task<T>&& task) {
        for (int i = 0; i < 4000 && !task.IsCompleted(); ++i) {
            http->WaitForActivity(2);
            loop.Tick(1.0 / 60.0);
        }
        if (!task.IsCompleted()) throw std::runtime_error("request did not complete");
        return task.Get();
    }
    std::vector<std::string> Requests() {
        std::vector<std::string> out;
        for (const auto& e : server.Journal()) out.push_back(e.method + " " + e.path + (e.query.empty() ? "" : "?" + e.query));
        return out;
    }

    Core::Loop loop;
    Core::LoopScope scope{loop};
    std::filesystem::path folder;
    BackendServer server;
    std::optional<Io::CurlHttpService> http;
    std::shared_ptr<EngineHttpClientAdapter> adapter;
    std::shared_ptr<MemoryPersistenceHandler> tokens = std::make_shared<MemoryPersistenceHandler>();
    std::unique_ptr<QzCoreAPI> api;
    std::unique_ptr<AuthenticationService> service;
};

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST_F(FacadeLoopbackTest, SignInLoadRunsInGroupsAndAReloadReadsTheDiskCache) {
    EXPECT_EQ(Await(api->LoadDataAsync()).Error()->message(), "Not signed in.");
    EXPECT_TRUE(server.Journal().empty());
    ASSERT_TRUE(Await(service->LoginAsGuest("", "")).IsSuccess());
    server.ClearJournal();

    std::vector<float> progress;
    ASSERT_TRUE(Await(api->LoadDataAsync([&](float p) { progress.push_back(p); })).IsSuccess());
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 14u);
    EXPECT_EQ(requests[0], "GET /versions/current");
    EXPECT_EQ(Sorted({requests[1], requests[2]}), Sorted({"GET /constants/current", "GET /game-server/current"}));
    EXPECT_EQ(requests[3], "GET /profile/current");
    EXPECT_EQ(Sorted({requests.begin() + 4, requests.end()}),
              Sorted({"GET /wallet/current", "GET /user-game-items/user-items", "GET /app/listings?pageSize=20",
                      "GET /venue?pageSize=60", "GET /level?pageSize=60", "GET /season/season/latest",
                      "GET /store/game-items?pageSize=60", "GET /store/items?pageSize=60", "GET /store/coins?pageSize=20",
                      "GET /reports/reasons?pageSize=20"}));
    ASSERT_EQ(progress.size(), 13u);
    EXPECT_FLOAT_EQ(progress.front(), 1.0f / 13);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::filesystem::exists(folder / "Local/Cache/_cache_Venue_1"));
    EXPECT_EQ(api->Venues().Venues().value()->size(), 4u);
    EXPECT_EQ(api->Wallet().Wallet().value()->balance.coins, 1000);

    // Unchanged versions: only the version record is asked for, by this facade and by a new one that
    // starts empty and reads the disk copies.
    server.ClearJournal();
    ASSERT_TRUE(Await(api->LoadDataAsync()).IsSuccess());
    EXPECT_EQ(Requests(), std::vector<std::string>{"GET /versions/current"});
    MakeFacade(APIEnvironment::Local);
    server.ClearJournal();
    ASSERT_TRUE(Await(api->LoadDataAsync()).IsSuccess());
    for (const auto& r : Requests()) EXPECT_TRUE(r.find("/venue") == std::string::npos && r.find("/store/") == std::string::npos) << r;
    EXPECT_EQ(api->Venues().Venues().value()->size(), 4u);

    // A changed version refetches that object alone (in a new run) and replaces its file.
    server.Game().BumpVersion("venues");
    MakeFacade(APIEnvironment::Local);
    server.ClearJournal();
    ASSERT_TRUE(Await(api->LoadDataAsync()).IsSuccess());
    EXPECT_EQ(server.Count("GET", "/venue"), 1u);
    EXPECT_EQ(server.Count("GET", "/level"), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder / "Local/Cache/_cache_Venue_1"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Local/Cache/_cache_Venue_2"));

    // Sign-out: the user's objects are dirty but readable; a version reload marks only its object.
    api->ResetUserData();
    EXPECT_TRUE(api->Wallet().Wallet().isDirty());
    EXPECT_TRUE(api->Wallet().Wallet().HasValue());
    EXPECT_FALSE(api->Levels().Levels().isDirty());
    api->ReloadVersionCachedObjectByName("venues");
    EXPECT_TRUE(api->Venues().Venues().isDirty());
    EXPECT_FALSE(api->Seasons().Seasons().isDirty());
}

TEST_F(FacadeLoopbackTest, StagingDownloadsTheLocalizationFileOfItsVersion) {
    MakeFacade(APIEnvironment::Staging);
    ASSERT_TRUE(Await(service->LoginAsGuest("", "")).IsSuccess());
    std::vector<float> progress;
    ASSERT_TRUE(Await(api->LoadDataAsync([&](float p) { progress.push_back(p); })).IsSuccess());
    EXPECT_EQ(progress.size(), 14u);
    ASSERT_TRUE(api->Localization().LocalizationFile());
    const auto& file = api->Localization().LocalizationFile()->value();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetTermTranslation("GameTerms", "ExitConfirmationTitle")->en, "Leave the game?");
    const auto stamp = file->fileInfo->versionTimestamp;
    EXPECT_EQ(server.Count("GET", "/localization/download/" + std::to_string(stamp)), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder / ("Staging/Cache/_cache_LocalizationFile_" + std::to_string(stamp))));
    for (const auto& e : server.Journal())
        if (e.path.rfind("/localization/", 0) == 0) {
            EXPECT_FALSE(e.Header("Authorization"));
        }
}

TEST_F(FacadeLoopbackTest, PurchasesDebitOnceAndRefuseWithTypedErrors) {
    ASSERT_TRUE(Await(service->LoginAsGuest("", "")).IsSuccess());
    // 1500 coins for the merchant: too few coins, nothing changes.
    auto tooDear = Await(api->StoreItems().PurchaseItem(2));
    ASSERT_TRUE(tooDear.IsError());
    EXPECT_EQ(tooDear.Error()->errorEnum, StorePurchaseError::InsufficientCurrency);
    EXPECT_FALSE(tooDear.Error()->IsBasicAPIError());
    EXPECT_EQ(Await(api->Wallet().GetWallet()).Value().balance.coins, 1000);

    // An expired token: the purchase is refused, refreshed once and resent, and spends once.
    server.Store().ExpireAccessTokens();
    server.ClearJournal();
    auto bought = Await(api->StoreItems().PurchaseItem(1));
    ASSERT_TRUE(bought.IsSuccess());
    EXPECT_EQ(server.Count("POST", "/store/items/purchase"), 2u);
    EXPECT_EQ(server.Count("POST", "/auth/refresh"), 1u);
    EXPECT_EQ(Await(api->Wallet().GetWallet()).Value().balance.coins, 500);
    const auto owned = Await(api->UserGameItems().GetUserItems()).Value();
    EXPECT_NE(std::find(owned.begin(), owned.end(), 2), owned.end());
    EXPECT_EQ(Await(api->StoreItems().PurchaseItem(1)).Error()->errorEnum, StorePurchaseError::ItemAlreadyOwned);

    // Coins for gems, the daily reward once, a gift credited once when read.
    ASSERT_TRUE(Await(api->StoreCoins().PurchaseCoins(1)).IsSuccess());
    auto wallet = Await(api->Wallet().ClaimDailyReward()).Value();
    EXPECT_EQ(wallet.balance.coins, 500 + 500 + 100);
    EXPECT_EQ(wallet.balance.gems, 15);
    EXPECT_TRUE(wallet.lastClaimedDailyReward);
    EXPECT_EQ(Await(api->Wallet().ClaimDailyReward()).Error()->errorEnum, WalletRewardError::RewardNotReady);
    const auto messages = Await(api->Messages().GetUserMessages()).Value();
    ASSERT_EQ(messages.size(), 2u);
    ASSERT_TRUE(dynamic_cast<GiftMessage*>(messages[1].get()));
    ASSERT_TRUE(Await(api->Messages().MarkGiftMessageAsRead(messages[1]->id)).IsSuccess());
    ASSERT_TRUE(Await(api->Messages().MarkGiftMessageAsRead(messages[1]->id)).IsSuccess());
    EXPECT_EQ(Await(api->Wallet().GetWallet()).Value().balance.coins, 1100 + 250);
}

TEST_F(FacadeLoopbackTest, FriendsMissionsAndSeasonsAgainstTheDouble) {
    ASSERT_TRUE(Await(service->Register("zedd@example.com", "zeddy", "Secret-123")).IsSuccess());
    const auto zed = *api->apiConfigProvider().userId();
    service->LogOut();
    ASSERT_TRUE(Await(service->LoginAsGuest("", "")).IsSuccess());
    ASSERT_TRUE(Await(api->Friends().AddFriend({zed})).IsSuccess());
    EXPECT_EQ(Await(api->Friends().AddFriend({zed})).Error()->errorEnum, AddFriendError::FriendAlreadyAdded);
    EXPECT_EQ(Await(api->Friends().AcceptFriendRequest({zed})).Error()->errorEnum, AcceptFriendError::FriendMustAccept);
    const auto friends = Await(api->UserFriends().GetFriends()).Value();
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].status, FriendStatus::Pending);
    EXPECT_FALSE(friends[0].isPendingMyAcceptance);
    EXPECT_EQ(Await(api->Profile().SearchProfiles("zed")).Value().size(), 1u);

    auto& missions = api->UserMissions();
    Await(missions.LoadActiveMissionsOrGeneratedSets());
    ASSERT_TRUE(missions.HasGeneratedMissionSets());
    const auto offer = missions.GeneratedMissionSets()->front().id;
    auto chosen = Await(missions.SelectGeneratedMissionSet(offer));
    ASSERT_TRUE(chosen.IsSuccess());
    ASSERT_TRUE(Await(missions.GetActiveMissionSet()).IsSuccess());
    EXPECT_TRUE(missions.HasActiveMissions());
    const auto& set = *missions.ActiveMissions();
    EXPECT_EQ(Await(missions.ClaimMissionReward(set.setId, set.missions[0].id)).Error()->errorEnum,
              ClaimMissionRewardError::RewardNotReady);
    ASSERT_TRUE(Await(missions.SkipMission(set.setId, set.missions[0].id)).IsSuccess());
    EXPECT_EQ(Await(missions.GetGeneratedMissionSets(false)).Error()->errorEnum,
              GenerateMissionSetsError::ActiveMissionSetAvailable);

    auto seasons = Await(api->Seasons().GetLatestSeason()).Value();
    ASSERT_EQ(seasons.size(), 2u);
    ASSERT_TRUE(Await(api->Seasons().Seasons().Fetch(false)));
    EXPECT_EQ(api->Seasons().GetActiveSeason()->id, 2);
    EXPECT_EQ(api->Seasons().GetPreviousSeason()->id, 1);
    ASSERT_TRUE(Await(api->Seasons().ResetSeasonScore()).IsSuccess());
    EXPECT_EQ(Await(api->Seasons().GetLatestSeasonScore()).Value().seasonId, 2);
    auto top = Await(api->SeasonLeaderboards().GetTopSeasonPlayers(2, 3)).Value();
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].profile.username, "Layla");
    auto overview = Await(api->VenueLeaderboards().GetVenueLeaderboardOverview(1, zed, 2)).Value();
    EXPECT_EQ(overview.weekly.topScores.size(), 2u);
    EXPECT_FALSE(overview.weekly.rank);
}
