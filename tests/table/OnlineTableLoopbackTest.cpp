// The online table end to end on loopback: the back-end double and the match server run in this
// process (real HTTP and TCP on their own threads). The table's player signs in as a guest through
// the services the launcher builds, and a second person signs in on a client of its own; both
// matchmake into a ranked venue, computers take the other two seats, and the match is played on the
// table to the game-over popup. The table's connection is cut in the middle of the first hand: the
// client comes back, the match is rebuilt on a new table, and it goes on to the end. The wallet the
// table showed at the end is what the back end holds after settling the match.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "OnlineTableSupport.h"
#include "api/QzCoreAPI.h"
#include "api/client/AuthenticationService.h"
#include "api/client/EngineHttpClientAdapter.h"
#include "api/client/NetworkTime.h"
#include "api/client/Persistence.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "app/state/UserState.h"
#include "io/Http.h"
#include "io/Settings.h"
#include "online/client/QzCoreGameClientAPI.h"
#include "online/client/WebApiAuthentication.h"
#include "online/client/ZorvaGameClient.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/GameStore.h"
#include "peers/backend/Sql.h"
#include "peers/matchserver/HttpBackendDirectory.h"
#include "peers/matchserver/MatchServer.h"
#include "peers/matchserver/match/ZorvaMatchFactory.h"
#include "peers/matchserver/match/ZorvaTreeFile.h"
#include "services/ads/SimulatedAdsSdk.h"
#include "services/analytics/FlushTimer.h"
#include "services/net/HttpSender.h"
#include "table/online/ZorvaOnlineTable.h"
#include "table/popups/GameOverPopup.h"
#include "table/popups/ZorvaGameOverPopup.h"

using namespace TableTest;
using namespace Peers::MatchServer;
using Multiplayer::Client::ZorvaClientMatchScope;
using Multiplayer::Client::ZorvaGameClient;

