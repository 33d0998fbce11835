/*
 * Runs an online table in one process: TestServices starts the global services over local doubles,
 * and OnlineTableFixture swaps in fake links, enters the match scope and registers a callback that
 * builds a new scene whenever the scope reports a new or reverted game. A test then calls Lobby,
 * StartMatch and Deal in that order; calls on the scope flow into the table, and the signals going
 * the other way land in SentSignals. The wallet, the profile, the links and the preferences are
 * shared by the whole process, so the destructor puts the two links back and shuts the services
 * down.
 */
#pragma once
// A headless online table: the table fixture with the web-API services (no match-server client) and
// their cached profile, wallet, venues, levels and season set by hand, and the real online match
// client driven by calling its signal handlers as the match server's signals would. What the client
// sends is recorded; the rejoin and play-again links are fakes.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/Patience.h"
#include "TableGameFixture.h"
#include "api/QzCoreAPI.h"
#include "api/client/Persistence.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "app/state/UserState.h"
#include "io/Http.h"
#include "io/Settings.h"
#include "online/match/ZorvaClientMatchScope.h"
#include "online/scopes/SignalReader.h"
#include "online/shared/SignalIds.h"
#include "services/ads/SimulatedAdsSdk.h"
#include "services/analytics/FlushTimer.h"
#include "services/net/HttpSender.h"
#include "table/online/OnlineMatchPopups.h"
#include "table/online/ZorvaOnlineTable.h"
#include "table/popups/GameOverPopup.h"
#include "table/scene/GameScene.h"

namespace OnlineTest {

using namespace TableTest;
using Game::Common::Card;
using Game::Common::CardRank;
using Game::Common::CardSuit;
using Multiplayer::Client::ZorvaClientMatchScope;

// Answers at once with status 200 and an empty JSON object, so a request through it neither waits
// nor fails.
class NullSender final : public Services::IHttpSender {
public:
    Core::Task<Services::HttpResult> SendAsync(Services::HttpRequestData) override { co_return Services::HttpResult{200, "{}", ""}; }
    Services::HttpResult SendBlocking(Services::HttpRequestData, double) override { return {200, "{}", ""}; }
};

// GameServices::Initialize needs a factory. This one gives null, because the tests call the match
// scope directly and need no client behind it.
struct NoClient final : IGameClientFactory {
    std::unique_ptr<Multiplayer::Client::GameClient> CreateGameClient(Multiplayer::Client::InternetProtocol,
                                                                      Multiplayer::Client::IGameClientAPI&,
                                                                      Multiplayer::Client::IAuthenticationService&) override {
        return nullptr;
    }
};

// The services as the launcher builds them, over test doubles for the outside senders; the web API
// in `environment` (a hosted one names the match server).
struct TestServices {
    // The platform receives plain pointers to sender and ads, so this object must outlive the
    // services: call Stop before it is destroyed.
    NullSender sender;
    Services::SimulatedAdsSdk ads{Services::SimulatedAdsSdk::Options{0.0, false, false, {}}};
    std::shared_ptr<API::Client::MemoryPersistenceHandler> tokens = std::make_shared<API::Client::MemoryPersistenceHandler>();
    std::shared_ptr<Io::MemorySettingsStore> settings = std::make_shared<Io::MemorySettingsStore>();

