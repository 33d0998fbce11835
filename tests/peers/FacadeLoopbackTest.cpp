/*
 * Drives the whole client facade over loopback against a test server and checks both what the
 * caller gets back and which requests reached the server. Each test signs in through the service,
 * calls the facade, waits with Await, then reads the server's journal, the facade's held objects
 * or the cache folder. The journal builds up until it is cleared, so request counts and positions
 * depend on where a test clears it. Steps within a test build on each other: balances, ownership,
 * cache files and sign-in state carry over to later checks.
 */
#include <algorithm>
#include <fstream>

#include "LoopbackFixture.h"
#include "peers/backend/BackendStore.h"
#include "peers/backend/GameStore.h"

using namespace API::Client;
using namespace API::Contracts;
using Peers::Backend::BackendServer;

namespace {

class FacadeLoopbackTest : public PeersTest::LoopbackFixture {
protected:
    // A Local facade is ready before each test body. A test that needs another environment, or one
    // with nothing in memory, calls MakeFacade again.
    void SetUp() override {
        LoopbackFixture::SetUp();
        MakeFacade(APIEnvironment::Local);
    }
    // Hides the base version and passes the same token handler each time, so a facade made later
    // in a test is still signed in.
    void MakeFacade(APIEnvironment environment) { LoopbackFixture::MakeFacade(environment, tokens); }
    // Turns each journal entry into one comparable line, in arrival order. The question mark is
    // added only when there is a query, giving "GET /wallet/current" but "GET /venue?pageSize=60".
    std::vector<std::string> Requests() {
        std::vector<std::string> out;
        for (const auto& e : server.Journal()) out.push_back(e.method + " " + e.path + (e.query.empty() ? "" : "?" + e.query));
        return out;
    }

    std::shared_ptr<MemoryPersistenceHandler> tokens = std::make_shared<MemoryPersistenceHandler>();
};

// Takes its argument by value, so the caller's list keeps its order. Used where requests of one
// group may arrive in any order and only the set matters.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST_F(FacadeLoopbackTest, SignInLoadRunsInGroupsAndAReloadReadsTheDiskCache) {
    // Without a sign-in the load fails before anything is sent, which the empty journal confirms.
    EXPECT_EQ(Await(api->LoadDataAsync()).Error()->message(), "Not signed in.");
    EXPECT_TRUE(server.Journal().empty());
    ASSERT_TRUE(Await(service->LoginAsGuest("", "")).IsSuccess());
    // Drops the login request, so that index 0 below is the first request of the load.
    server.ClearJournal();

    std::vector<float> progress;
    ASSERT_TRUE(Await(api->LoadDataAsync([&](float p) { progress.push_back(p); })).IsSuccess());
    const auto requests = Requests();
    // One version record, then groups of 2, 1 and 10 requests: 1 + 2 + 1 + 10 = 14. ASSERT stops
    // the test here on a mismatch, since the lines below index into the list.
    ASSERT_EQ(requests.size(), 14u);
    EXPECT_EQ(requests[0], "GET /versions/current");
    EXPECT_EQ(Sorted({requests[1], requests[2]}), Sorted({"GET /constants/current", "GET /game-server/current"}));
    EXPECT_EQ(requests[3], "GET /profile/current");
    // Iterators are not strings, so these braces pick the range constructor and copy the last ten
    // requests, from index 4 to the end.
    EXPECT_EQ(Sorted({requests.begin() + 4, requests.end()}),
              Sorted({"GET /wallet/current", "GET /user-game-items/user-items", "GET /app/listings?pageSize=20",
                      "GET /venue?pageSize=60", "GET /level?pageSize=60", "GET /season/season/latest",
                      "GET /store/game-items?pageSize=60", "GET /store/items?pageSize=60", "GET /store/coins?pageSize=20",
                      "GET /reports/reasons?pageSize=20"}));
    // The version record does not count as a progress step: 14 requests give 13 reports, from 1/13
    // up to 1.
    ASSERT_EQ(progress.size(), 13u);
    EXPECT_FLOAT_EQ(progress.front(), 1.0f / 13);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    // The number at the end of the file name is the object's version, which the later version
    // change relies on.
    EXPECT_TRUE(std::filesystem::exists(folder / "Local/Cache/_cache_Venue_1"));
    EXPECT_EQ(api->Venues().Venues().value()->size(), 4u);
    EXPECT_EQ(api->Wallet().Wallet().value()->balance.coins, 1000);