namespace {

constexpr std::int32_t RankedVenue = 2;
const char* const kServerKey = "table-e2e-key";

struct ClientFactory final : IGameClientFactory {
    std::unique_ptr<Multiplayer::Client::GameClient> CreateGameClient(Multiplayer::Client::InternetProtocol protocol,
                                                                      Multiplayer::Client::IGameClientAPI& api,
                                                                      Multiplayer::Client::IAuthenticationService& auth) override {
        return std::make_unique<ZorvaGameClient>(protocol, api, auth, "1.0");
    }
};

// Play timers for a brisk match that never times a seat out.
Game::Zorva::ZorvaPlayTimers Brisk() {
    auto t = Game::Zorva::ZorvaPlayTimers::ZeroTimers();
    for (float* f : {&t.delayAfterDealingPhase1, &t.delayAfterDealingPhase2, &t.delayAIBid, &t.delayAIPlay, &t.delayEndTrick,
                     &t.postRoundDelay, &t.capotDisplayTimer, &t.projectDisplayTimer, &t.delayQuickRestartHand, &t.postGameOverDelay})
        *f = 0.001f;
    t.autoBidTimer = t.autoPlayTimer = t.autoMiscActTimer = t.ikkaTimer = t.kickAfterSecondsOfIdle = 1000.f;
    return t;
}

// Answers the prompts of one seat with the first choice the rules allow, on the frame after each
// prompt; a card is played through `play` (the table's hand for the table's player).
class Answers {
public:
    using Play = std::function<void(const Game::Common::Card&)>;
    Answers(ZorvaClientMatchScope& s, Play play) : s_(s), play_(std::move(play)) {
        using namespace Game::Zorva;
        using Game::Common::CardSuit;
        subs_ += s.OnPlayerShouldBid.Subscribe([this](ZorvaPlayer&) {
            Later([this] {
                const bool hokum = (bidHokum && s_.IsBidLegal(ZorvaBidType::Hokum)) || !s_.IsBidLegal(ZorvaBidType::Pass);
                s_.Bid(hokum ? ZorvaBidType::Hokum : ZorvaBidType::Pass);
            });
        });
        subs_ += s.OnPlayerDidBid.Subscribe([this](ZorvaPlayer& p, ZorvaBidType bid) {
            if (p.seatingIndex == s_.localPlayerIndex() && bid == ZorvaBidType::Hokum) ++hokumBids;
        });
        subs_ += s.OnUserMissionProgressIncremented.Subscribe([this](int id) { ++missionSteps[id]; });
        subs_ += s.OnPlayerShouldDouble.Subscribe([this](ZorvaPlayer& p) {
            const int seat = p.seatingIndex;
            Later([this, seat] { s_.SkipDouble(seat); });
        });
        subs_ += s.OnPlayerShouldPickSuit.Subscribe([this](ZorvaPlayer&) {
            Later([this] {
                for (auto suit : {CardSuit::Hearts, CardSuit::Spades, CardSuit::Diamonds, CardSuit::Clubs})
                    if (s_.IsSuitLegal(suit)) {
                        s_.SwitchTrump(suit);
                        return;
                    }
            });
        });
        subs_ += s.OnPlayerShouldDeclareProject.Subscribe([this](ZorvaPlayer&) { Later([this] { s_.DeclareProject(nullptr, nullptr); }); });
        subs_ += s.OnPlayerShouldAnnounceIkka.Subscribe([this](ZorvaPlayer& p, const Game::Common::Card&) {
            ZorvaPlayer* player = &p;
            Later([this, player] { s_.SkipIkka(*player); });
        });
        subs_ += s.OnPlayerShouldPlayCard.Subscribe([this](ZorvaPlayer& p, const Game::Common::CardBundle& legal) {
            if (p.seatingIndex != s_.localPlayerIndex() || legal.empty()) return;
            if (holdAtTrick3 && s_.roundSummaries().empty() && s_.roundTricks().size() == 3) {
                holding = true;
                return;
            }
            const Game::Common::Card card = legal.front();
            Later([this, card] { play_(card); });
        });
        subs_ += s.OnDealCardsPhase1.Subscribe([this](const Game::Common::Card&) { ++hands; });
        subs_ += s.OnGameEnded.Subscribe([this](int) { gameEnded = true; });
    }
    ~Answers() {
        for (Core::TimerId id : pending_) Core::Loop::Current().Cancel(id);
    }
    bool holdAtTrick3 = false, holding = false, gameEnded = false;
    bool bidHokum = false;  // bid Hokum whenever the rules allow
    int hands = 0;
    int hokumBids = 0;                  // the seat's own Hokum bids
    std::map<int, int> missionSteps;    // the server's mission steps, by user-mission id

private:
    void Later(std::function<void()> answer) {
        pending_.push_back(Core::Loop::Current().NextFrame([answer = std::move(answer)] { answer(); }));
    }
    ZorvaClientMatchScope& s_;
    Play play_;
    Core::SubscriptionBag subs_;
    std::vector<Core::TimerId> pending_;
};

// The second person: a client of its own over the same back end.
struct Person {
    std::unique_ptr<API::Client::QzCoreAPI> api;
    std::unique_ptr<API::Client::AuthenticationService> auth;
    std::unique_ptr<Multiplayer::Client::QzCoreGameClientAPI> gameApi;
    std::unique_ptr<Multiplayer::Client::WebApiAuthentication> webAuth;
    std::unique_ptr<ZorvaGameClient> client;
    std::unique_ptr<Answers> answers;
};

struct OnlineLoopback : TableFixture {
    Peers::Backend::BackendServer backend{[] {
        Peers::Backend::BackendOptions o;
        o.matchServerKey = kServerKey;
        return o;
    }()};
    Io::CurlHttpService http;
    std::shared_ptr<API::Client::EngineHttpClientAdapter> adapter = std::make_shared<API::Client::EngineHttpClientAdapter>(http, 300.0);
    OnlineTest::TestServices services;
    ClientFactory factory;
    std::unique_ptr<MatchServer> server;
    std::vector<ZorvaGameScene*> tables;
    std::unique_ptr<Answers> answers;
    bool holdAtTrick3 = false;  // carried over to the answers of a rebuilt table
    bool bidHokum = false;
    Person other;