    void Start(IGameClientFactory& factory, API::Contracts::APIEnvironment environment, const std::string& deviceId) {
        // The memory store goes in before the reset, so that the reset works on it and not on the
        // store used before.
        Preferences::UseStore(settings);
        Preferences::ResetToDefaults();
        ServicePlatform platform;
        platform.mainLoop = &Core::Loop::Current();
        platform.analyticsSender = &sender;
        platform.adsSdk = &ads;
        platform.tokenHandler = tokens;
        platform.loginDevice.uniqueId = deviceId;
        platform.flushTimer = [] { return std::make_unique<Services::ManualFlushTimer>(); };
        // Initialize takes no platform argument, so the platform has to be set first.
        GameServices::SetPlatform(std::move(platform));
        AppInfo info;
        info.appVersion = "1.0";
        info.androidVersion = "1";
        Services::AdsServiceConfig adsConfig;
        adsConfig.AppKeyAndroid = "test-key";
        GameServices::Initialize(API::Contracts::App::Zorva, environment, false, adsConfig, Services::AnalyticsServiceConfig{"phc_test"},
                                 factory, info);
        // The record of debited matches belongs to the class and outlives a table. Many tests use
        // match id 55, and without this a later one would find its entry cost already paid.
        ZorvaOnlineTable::DebitedMatches().clear();
    }
    // The services end while the platform they were built over is still set. Then the platform and
    // the settings store are let go, and the next test starts from default preferences.
    void Stop() {
        GameServices::Shutdown();
        GameServices::SetPlatform({});
        Preferences::UseStore(nullptr);
        Preferences::ResetToDefaults();
    }
};

// Reports no cached venue settings and leaves the string untouched; what the scope tells the
// matchmaker is dropped.
class NoVenueSettings final : public Multiplayer::Client::IClientMatchmakerLink {
public:
    bool TryGetCachedVenueSettingsJson(int, std::string&) const override { return false; }
    void SetLastMatchmakingVenueID(int) override {}
    void MarkAutoRejoinMatch() override {}
    void ClearEnterScopeSceneAction() override {}
};

// The sending side of the network: keeps the bytes of the signals in the order sent and delivers
// nothing.
class SentSignals final : public NetworkScopes::IClientSignalProvider {
public:
    std::vector<std::vector<std::uint8_t>> sent;
    void SendSignal(NetworkScopes::SignalWriter& w) override { sent.push_back(w.ToArraySegment()); }
    // A message starts with the scope channel, followed by the signal id, so the channel is read
    // off first. Nothing is removed from `sent`, so the count covers the whole test so far.
    int Count(std::int32_t id) const {
        int n = 0;
        for (const auto& m : sent) {
            NetworkScopes::SignalReader r(m);
            r.ReadScopeChannel();
            n += r.ReadInt32() == id ? 1 : 0;
        }
        return n;
    }
};

// The test raises `entered` or `failed` by hand to play a reconnection, and reads in `rejoins` how
// often the table asked to rejoin.
class FakeRejoinLink final : public IMatchRejoinLink {
public:
    // Not owned: the fixture holds the scope and sets this in its constructor. While it is null,
    // the link reports no active match.
    ZorvaClientMatchScope* scope = nullptr;
    Core::Event<> entered, failed;
    int rejoins = 0;
    bool IsMatchScopeActive() override { return scope && scope->IsActive(); }
    Core::Event<>* MatchmakerEntered() override { return &entered; }
    Core::Event<>* MatchRejoinFailed() override { return &failed; }
    void SendRejoinMatch() override { ++rejoins; }
};

// Records the venue ids asked for and leaves the outcome to the test, which raises `results`
// itself. Setting `active` to false plays a lost connection.
class FakePlayAgain final : public IPlayAgainLink {
public:
    bool active = true;
    std::vector<int> started;
    Core::Event<Multiplayer::Client::MatchmakingResult> results;
    bool IsMatchmakerActive() override { return active; }
    void StartMatchmaking(int venueId) override { started.push_back(venueId); }
    Core::Event<Multiplayer::Client::MatchmakingResult>* MatchmakingResults() override { return &results; }
};

// No coins and 0 coins differ here: nullopt leaves the currency unset, so the game-over screen has
// no coin reward, while 0 sets an amount that is still shown.
inline API::Contracts::Reward RewardOf(std::optional<int> coins, int xp) {
    API::Contracts::Reward r;
    if (coins) r.currency = API::Contracts::CurrencyAmount(*coins, 0);
    r.xp = xp;
    return r;
}

// VenueOf(2, 200, Ranked, 450, 40, 0, 10) is venue 2 with an entry cost of 200 coins, giving 450
// coins and 40 experience for a win, 0 coins and 10 experience for a loss.
inline API::Contracts::Venue VenueOf(int id, int cost, API::Contracts::VenueRankStyle style, std::optional<int> winCoins, int winXp,
                                     std::optional<int> lossCoins, int lossXp) {
    API::Contracts::Venue v;
    v.id = id;
    v.active = true;
    v.cost = API::Contracts::CurrencyAmount(cost, 0);
    v.rankStyle = style;
    API::Contracts::OutcomeMap<API::Contracts::Reward> map;
    map.Add(std::make_shared<API::Contracts::WinOutcome>(), RewardOf(winCoins, winXp));
    map.Add(std::make_shared<API::Contracts::LossOutcome>(), RewardOf(lossCoins, lossXp));
    v.rewards = API::Contracts::OutcomeRewards(std::move(map));
    return v;
}

// Five ranks of 100 points each (the last open-ended), +20 for a win and -10 for a loss.
inline API::Contracts::Season RankedSeason(int id = 2) {
    API::Contracts::Season s;
    s.id = id;
    for (int i = 0; i < 5; ++i) {
        API::Contracts::Rank r;
        r.id = i + 1;
        r.rank = i + 1;
        r.minScore = i * 100;
        // Both ends belong to the rank: i = 1 gives 100 to 199, so a score of 99 is still rank 1
        // and 100 is rank 2.
        r.maxScore = i == 4 ? 100000 : i * 100 + 99;
        API::Contracts::OutcomeMap<std::int32_t> inc;
        inc.Add(std::make_shared<API::Contracts::WinOutcome>(), 20);
        inc.Add(std::make_shared<API::Contracts::LossOutcome>(), -10);
        r.outcomeRankIncrements = API::Contracts::OutcomeRankIncrements(std::move(inc));
        s.ranks.ranks.push_back(r);
    }
    // Begun a day ago and ending 30 days ahead, so the season is running whenever the tests are
    // run.
    s.startDate = Core::DateTime::UtcNow();
    s.startDate.ticks -= Core::DateTime::TicksPerDay;
    s.endDate = Core::DateTime::UtcNow();
    s.endDate.ticks += 30 * Core::DateTime::TicksPerDay;
    return s;
}

// The last two values are the experience at which the level begins and the gems for reaching it.
// Going from 90 to 130 experience passes 100, which gives level 2 and 2 gems.
inline std::vector<API::Contracts::Level> Levels() {
    std::vector<API::Contracts::Level> out;
    const int xp[] = {0, 100, 250, 500};
    for (int i = 0; i < 4; ++i) out.push_back({i + 1, i + 1, xp[i], i == 0 ? 0 : 2});
    return out;
}

struct OnlineTableFixture : TableFixture {
    TestServices services;
    NoClient factory;
    NoVenueSettings venueSettings;
    SentSignals out;
    // The scope keeps a plain pointer to venueSettings, which is declared earlier and therefore
    // destroyed later.
    std::shared_ptr<ZorvaClientMatchScope> scope = std::make_shared<ZorvaClientMatchScope>(&venueSettings);
    std::shared_ptr<FakeRejoinLink> rejoin = std::make_shared<FakeRejoinLink>();
    // Member initialisers run before the constructor body, so this reads the link that was in
    // place before the body replaces it. The same holds for savedPlayAgain.
    std::shared_ptr<IMatchRejoinLink> savedRejoin = GameScene::RejoinLink();
    std::shared_ptr<FakePlayAgain> playAgain = std::make_shared<FakePlayAgain>();
    std::shared_ptr<IPlayAgainLink> savedPlayAgain = GameOverPopup::PlayAgainLink();
    // The tables shown so far, newest last. The pointers own nothing; older entries serve to count
    // how many games were reported.
    std::vector<ZorvaGameScene*> tables;