    // Unchanged versions: only the version record is asked for, by this facade and by a new one that
    // starts empty and reads the disk copies.
    server.ClearJournal();
    progress.clear();
    ASSERT_TRUE(Await(api->LoadDataAsync([&](float p) { progress.push_back(p); })).IsSuccess());
    EXPECT_EQ(Requests(), std::vector<std::string>{"GET /versions/current"});
    ASSERT_EQ(progress.size(), 13u);
    // Objects that need no request still report a step each, so progress climbs evenly: k = 0
    // gives 1/13 and k = 12 gives 1.
    for (std::size_t k = 0; k < progress.size(); ++k) EXPECT_FLOAT_EQ(progress[k], static_cast<float>(k + 1) / 13) << k;
    // The user's own objects are not versioned and are asked for again; every versioned one is read.
    const std::vector<std::string> unversioned = {"GET /constants/current", "GET /game-server/current",
                                                  "GET /profile/current",   "GET /user-game-items/user-items",
                                                  "GET /versions/current",  "GET /wallet/current"};
    MakeFacade(APIEnvironment::Local);
    server.ClearJournal();
    ASSERT_TRUE(Await(api->LoadDataAsync()).IsSuccess());
    // The expected list is already written in sorted order, so only the actual requests need
    // sorting.
    EXPECT_EQ(Sorted(Requests()), unversioned);
    EXPECT_EQ(api->Venues().Venues().value()->size(), 4u);
    EXPECT_EQ(api->Levels().Levels().value()->size(), 10u);
    EXPECT_EQ(api->StoreItems().VirtualStoreItems().value()->size(), 8u);