    void SetUp() override {
        backend.Start(0);
        API::Client::APIClient::SetHttpClientAdapter(adapter);
        API::Client::PersistenceHandlers::SetPersistentDataFolder(dir / "api");
        // The ranked venue with an entry cost opens to a new player here.
        backend.Game().Transaction([](sqlite3* db) {
            auto venue = Peers::Backend::GameStore::GetIn(db, "venue", RankedVenue);
            if (!venue) return;
            (*venue)["minimumLevel"] = 1;
            Peers::Backend::Statement up(db, "UPDATE catalog SET json = ?1 WHERE kind = 'venue' AND id = ?2");
            up.Bind(1, venue->dump()).Bind(2, RankedVenue);
            up.Step();
        });
        // The match server's venues: the back end's, with a short game and brisk timers.
        std::vector<API::Contracts::Venue> venues;
        for (const auto& json : backend.Game().List("venue")) venues.push_back(Core::NSJson::FromJson<API::Contracts::Venue>(json));
        Game::Zorva::ZorvaOptions options;
        options.winningScore = 60;
        options.playTimers = Game::Zorva::ZorvaPlayTimersResolver::ToVenueOverrides(Brisk());
        for (auto& v : venues) v.gameOptionsJson = Game::Zorva::WriteZorvaOptionsJson(options);
        ZorvaMatchSettings match;
        match.behaviorTree = LoadZorvaTree(std::string(ZORVA_BINARY_DIR) + "/assets/ai/zorva.bt");
        match.startDelay = 0.f;
        match.gameSeed = 2026;
        MatchServerOptions serverOptions;
        serverOptions.matchmaker.venues = venues;
        // Computers fill a table only when the test says so (FillWhenQueued), however slowly the players
        // reach the queue on a loaded machine.
        serverOptions.matchmaker.fillAfterSeconds = TestSupport::kPatience;
        serverOptions.backend = std::make_shared<HttpBackendDirectory>(backend.BaseUrl(), 5.0, kServerKey);
        serverOptions.matchFactory = std::make_shared<ZorvaMatchFactory>(match);
        server = std::make_unique<MatchServer>(serverOptions);
        const int port = server->Start(0);
        ASSERT_GT(port, 0);
        backend.Game().PutSetting("gameServer", Core::Json{{"host", "127.0.0.1"}, {"tcpPort", port}, {"udpPort", 0}});

        // A hosted environment: the web API names the match server.
        services.Start(factory, API::Contracts::APIEnvironment::Staging, "device-table");
        GameServices::API()->apiConfigProvider().SetBaseUrl(backend.BaseUrl());
        ZorvaOnlineTable::RegisterTemplates(world, GameAssets::Templates.Game);
    }
    void TearDown() override {
        answers.reset();
        other.answers.reset();
        if (Scene* s = current()) s->node().DestroyImmediate();
        if (other.client) other.client->Dispose();
        other.client.reset();
        other.webAuth.reset();
        other.gameApi.reset();
        other.auth.reset();
        other.api.reset();
        services.Stop();
        if (server) server->Stop();
        server.reset();
        API::Client::APIClient::SetHttpClientAdapter(std::shared_ptr<API::Client::IHttpClient>());
        backend.Stop();
        API::Client::NetworkTime::SetServerOffset(Core::TimeSpan{});
        API::Client::PersistenceHandlers::SetPersistentDataFolder({});
    }

    bool Wait(const std::function<bool()>& done, double seconds = TestSupport::kPatience) {
        return TestSupport::StepUntil([&] {
            http.WaitForActivity(1);
            screen.Frames(1);
        }, done, seconds);
    }
    template <class T>
    T Await(Core::Task<T>&& task, double seconds = TestSupport::kPatience) {
        if (!Wait([&] { return task.IsCompleted(); }, seconds)) throw std::runtime_error("task did not complete");
        return task.Get();
    }

    ZorvaClientMatchScope& Match() { return *GameServices::GameClient()->GetMatchScope<ZorvaClientMatchScope>(); }
    ZorvaGameScene* Table() const { return tables.empty() ? nullptr : tables.back(); }