    OnlineTableFixture() {
        API::Client::PersistenceHandlers::SetPersistentDataFolder(dir / "api");
        services.Start(factory, API::Contracts::APIEnvironment::Local, "device-online-table");
        PreStartMatchView::RegisterTemplate(world);
        TimeOutPopup::RegisterTemplate(world);
        MissionCompletedNotificationPopup::RegisterTemplate(world);
        rejoin->scope = scope.get();
        GameScene::RejoinLink() = rejoin;
        GameOverPopup::PlayAgainLink() = playAgain;
        // The scope gets its sender before it is entered, so a signal sent from then on is
        // recorded in `out`.
        scope->Initialize(&out, NetworkScopes::ScopeIdentifier(2));
        scope->EnterScope(NetworkScopes::ScopeChannel(-32766));
        // The scope stores the callback below. Capturing the shared pointer there would make the
        // scope hold itself and keep it from being freed.
        std::weak_ptr<ZorvaClientMatchScope> weak = scope;
        // As the shell does: a new table each time the client reports a new or reverted game.
        scope->SetOnInitializedOrReverted([this, weak] {
            auto s = weak.lock();
            if (!s) return;
            ZorvaGameScene& table = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
            table.SetEnableAnimations(false);
            tables.push_back(&table);
            table.InitializeMultiplayerGame(std::static_pointer_cast<NetworkScopes::IClientScope>(s));
        });
        UserState::Wallet().OverrideValue(API::Contracts::Wallet{1, 1, API::Contracts::CurrencyAmount(1000, 5), {}, {}});
        API::Contracts::UserProfile profile;
        profile.userId = 1;
        profile.username = "me";
        profile.userType = API::Contracts::UserType::User;
        // 10 short of level 2 in Levels(), so the 40 experience of a win in venue 2 crosses a
        // level and a loss with 5 would not.
        profile.xp = 90;
        profile.level = 1;
        UserState::Profile().OverrideValue(profile);
        GameServices::API()->Levels().Levels().OverrideValue(Levels());
    }
    ~OnlineTableFixture() override {
        // A refetch the table started may still be on the wire: it ends (answered or refused) before
        // this test's loop does, so the process-wide HTTP service holds nothing of it.
        TestSupport::StepUntil([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            screen.Frames(1);
        }, [] { return Io::CurlHttpService::Shared().ActiveCount() == 0; });
        // The callback captures this fixture, so it is dropped first. The scene is then destroyed
        // while the scope, the links and the services it uses still stand.
        scope->SetOnInitializedOrReverted(nullptr);
        if (Scene* s = current()) s->node().DestroyImmediate();
        GameScene::RejoinLink() = savedRejoin;
        GameOverPopup::PlayAgainLink() = savedPlayAgain;
        scope->Dispose();
        services.Stop();
        API::Client::PersistenceHandlers::SetPersistentDataFolder({});
    }