    // A changed version refetches that object alone (in a new run) and replaces its file.
    server.Game().BumpVersion("venues");
    MakeFacade(APIEnvironment::Local);
    server.ClearJournal();
    ASSERT_TRUE(Await(api->LoadDataAsync()).IsSuccess());
    auto withVenues = unversioned;
    withVenues.push_back("GET /venue?pageSize=60");
    // The venue line was appended at the end but sorts before "GET /versions/current", so this
    // time both sides are sorted.
    EXPECT_EQ(Sorted(Requests()), Sorted(withVenues));
    // Only the changed object's old copy goes away; the level file, whose version stayed the same,
    // is left in place.
    EXPECT_FALSE(std::filesystem::exists(folder / "Local/Cache/_cache_Venue_1"));
    ASSERT_TRUE(std::filesystem::exists(folder / "Local/Cache/_cache_Venue_2"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Local/Cache/_cache_Level_1"));
    {
        std::ifstream in(folder / "Local/Cache/_cache_Venue_2");
        // The file holds the plain JSON array, so it parses straight into a vector. The empty
        // braces stand for the end-of-stream iterator, which makes the string take the whole file.
        const auto venues = Core::NSJson::Deserialize<std::vector<Venue>>(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_TRUE(venues);
        EXPECT_EQ(venues->size(), 4u);
    }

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
    // One step more than the Local load, for the localization file.
    EXPECT_EQ(progress.size(), 14u);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    // The localization file belongs to group 1, with the profile, after group 0 and before group 2.
    const auto requests = Requests();
    // The journal was not cleared after signing in, so the login takes index 0: 1 + 1 + 2 + 2 + 10
    // = 16.
    ASSERT_EQ(requests.size(), 16u);
    EXPECT_EQ(requests[0], "POST /auth/login-guest");
    EXPECT_EQ(requests[1], "GET /versions/current");
    EXPECT_EQ(Sorted({requests[2], requests[3]}), Sorted({"GET /constants/current", "GET /game-server/current"}));
    EXPECT_EQ(Sorted({requests[4], requests[5]}),
              Sorted({"GET /profile/current", "GET /localization/download/" +
                                                  std::to_string(server.Game().Setting("versions")->at("localization").get<std::int64_t>())}));
    ASSERT_TRUE(api->Localization().LocalizationFile());
    const auto& file = api->Localization().LocalizationFile()->value();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetTermTranslation("GameTerms", "ExitConfirmationTitle")->en, "Leave the game?");
    const auto stamp = file->fileInfo->versionTimestamp;
    // The timestamp inside the file matches the version in the download path and in the cache file
    // name, and the file is fetched just once.
    EXPECT_EQ(server.Count("GET", "/localization/download/" + std::to_string(stamp)), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder / ("Staging/Cache/_cache_LocalizationFile_" + std::to_string(stamp))));
    // Searching backwards from position 0 makes this a prefix test. Localization requests must go
    // out without the user's authorization header.
    for (const auto& e : server.Journal())
        if (e.path.rfind("/localization/", 0) == 0) {
            EXPECT_FALSE(e.Header("Authorization"));
        }
}

TEST_F(FacadeLoopbackTest, PurchasesDebitOnceAndRefuseWithTypedErrors) {
    ASSERT_TRUE(Await(service->LoginAsGuest("", "")).IsSuccess());
    // 1500 coins for the merchant: too few coins, nothing changes.
    const auto ownedBefore = Await(api->UserGameItems().GetUserItems()).Value();
    auto tooDear = Await(api->StoreItems().PurchaseItem(2));
    ASSERT_TRUE(tooDear.IsError());
    EXPECT_EQ(tooDear.Error()->errorEnum, StorePurchaseError::InsufficientCurrency);
    // The refusal arrives as the purchase's own error value, not as a general API error.
    EXPECT_FALSE(tooDear.Error()->IsBasicAPIError());
    const auto walletAfter = Await(api->Wallet().GetWallet()).Value();
    EXPECT_EQ(walletAfter.balance.coins, 1000);
    EXPECT_EQ(walletAfter.balance.gems, 20);
    EXPECT_EQ(Await(api->UserGameItems().GetUserItems()).Value(), ownedBefore);

    // An expired token: the purchase is refused, refreshed once and resent, and spends once.
    server.Store().ExpireAccessTokens();
    // Cleared so that the counts below cover this one purchase with its refresh and resend.
    server.ClearJournal();
    auto bought = Await(api->StoreItems().PurchaseItem(1));
    ASSERT_TRUE(bought.IsSuccess());
    EXPECT_EQ(server.Count("POST", "/store/items/purchase"), 2u);
    EXPECT_EQ(server.Count("POST", "/auth/refresh"), 1u);
    std::vector<int> purchaseAnswers;
    for (const auto& e : server.Journal())
        if (e.path == "/store/items/purchase") purchaseAnswers.push_back(e.status);
    EXPECT_EQ(purchaseAnswers, (std::vector<int>{401, 200}));
    // The price of 500 is taken once although the request was sent twice: 1000 - 500 = 500.
    EXPECT_EQ(Await(api->Wallet().GetWallet()).Value().balance.coins, 500);
    const auto owned = Await(api->UserGameItems().GetUserItems()).Value();
    // Store item 1 grants game item 2; the two ids are separate.
    EXPECT_NE(std::find(owned.begin(), owned.end(), 2), owned.end());
    // The 500 coins left would cover the price again, so ownership is what refuses this purchase,
    // not the balance.
    EXPECT_EQ(Await(api->StoreItems().PurchaseItem(1)).Error()->errorEnum, StorePurchaseError::ItemAlreadyOwned);

    // Coins for gems, the daily reward once, a gift credited once when read.
    ASSERT_TRUE(Await(api->StoreCoins().PurchaseCoins(1)).IsSuccess());
    auto wallet = Await(api->Wallet().ClaimDailyReward()).Value();
    // 500 left after the purchase, 500 bought with gems and 100 from the daily reward make 1100;
    // gems go from 20 to 15.
    EXPECT_EQ(wallet.balance.coins, 500 + 500 + 100);
    EXPECT_EQ(wallet.balance.gems, 15);
    EXPECT_TRUE(wallet.lastClaimedDailyReward);
    EXPECT_EQ(Await(api->Wallet().ClaimDailyReward()).Error()->errorEnum, WalletRewardError::RewardNotReady);
    const auto messages = Await(api->Messages().GetUserMessages()).Value();
    ASSERT_EQ(messages.size(), 2u);
    // Messages are held through a base pointer, so the cast confirms that the second one is a gift
    // before it is marked as read.
    ASSERT_TRUE(dynamic_cast<GiftMessage*>(messages[1].get()));
    ASSERT_TRUE(Await(api->Messages().MarkGiftMessageAsRead(messages[1]->id)).IsSuccess());
    // Marking the same gift again succeeds but credits nothing: the balance below is 1100 + 250 =
    // 1350, not 1600.
    ASSERT_TRUE(Await(api->Messages().MarkGiftMessageAsRead(messages[1]->id)).IsSuccess());
    EXPECT_EQ(Await(api->Wallet().GetWallet()).Value().balance.coins, 1100 + 250);
}

TEST_F(FacadeLoopbackTest, FriendsMissionsAndSeasonsAgainstTheDouble) {
    ASSERT_TRUE(Await(service->Register("zedd@example.com", "zeddy", "Secret-123")).IsSuccess());
    // The id is read while this account is signed in; after the guest login the facade would be
    // acting for a different user.
    const auto zed = *api->apiConfigProvider().userId();
    service->LogOut();
    ASSERT_TRUE(Await(service->LoginAsGuest("", "")).IsSuccess());
    ASSERT_TRUE(Await(api->Friends().AddFriend({zed})).IsSuccess());
    EXPECT_EQ(Await(api->Friends().AddFriend({zed})).Error()->errorEnum, AddFriendError::FriendAlreadyAdded);
    // The sender cannot accept their own request, which stays pending on the other side. That is
    // why the friend entry below is Pending but not awaiting this user.
    EXPECT_EQ(Await(api->Friends().AcceptFriendRequest({zed})).Error()->errorEnum, AcceptFriendError::FriendMustAccept);
    const auto friends = Await(api->UserFriends().GetFriends()).Value();
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].status, FriendStatus::Pending);
    EXPECT_FALSE(friends[0].isPendingMyAcceptance);
    EXPECT_EQ(Await(api->Profile().SearchProfiles("zed")).Value().size(), 1u);

    auto& missions = api->UserMissions();
    // The result is not checked here; the next line checks the state that the call leaves behind.
    Await(missions.LoadActiveMissionsOrGeneratedSets());
    ASSERT_TRUE(missions.HasGeneratedMissionSets());
    const auto offer = missions.GeneratedMissionSets()->front().id;
    auto chosen = Await(missions.SelectGeneratedMissionSet(offer));
    ASSERT_TRUE(chosen.IsSuccess());
    // The active set is loaded after the selection and before it is read below.
    ASSERT_TRUE(Await(missions.GetActiveMissionSet()).IsSuccess());
    EXPECT_TRUE(missions.HasActiveMissions());
    const auto& set = *missions.ActiveMissions();
    EXPECT_EQ(Await(missions.ClaimMissionReward(set.setId, set.missions[0].id)).Error()->errorEnum,
              ClaimMissionRewardError::RewardNotReady);
    ASSERT_TRUE(Await(missions.SkipMission(set.setId, set.missions[0].id)).IsSuccess());
    // Skipping one mission does not end the set, so new sets are still refused.
    EXPECT_EQ(Await(missions.GetGeneratedMissionSets(false)).Error()->errorEnum,
              GenerateMissionSetsError::ActiveMissionSetAvailable);

    auto seasons = Await(api->Seasons().GetLatestSeason()).Value();
    ASSERT_EQ(seasons.size(), 2u);
    // The two getters below are called without Await and read seasons already held, so the fetch
    // comes first.
    ASSERT_TRUE(Await(api->Seasons().Seasons().Fetch(false)));
    EXPECT_EQ(api->Seasons().GetActiveSeason()->id, 2);
    EXPECT_EQ(api->Seasons().GetPreviousSeason()->id, 1);
    ASSERT_TRUE(Await(api->Seasons().ResetSeasonScore()).IsSuccess());
    EXPECT_EQ(Await(api->Seasons().GetLatestSeasonScore()).Value().seasonId, 2);
    auto top = Await(api->SeasonLeaderboards().GetTopSeasonPlayers(2, 3)).Value();
    ASSERT_EQ(top.size(), 3u);
    ASSERT_TRUE(top[0].profile);
    EXPECT_EQ(top[0].profile->username, "Layla");
    EXPECT_EQ(top[0].rank, 1);
    // Asks about the first account, not the signed-in guest. It has posted no score in this test,
    // so its rank is empty while the top list still fills its two places.
    auto overview = Await(api->VenueLeaderboards().GetVenueLeaderboardOverview(1, zed, 2)).Value();
    EXPECT_EQ(overview.weekly.topScores.size(), 2u);
    EXPECT_FALSE(overview.weekly.rank);
}