    // The table's player: signed in, the user's data loaded, connected, a new table per match report.
    void SignInTablePlayer() {
        ASSERT_TRUE(Await(GameServices::AuthenticationService()->LoginAsGuest("device-table", "table")).IsSuccess());
        ASSERT_TRUE(Await(GameServices::API()->LoadDataAsync()).IsSuccess());
        ASSERT_TRUE(Await(GameServices::GameClient()->ConnectAsync(true)));
        auto scope = GameServices::GameClient()->GetMatchScope();
        std::weak_ptr<NetworkScopes::IClientScope> weak = scope;
        Match().SetOnInitializedOrReverted([this, weak] {
            auto s = weak.lock();
            if (!s) return;
            ZorvaGameScene& table = host->ShowScene(Template<ZorvaGameScene>(GameAssets::Templates.Game.Scene));
            table.SetEnableAnimations(false);
            tables.push_back(&table);
            table.InitializeMultiplayerGame(s);
            // Cards go through the table's local hand, as a double tap sends them.
            answers = std::make_unique<Answers>(Match(), [this](const Game::Common::Card& card) { PlayOnTable(card); });
            answers->holdAtTrick3 = holdAtTrick3;
            answers->bidHokum = bidHokum;
        });
    }
    void PlayOnTable(const Game::Common::Card& card) {
        ZorvaGameScene* table = Table();
        if (!table || !table->table()) return;
        UICardLayout* hand = table->table()->Seat(Match().localPlayerIndex())->cardLayout.Get();
        for (auto& view : hand->uicards)
            if (view && view->card == card && hand->OnCardPlayed) {
                hand->OnCardPlayed(*view);
                return;
            }
        ADD_FAILURE() << "the table's hand has no view of " << card.ToString();
    }
    void SignInOther() {
        other.api = std::make_unique<API::Client::QzCoreAPI>(API::Contracts::App::Zorva, API::Contracts::APIEnvironment::Staging,
                                                             API::Contracts::Platform::GoogleAndroid,
                                                             std::make_shared<API::Client::MemoryPersistenceHandler>());
        other.api->apiConfigProvider().SetBaseUrl(backend.BaseUrl());
        API::Contracts::AppLoginMetadata metadata;
        metadata.appVersionNumber = "1.0";
        metadata.device.uniqueId = "device-other";
        other.auth = std::make_unique<API::Client::AuthenticationService>(other.api->apiConfigProvider(), other.api->Authentication(), metadata);
        ASSERT_TRUE(Await(other.auth->LoginAsGuest("device-other", "other")).IsSuccess());
        ASSERT_TRUE(Await(other.api->LoadDataAsync()).IsSuccess());
        other.gameApi = std::make_unique<Multiplayer::Client::QzCoreGameClientAPI>(*other.api);
        other.webAuth = std::make_unique<Multiplayer::Client::WebApiAuthentication>(*other.auth, other.api->apiConfigProvider());
        other.client = std::make_unique<ZorvaGameClient>(Multiplayer::Client::InternetProtocol::TCP, *other.gameApi, *other.webAuth, "1.0");
        ZorvaClientMatchScope& m = *other.client->Match;
        m.SetOnInitializedOrReverted([this, &m] {
            other.answers = std::make_unique<Answers>(m, [&m](const Game::Common::Card& c) { m.PlayCard(c, Game::Common::PlaySource::LocalPlayer); });
        });
        ASSERT_TRUE(Await(other.client->ConnectAsync(true)));
    }
    // Once `players` wait in the ranked venue's queue, computers fill their table.
    void FillWhenQueued(std::size_t players) {
        ASSERT_TRUE(Wait([&] { return server->Run([&] { return server->matchmaker().QueuedPlayers(RankedVenue); }) == players; }));
        server->Run([&] {
            server->matchmaker().ProcessQueues(Peers::MatchServer::MatchmakerScope::Clock::now() + std::chrono::hours(1));
            return 0;
        });
    }
    std::int64_t MissionProgress(std::int64_t userMissionId) {
        return backend.Game().Transaction([&](sqlite3* db) {
            Peers::Backend::Statement s(db, "SELECT progress FROM user_missions WHERE id = ?1");
            s.Bind(1, userMissionId);
            return s.Step() ? s.Int(0) : std::int64_t{-1};
        });
    }
    bool Settled(std::int32_t user) {
        return backend.Game().Transaction([&](sqlite3* db) {
            Peers::Backend::Statement t(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'match_settlements'");
            if (!t.Step()) return false;
            Peers::Backend::Statement s(db, "SELECT 1 FROM match_settlements WHERE user_id = ?1");
            s.Bind(1, std::int64_t{user});
            return s.Step();
        });
    }
    std::int64_t BackendCoins(std::int32_t user) {
        return backend.Game().Transaction([&](sqlite3* db) {
            Peers::Backend::Statement s(db, "SELECT coins FROM wallets WHERE user_id = ?1");
            s.Bind(1, std::int64_t{user});
            return s.Step() ? s.Int(0) : std::int64_t{-1};
        });
    }
};

}  // namespace

TEST_F(OnlineLoopback, TwoPeopleAndTwoComputersPlayAMatchOnTheTableThroughACutConnection) {
    SignInTablePlayer();
    SignInOther();
    const std::int32_t me = *GameServices::API()->apiConfigProvider().userId();
    const int coinsBefore = UserState::Wallet().value()->balance.coins;
    const std::int64_t serverCoinsBefore = BackendCoins(me);
    ASSERT_EQ(serverCoinsBefore, coinsBefore);
    GameServices::GameClient()->Matchmaker->StartMatchmaking(RankedVenue);
    other.client->Matchmaker->StartMatchmaking(RankedVenue);
    FillWhenQueued(2);
    ASSERT_TRUE(Wait([&] { return Table() && Table()->online(); }));
    ASSERT_TRUE(Wait([&] { return other.answers != nullptr; }));
    // The lobby: the other person and two computers around the table. The other's seat shows as sat
    // out (a computer's) until its connection has joined the match, which a loaded machine delays.
    const int local = Match().localPlayerIndex();
    int people = 0, computers = 0;
    EXPECT_TRUE(Wait([&] {
        people = computers = 0;
        for (auto* p : Match().Players().AllPlayers()) {
            people += p->isRemote() ? 1 : 0;
            computers += p->isAI() ? 1 : 0;
        }
        return people == 1 && computers == 2;
    })) << people << " people and " << computers << " computers";
    holdAtTrick3 = answers->holdAtTrick3 = true;
    // The match starts by itself; the entry cost leaves the shown wallet once.
    ASSERT_TRUE(Wait([&] { return answers->holding; })) << "hands: " << answers->hands;
    EXPECT_EQ(UserState::Wallet().value()->balance.coins, coinsBefore - 200);
    const std::size_t handBefore = Table()->table()->Seat(local)->cardLayout->uicards.size();

    // The server's side of the table's connection goes away in the middle of the hand.
    server->Run([&] {
        for (auto& peer : server->transport().Peers())
            if (peer->userId && *peer->userId == me) peer->Disconnect();
        return 0;
    });
    ASSERT_TRUE(Wait([&] { return tables.size() == 2; })) << "the client comes back and the table is rebuilt";
    EXPECT_EQ(Match().localPlayerIndex(), local);
    EXPECT_EQ(Table()->table()->Seat(local)->cardLayout->uicards.size(), handBefore) << "the rebuilt hand";
    EXPECT_EQ(Table()->online()->preStartView(), nullptr);
    EXPECT_EQ(UserState::Wallet().value()->balance.coins, coinsBefore - 200) << "a rejoin never pays twice";
    ASSERT_TRUE(Wait([&] { return answers->holding; })) << "the open prompt comes again";
    holdAtTrick3 = answers->holdAtTrick3 = false;
    answers->holding = false;
    std::optional<Game::Common::CardBundle> playable;
    ASSERT_TRUE(Match().TryGetLocalPendingPlayableCards(playable));
    PlayOnTable(playable->front());

    // To the end on both clients, and the game-over popup on the table with the venue's rewards.
    ASSERT_TRUE(Wait([&] { return answers->gameEnded && other.answers->gameEnded; })) << "hands: " << answers->hands;
    ASSERT_TRUE(Wait([&] { return Table()->gameOverPopupShown(); }));
    std::vector<ZorvaGameOverPopup*> overs;
    ASSERT_TRUE(Wait([&] {
        overs = Popups<ZorvaGameOverPopup>();
        return !overs.empty();
    }));
    screen.Seconds(3.5);
    const int shown = UserState::Wallet().value()->balance.coins;
    const bool won = Match().teamTotalScores()[static_cast<std::size_t>(local % 2)] > Match().teamTotalScores()[static_cast<std::size_t>(1 - local % 2)];
    EXPECT_EQ(shown, coinsBefore - 200 + (won ? 450 : 0));
    // The back end settled the match itself: what the table showed is what it holds.
    ASSERT_TRUE(Wait([&] { return BackendCoins(me) != serverCoinsBefore; }));
    EXPECT_EQ(BackendCoins(me), shown);
    // The shown wallet is fetched again and agrees.
    auto fetched = Await(UserState::Wallet().Fetch(true));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->balance.coins, shown);
}