    void SetVenues(std::vector<API::Contracts::Venue> venues) { GameServices::API()->Venues().Venues().OverrideValue(std::move(venues)); }
    int Coins() const { return UserState::Wallet().value()->balance.coins; }

    // The lobby of a fresh match: the local player in `seat`, a person beside, computers opposite.
    ZorvaGameScene& Lobby(int venueId, int seat = 0) {
        scope->InitializeGame(seat, BriskOptions(), "me", 1, 3, venueId, 77);
        for (int s = 0; s < 4; ++s) {
            if (s == seat) continue;
            // The modulo wraps round the table: with the local player in seat 2, seat 3 is the
            // person and seats 0 and 1 are computers.
            if (s == (seat + 1) % 4) scope->SitIn(s, Multiplayer::Shared::GameUser(40 + s, "Rami", false, 2, 4, 120));
            else scope->SetComputerPlayer(s, s % 2 ? "Salem" : "Noura", 1 + s);
        }
        screen.Frames(2);
        return *tables.back();
    }
    // The match starts (with its id stored, as the server's signal does) and the first deal follows.
    void StartMatch(int matchId) {
        scope->MatchStarted(matchId);
        scope->GameWillStart();
        screen.Frames(2);
    }
    // Deals a hand whose local cards are `own` (5 then 3) with the local player in seat 0.
    void Deal(const std::vector<Card>& own, int dealer = 3) {
        // `own` needs at least five cards. The first phase gets those five, and the second gets
        // the whole hand again, not just the remaining three.
        scope->DealCardsPhase1(Card(CardRank::Num7, CardSuit::Diamonds), {own.begin(), own.begin() + 5}, dealer);
        screen.Seconds(0.5);
        scope->BidPhase1Started();
        for (int s = 0; s < 4; ++s) scope->PlayerDidBid(s, s == 1 ? Game::Zorva::ZorvaBidType::San : Game::Zorva::ZorvaBidType::Pass);
        scope->BidPhase1Ended();
        scope->DealCardsPhase2(own);
        screen.Seconds(0.5);
    }
    // Null until the scope has reported a game. The helpers below that reach through it do not
    // check, so call Lobby or revert a game first.
    ZorvaGameScene* table() const { return tables.empty() ? nullptr : tables.back(); }
    ZorvaOnlineTable& online() const { return *table()->online(); }
    UICardLayout& LocalHand() const { return *table()->table()->Seat(scope->localPlayerIndex())->cardLayout; }
    ZorvaUIPile& Pile() const { return *table()->table()->parts().pile; }
    bool OnMenu() const { return current() && current()->node().GetComponent<MenuStandIn>(); }
};

}  // namespace OnlineTest