// Missions counted during the match: each Hokum bid of the table's player reaches the back end as
// it happens, the back end answers the user missions it advanced, and the match server tells the
// seat; the mission that reaches its target shows the notice on the table before the game ends.
// The settlement afterwards counts none of those bids again.
TEST_F(OnlineLoopback, MissionsAdvanceDuringTheMatchAndTheSettlementCountsNothingTwice) {
    SignInTablePlayer();
    const std::int32_t me = *GameServices::API()->apiConfigProvider().userId();
    // An active set of two Hokum missions: one done at the first bid, one far from done.
    backend.Game().Transaction([&](sqlite3* db) {
        auto set = Peers::Backend::GameStore::GetIn(db, "missionSet", 1);
        ASSERT_TRUE(set);
        auto& items = (*set)["missions"];
        ASSERT_EQ(items.size(), 2u);
        const Core::Json hokum = Peers::Backend::GameStore::GetIn(db, "mission", 2).value_or(Core::Json());
        ASSERT_TRUE(hokum.is_object());
        for (std::size_t i = 0; i < 2; ++i) {
            items[i]["missionId"] = 2;
            items[i]["mission"] = hokum;
            items[i]["maxProgress"] = i == 0 ? 1 : 50;
        }
        Peers::Backend::Statement up(db, "UPDATE catalog SET json = ?1 WHERE kind = 'missionSet' AND id = 1");
        up.Bind(1, set->dump());
        up.Step();
        Peers::Backend::Statement add(db, "INSERT INTO user_sets (id, user_id, mission_set_id, created_at, expires_at, status)"
                                          " VALUES (60, ?1, 1, '2026-01-01T00:00:00Z', '2999-01-01T00:00:00Z', 'Started')");
        add.Bind(1, std::int64_t{me});
        add.Step();
        for (const std::int64_t item : {101, 102}) {
            Peers::Backend::Statement m(db, "INSERT INTO user_missions (user_set_id, user_id, item_id, progress, status)"
                                            " VALUES (60, ?1, ?2, 0, 'Started')");
            m.Bind(1, std::int64_t{me}).Bind(2, item);
            m.Step();
        }
    });
    ASSERT_TRUE(Await(GameServices::API()->UserMissions().GetActiveMissionSet()).IsSuccess());
    ASSERT_TRUE(GameServices::API()->UserMissions().HasActiveMissions());
    const auto& held = GameServices::API()->UserMissions().ActiveMissions()->missions;
    ASSERT_EQ(held.size(), 2u);
    const int quick = held[0].missionSetItem.maxProgress == 1 ? held[0].id : held[1].id;
    const int slow = quick == held[0].id ? held[1].id : held[0].id;

    bidHokum = true;
    GameServices::GameClient()->Matchmaker->StartMatchmaking(RankedVenue);
    FillWhenQueued(1);
    ASSERT_TRUE(Wait([&] { return Table() && Table()->online() && answers; }));
    // The notice of the quick mission comes during the match.
    bool noticeInMatch = false;
    ASSERT_TRUE(Wait([&] {
        if (!Popups<MissionCompletedNotificationPopup>().empty()) noticeInMatch = !answers->gameEnded;
        return noticeInMatch || answers->gameEnded;
    })) << "hands: " << answers->hands;
    EXPECT_TRUE(noticeInMatch) << "Hokum bids: " << answers->hokumBids;
    auto notices = Popups<MissionCompletedNotificationPopup>();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->descriptionLabel->text(), "Bid Hokum twice");
    EXPECT_EQ(answers->missionSteps[quick], 1);
    EXPECT_EQ(held[quick == held[0].id ? 0 : 1].status, API::Contracts::MissionStatus::Completed) << "the table's copy";

    ASSERT_TRUE(Wait([&] { return answers->gameEnded; })) << "hands: " << answers->hands;
    ASSERT_TRUE(Wait([&] { return Settled(me); }));
    // Every bid was told once, and the back end holds exactly what it told.
    EXPECT_GE(answers->hokumBids, 1);
    EXPECT_EQ(answers->missionSteps[slow], answers->hokumBids);
    EXPECT_EQ(MissionProgress(quick), 1);
    EXPECT_EQ(MissionProgress(slow), answers->missionSteps[slow]);
    EXPECT_EQ(answers->missionSteps.size(), 2u) << "no other mission was told";
}
