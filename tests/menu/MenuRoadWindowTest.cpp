// The menu road as a player walks it, in a real window: the game's own launcher and screens over
// the back-end double and the match server on loopback, driven only by mouse events
// pushed through SDL into the desktop host. A guest signs in, reaches the main menu, plays a
// single-player game from the set-up to the game-over popup and returns to the menu; then buys a
// card-front set with coins, wears it, and the next game deals with it. Another guest matchmakes
// into a ranked venue, votes to start, plays the whole match against the computers the match server
// seats, and comes back to the menu with the wallet the back end settled. Skips without a display.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "../kit/HandScript.h"
#include "api/client/Persistence.h"
#include "app/shell/AuthenticationScene.h"
#include "app/shell/DialogPopup.h"
#include "app/shell/ReconnectingPopup.h"
#include "app/shell/SignInViews.h"
#include "app/shell/StandInVideoOverlay.h"
#include "app/shell/ZorvaGameLauncher.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "app/state/Storage.h"
#include "app/state/UserState.h"
#include "engine/TestInput.h"
#include "io/AppPaths.h"
#include "io/BackgroundWorker.h"
#include "kit/Builder.h"
#include "kit/ClientRoot.h"
#include "menu/inbox/InboxMessagePopup.h"
#include "menu/main/MainMenuScene.h"
#include "menu/main/MenuHooks.h"
#include "menu/main/MenuTemplates.h"
#include "menu/play/MatchmakingPopup.h"
#include "menu/play/PlayView.h"
#include "menu/play/SingleplayerView.h"
#include "menu/play/VenueView.h"
#include "menu/season/CompetitionStyle.h"
#include "menu/store/EconomyTemplates.h"
#include "menu/store/StoreCells.h"
#include "menu/store/StoreView.h"
#include "menu/store/WalletPanel.h"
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
#include "support/GameComposition.h"
#include "support/Settling.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"
#include "WindowTestDisplay.h"
#include "table/cards/UICard.h"
#include "table/game/ZorvaGameScene.h"
#include "table/game/ZorvaSinglePlayer.h"
#include "table/game/ZorvaTable.h"
#include "table/online/OnlineMatchPopups.h"
#include "table/online/ZorvaOnlineTable.h"
#include "table/popups/GameOverRewards.h"
#include "table/popups/ZorvaGameOverPopup.h"
#include "table/widgets/ZorvaIkkaHud.h"
#include "ui/views/ViewSystem.h"


namespace {

using namespace Velmo::Frontend;
using namespace Game::Zorva;
using Game::Common::Card;
using Game::Common::CardSuit;

using MenuWindow::DisplayEnvironment;

using MenuWindow::kHeight;

// The ranked venue the road joins: it costs coins to enter and pays coins for a win. Here it opens
// to a new player and plays a short game at a brisk pace.
constexpr std::int32_t kRankedVenue = 2;
constexpr int kShortGame = 60;
// How long the match's lobby waits for its players: far longer than the road waits, so the match
// starts by the player's vote.
constexpr float kLobbySeconds = 120;
const char* const kMatchServerKey = "road-match-server-key";

// Venue timers for a brisk match in which no seat is ever timed out.
ZorvaPlayTimers BriskTimers() {
    auto t = ZorvaPlayTimers::ZeroTimers();
    for (float* f : {&t.delayAfterDealingPhase1, &t.delayAfterDealingPhase2, &t.delayAIBid, &t.delayAIPlay, &t.delayEndTrick,
                     &t.postRoundDelay, &t.capotDisplayTimer, &t.projectDisplayTimer, &t.delayQuickRestartHand, &t.postGameOverDelay})
        *f = 0.05f;
    t.autoBidTimer = t.autoPlayTimer = t.autoMiscActTimer = t.ikkaTimer = t.kickAfterSecondsOfIdle = 1000.f;
    return t;
}

// The number a label shows, its digits read in order (-1 without any).
int ShownNumber(const TextNumberAnimator* label) {
    if (!label || !label->TextField()) return -1;
    int value = -1;
    for (char c : label->TextField()->text())
        if (c >= '0' && c <= '9') value = (value < 0 ? 0 : value * 10) + (c - '0');
    return value;
}

class NullSender final : public Services::IHttpSender {
public:
    Core::Task<Services::HttpResult> SendAsync(Services::HttpRequestData) override { co_return Services::HttpResult{200, "{}", ""}; }
    Services::HttpResult SendBlocking(Services::HttpRequestData, double) override { return {200, "{}", ""}; }
};

// The set-up page's games on the card table, as the game program wires them.
class TableGame final : public ISingleplayerGame {
public:
    std::vector<int> ScoreOptions() const override { return ZorvaSinglePlayer::ScoreOptions(); }
    bool HasSavedGame() const override { return ZorvaSinglePlayer::HasSavedGame(); }
    void StartNewGame(int maxScore) override { ZorvaSinglePlayer::StartNewGame(maxScore); }
    void ContinueGame() override { ZorvaSinglePlayer::ContinueGame(); }
};

class MenuRoad : public ::testing::Test {
protected:
    TestSupport::TempDir dir{"zorva-menu-road-"};
    std::optional<Io::ScopedAppPaths> paths;
    std::unique_ptr<Kit::ClientRoot> root;
    std::unique_ptr<Peers::Backend::BackendServer> backend;
    std::unique_ptr<Peers::MatchServer::MatchServer> matchServer;
    NullSender analytics;
    // The stand-in ads SDK; by default it loads no video, so nothing waits for one.
    virtual Services::SimulatedAdsSdk::Options AdsOptions() const { return {0.0, false, true, {}}; }
    std::unique_ptr<Services::SimulatedAdsSdk> ads;
    Uint32 window = 0;
    int matchPort = 0;
    // The length of one frame; the game at the table runs on longer ones (and faster time), so a
    // whole game takes a few thousand drawn frames.
    double frameTime = Engine::Testing::kFrame;

    void SetUp() override {
        if (!DisplayEnvironment::display->problem.empty())
            GTEST_SKIP() << "No display for the window test: " << DisplayEnvironment::display->problem;
        ::setenv("SDL_VIDEODRIVER", "x11", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        paths.emplace(Io::AppPaths{dir / "data", dir / "cache", dir / "config", std::filesystem::path(ZORVA_BINARY_DIR) / "app" / "assets"});
        Io::AppPaths::Current().EnsureCreated();

        Peers::Backend::BackendOptions options;
        options.contentFolder = std::string(ZORVA_BINARY_DIR) + "/content";
        options.databasePath = (dir / "backend.db").string();
        options.matchServerKey = kMatchServerKey;
        backend = std::make_unique<Peers::Backend::BackendServer>(options);
        ASSERT_GT(backend->Start(0), 0);
        OpenRankedVenue();
        Peers::MatchServer::MatchServerOptions match;
        match.backend = std::make_shared<Peers::MatchServer::HttpBackendDirectory>(backend->BaseUrl(), 5.0, kMatchServerKey);
        // The back end's venues; a lone player's table is filled with computers after a short wait.
        for (const auto& json : backend->Game().List("venue"))
            match.matchmaker.venues.push_back(Core::NSJson::FromJson<API::Contracts::Venue>(json));
        match.matchmaker.fillAfterSeconds = 1.0;
        Peers::MatchServer::ZorvaMatchSettings settings;
        settings.behaviorTree = Peers::MatchServer::LoadZorvaTree(std::string(ZORVA_BINARY_DIR) + "/assets/ai/zorva.bt");
        settings.startDelay = kLobbySeconds;
        settings.gameSeed = 7;  // its deals give the ranked road's player a combination to declare
        match.matchFactory = std::make_shared<Peers::MatchServer::ZorvaMatchFactory>(settings);
        matchServer = std::make_unique<Peers::MatchServer::MatchServer>(match);
        matchPort = matchServer->Start(0);
        ASSERT_GT(matchPort, 0);

        try {
            root = std::make_unique<Kit::ClientRoot>(MenuWindow::WindowOptions("Zorva"));
        } catch (const std::exception& e) {
            GTEST_SKIP() << "No window: " << e.what();
        }
        window = SDL_GetWindowID(root->window()->window());
        Preferences::UseStore(root->settingsStore());
        API::Client::PersistenceHandlers::SetPersistentDataFolder(dir / "api");

        TestSupport::GameCompositionOptions game;
        game.analyticsSender = &analytics;
        ads = std::make_unique<Services::SimulatedAdsSdk>(AdsOptions());
        game.adsSdk = ads.get();
        game.deviceId = "device-menu-road";
        game.adKey = "road-key";
        game.analyticsKey = "phc_road";
        TestSupport::ComposeGame(*root, game);
        MenuHooks::Get().singleplayerGame = std::make_shared<TableGame>();
    }

    void OpenRankedVenue() {
        backend->Game().Transaction([](sqlite3* db) {
            auto venue = Peers::Backend::GameStore::GetIn(db, "venue", kRankedVenue);
            ASSERT_TRUE(venue);
            ZorvaOptions game;
            game.winningScore = kShortGame;
            game.playTimers = ZorvaPlayTimersResolver::ToVenueOverrides(BriskTimers());
            (*venue)["minimumLevel"] = 1;
            (*venue)["gameOptionsJson"] = WriteZorvaOptionsJson(game);
            Peers::Backend::Statement up(db, "UPDATE catalog SET json = ?1 WHERE kind = 'venue' AND id = ?2");
            up.Bind(1, venue->dump()).Bind(2, kRankedVenue);
            up.Step();
        });
    }

    void TearDown() override {
        // As the game program ends: the services first, then the scene host, the world last.
        TestSupport::EndGame();
        if (matchServer) matchServer->Stop();
        if (backend) backend->Stop();
        root.reset();
    }

    // The local seat bids and doubles when the rules let it and declares the combinations it holds
    // (the single-player road passes and skips); what it chose, by kind.
    bool boldPlay = false;
    std::map<std::string, int> decisions;
    // While set, every frame looks for an error dialog or the reconnecting popup; the first one
    // seen is named in `dialogSeen`.
    bool watchDialogs = false;
    std::string dialogSeen;

    bool Step() {
        const bool stepped = root->host()->Step(frameTime);
        if (watchDialogs && dialogSeen.empty()) {
            if (auto* dialog = Find<DialogPopup>(); dialog && dialog->node().activeInHierarchy())
                dialogSeen = "a dialog: " + (dialog->titleLabel ? dialog->titleLabel->text() : std::string()) + " / " +
                             (dialog->messageLabel ? dialog->messageLabel->text() : std::string());
            else if (auto* reconnecting = Find<ReconnectingPopup>(); reconnecting && reconnecting->node().activeInHierarchy())
                dialogSeen = "the reconnecting popup";
        }
        return stepped;
    }
    void Frame() { ASSERT_TRUE(Step()); }
    // Frames until `done`, with a little real time for the peers' answers.
    bool Until(const std::function<bool()>& done, double seconds = TestSupport::kPatience) {
        return TestSupport::StepUntil([&] {
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }, done, seconds);
    }

    // A left click at a window pixel (origin top-left), one frame down, one up.
    void ClickAt(int x, int y) {
        for (bool down : {true, false}) {
            ASSERT_TRUE(MenuWindow::PushLeftButton(window, x, y, down)) << SDL_GetError();
            Step();
        }
    }
    void Click(const Engine::Node& node) {
        int x = 0, y = 0;
        HandSample::ToWindow(Engine::Testing::ScreenCenter(node), kHeight, x, y);
        ClickAt(x, y);
    }
    // A click on a button once it is shown and settled: usable by a pointer and no longer moving.
    bool ClickWhenShown(const std::function<Engine::Node*()> find, double seconds = TestSupport::kPatience) {
        Engine::Node* node = nullptr;
        TestSupport::Stillness stillness;
        if (!Until([&] { return (node = find()) && TestSupport::Usable(root->world(), *node) && stillness.Still(root->world(), *node); },
                   seconds))
            return false;
        Click(*node);
        return true;
    }
    // Until a card of the hand has stopped moving (the fan settles after every change).
    bool Settled(const Engine::Node& card) {
        TestSupport::Stillness stillness(1.0);
        return Until([&] { return stillness.Still(root->world(), card); });
    }

    Scene* Current() const { return AppState::scene() ? AppState::scene()->currentScene() : nullptr; }
    template <class T>
    T* CurrentAs() const {
        Scene* s = Current();
        return s ? s->node().GetComponent<T>() : nullptr;
    }
    template <class T>
    T* Find() const {
        return root->world().FindFirst<T>();
    }
    // Closes what the main menu shows on arrival (the announcements it fetches), with their own buttons.
    void DismissArrivalPopups() {
        ASSERT_TRUE(Until([&] {
            auto& announcements = GameServices::API()->Announcements().UserAnnouncements();
            return announcements.HasValue() && !announcements.IsFetching();
        })) << "the main menu's announcements";
        for (int shown = 0; shown < 10; ++shown) {
            Step();
            auto* popup = Find<InboxMessagePopup>();
            if (!popup || !popup->node().activeInHierarchy()) return;
            const Engine::Ref<InboxMessagePopup> open(popup);
            ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* { return open && open->confirmButton ? &open->confirmButton->node() : nullptr; }))
                << "the announcement's button";
            ASSERT_TRUE(Until([&] { return !open || !open->node().activeInHierarchy(); })) << "the announcement closed";
        }
    }

    // The road from the welcome view to the main menu, by the guest button.
    void SignInAsGuest() {
        // The development addresses, moved to the doubles' free ports before anything is sent, so
        // nothing else on this machine is in the way.
        ASSERT_TRUE(Until([&] { return GameServices::API() != nullptr && GameServices::GameClient() != nullptr; }))
            << "the launcher's services";
        GameServices::API()->apiConfigProvider().SetBaseUrl(backend->BaseUrl());
        GameServices::GameClient()->LocalGameServerAddress.tcpPort = matchPort;
        ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
            auto* welcome = Find<WelcomeView>();
            return welcome && welcome->guestButton ? &welcome->guestButton->node() : nullptr;
        })) << "the welcome view";
        ASSERT_TRUE(Until([&] { return CurrentAs<MainMenuScene>() != nullptr; })) << "the main menu after loading";
        DismissArrivalPopups();
    }

    PlayView* Play() const {
        auto* menu = CurrentAs<MainMenuScene>();
        return menu ? dynamic_cast<PlayView*>(menu->CurrentNavigationView()) : nullptr;
    }

    // The play tab's single-player card, then New Game on the set-up page.
    void StartSingleplayerGame() {
        ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
            PlayView* play = Play();
            return play && play->singleplayerButton ? &play->singleplayerButton->node() : nullptr;
        })) << "the single-player card";
        ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
            auto* page = Find<MenuSingleplayerView>();
            return page && page->newGameButton ? &page->newGameButton->node() : nullptr;
        })) << "New Game";
        ASSERT_TRUE(Until([&] { return CurrentAs<ZorvaGameScene>() != nullptr && CurrentAs<ZorvaGameScene>()->game(); }));
    }

    static ZorvaPlayer* LocalSeat(IZorvaHandler& game) {
        for (ZorvaPlayer* p : game.Players().AllPlayers())
            if (p->isLocal()) return p;
        return nullptr;
    }

    // One decision of the local seat by a click on a turn view's button or the Ikka button; the
    // table's game handler is the rules engine or the online match alike.
    bool AnswerTurnView(ZorvaGameScene& scene) {
        ZorvaTable* table = scene.table();
        if (!table || !scene.handler()) return false;
        IZorvaHandler& game = *scene.handler();
        const auto tap = [&](const Engine::Ref<Engine::Button>& b) {
            if (!b || !b->node().activeInHierarchy() || !b->interactable()) return false;
            Click(b->node());
            return true;
        };
        if (auto* v = table->bidView(); v && v->isVisible()) {
            using Choice = std::pair<ZorvaBidType, Engine::Ref<Engine::Button>*>;
            const Choice pass{ZorvaBidType::Pass, &v->passButton}, hokum{ZorvaBidType::Hokum, &v->hokumButton},
                san{ZorvaBidType::San, &v->sanButton}, ashkal{ZorvaBidType::Ashkal, &v->ashkalButton};
            for (auto [bid, button] : boldPlay ? std::array{hokum, pass, san, ashkal} : std::array{pass, hokum, san, ashkal})
                if (game.IsBidLegal(bid) && tap(*button)) {
                    ++decisions[bid == ZorvaBidType::Pass ? "pass" : "bid"];
                    return true;
                }
            return false;
        }
        if (auto* v = table->suitView(); v && v->isVisible()) {
            for (int s = 0; s < 4; ++s)
                if (game.IsSuitLegal(static_cast<CardSuit>(s)) && tap(v->suitButtons[static_cast<std::size_t>(s)])) {
                    ++decisions["trump"];
                    return true;
                }
            return false;
        }
        if (auto* v = table->doublingView(); v && v->isVisible()) {
            if (boldPlay && decisions["double"] == 0 && tap(v->doubleButton)) {
                ++decisions["double"];
                return true;
            }
            return tap(v->skipButton);
        }
        if (auto* v = table->declareView(); v && v->isVisible()) {
            if (boldPlay && DeclareACombination(scene, *v)) return true;
            return tap(v->skipButton);
        }
        ZorvaIkkaHud* ikka = table->parts().ikka.Get();
        if (ikka && ikka->state == ZorvaIkkaHud::HudState::Offered) return tap(ikka->ikkaButton);
        return false;
    }

    // A step towards declaring a combination the local hand holds: a click on one of its cards not yet
    // chosen, or, with all chosen and accepted by the view, on its select button. False when the hand
    // holds none, or when the screens do not take the one it holds (counted as refused).
    bool DeclareACombination(ZorvaGameScene& scene, ZorvaDeclareProjectView& view) {
        IZorvaHandler& game = *scene.handler();
        ZorvaPlayer* local = LocalSeat(game);
        UICardLayout* hand = local ? scene.table()->Seat(local->seatingIndex)->cardLayout.Get() : nullptr;
        if (!hand) return false;
        const std::vector<Card> held(local->cards.begin(), local->cards.end());
        const auto project = ZorvaProject::FindValidProject(held, game.bidTracker().currentWinningBid, game.currentTrumpSuit());
        if (!ZorvaProject::IsCommittedDeclaration(project)) return false;
        const auto chosen = hand->GetSelectedCards();
        for (const Card& card : project->cards) {
            UICard* cardView = hand->GetCard(card);
            if (!cardView) return Refused();
            if (std::find(chosen.begin(), chosen.end(), cardView) != chosen.end()) continue;
            if (!Settled(cardView->node())) return Refused();
            const auto at = HandSample::PressPoint(root->world(), cardView->node());
            if (!at) return Refused();
            int x = 0, y = 0;
            HandSample::ToWindow(*at, kHeight, x, y);
            ClickAt(x, y);
            return true;
        }
        if (!view.selectButton || !view.selectButton->interactable()) return Refused();
        Click(view.selectButton->node());
        ++decisions["declare"];
        return true;
    }

    bool Refused() {
        ++decisions["declaration refused"];
        return false;
    }

    // A legal card of the local hand: a click selects it, a click on the pile plays it.
    bool PlayACard(ZorvaGameScene& scene) {
        ZorvaTable* table = scene.table();
        if (!table || !scene.handler()) return false;
        IZorvaHandler& game = *scene.handler();
        if (game.state() != ZorvaGameState::Playing) return false;
        ZorvaPlayer* local = LocalSeat(game);
        if (!local) return false;
        UICardLayout* hand = table->Seat(local->seatingIndex)->cardLayout.Get();
        if (!hand || !hand->isPlayingEnabled) return false;
        const Card* legal = nullptr;
        for (const Card& card : local->cards)
            if (!legal && game.IsPlayLegal(card)) legal = &card;
        if (!legal) return false;
        UICard* view = hand->GetCard(*legal);
        if (!view || !Settled(view->node())) return false;
        const auto at = HandSample::PressPoint(root->world(), view->node());
        if (!at) return false;
        int x = 0, y = 0;
        // A click on the chosen card again would put it back: it is clicked only when not yet chosen.
        if (!hand->HasCardSelected() || &hand->SelectedCard() != view) {
            HandSample::ToWindow(*at, kHeight, x, y);
            ClickAt(x, y);
            if (!Settled(view->node())) return false;
        }
        Engine::Node& area = *table->parts().pile->playArea.Get();
        const Engine::Rect r = area.rect().rect();
        HandSample::ToWindow(area.rect().TransformPoint({Engine::Vec2{r.x + r.width * 0.1f, r.y + r.height * 0.9f}, 0}).xy(), kHeight, x, y);
        ClickAt(x, y);
        return true;
    }

    // The game played by clicks to its game-over popup (its time runs six times as fast meanwhile). A
    // whole game is many waits long: a loaded machine took ten minutes for three hands.
    void PlayToGameOver(std::chrono::seconds limit = std::chrono::seconds(static_cast<int>(3 * TestSupport::kPatience))) {
        auto* scene = CurrentAs<ZorvaGameScene>();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->handler(), nullptr);
        frameTime = 1.0 / 20;
        root->loop().Clock().SetTimeScale(6);
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!scene->gameOverPopupShown() && std::chrono::steady_clock::now() < end) {
            if (!AnswerTurnView(*scene) && !PlayACard(*scene)) Frame();
            if (HasFatalFailure()) return;
        }
        root->loop().Clock().SetTimeScale(1);
        frameTime = Engine::Testing::kFrame;
        ASSERT_TRUE(scene->gameOverPopupShown()) << "hands played: " << scene->handler()->roundSummaries().size();
    }

    // The game-over popup's exit button back to the main menu.
    void LeaveToMenu() {
        // The buttons take touches once they have faded in.
        ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
            auto* popup = Find<ZorvaGameOverPopup>();
            const bool live = popup && popup->exitButton && popup->buttonsCanvas && popup->buttonsCanvas->interactable &&
                              popup->buttonsCanvas->alpha >= 1;
            return live ? &popup->exitButton->node() : nullptr;
        })) << "the game-over popup's exit";
        ASSERT_TRUE(Until([&] { return CurrentAs<MainMenuScene>() != nullptr; })) << "back on the main menu";
        DismissArrivalPopups();
    }

    // The double's balance of the signed-in guest.
    int CoinsInDouble() {
        int coins = -1;
        const auto user = GameServices::API()->apiConfigProvider().userId();
        if (!user) return coins;
        backend->Game().Transaction([&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT coins FROM wallets WHERE user_id = ?1", -1, &s, nullptr);
            sqlite3_bind_int(s, 1, *user);
            if (sqlite3_step(s) == SQLITE_ROW) coins = sqlite3_column_int(s, 0);
            sqlite3_finalize(s);
        });
        return coins;
    }
};

TEST_F(MenuRoad, AGuestPlaysAGameFromTheMenuAndWearsABoughtCardFrontSetInTheNext) {
    SignInAsGuest();
    if (HasFatalFailure()) return;
    StartSingleplayerGame();
    if (HasFatalFailure()) return;
    PlayToGameOver();
    if (HasFatalFailure()) return;
    LeaveToMenu();
    if (HasFatalFailure()) return;

    // The store's card-front tab, from the navigation bar.
    auto* menu = CurrentAs<MainMenuScene>();
    ASSERT_NE(menu, nullptr);
    const int before = CoinsInDouble();
    ASSERT_GT(before, 0);
    ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
        auto* bar = menu->navigationBar.Get();
        return bar ? &bar->tabButtons.at(static_cast<std::size_t>(IMainMenuScene::NavigationTab::Store)).button->node() : nullptr;
    })) << "the Store tab";
    StoreView* store = nullptr;
    ASSERT_TRUE(Until([&] { return (store = dynamic_cast<StoreView*>(menu->CurrentNavigationView())) != nullptr; }));
    ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
        return store->tabs ? &store->tabs->tabs.at(static_cast<std::size_t>(StoreView::StoreTab::CardFronts)).button->node() : nullptr;
    })) << "the card-front tab";
    StoreCardFrontCell* forSale = nullptr;
    ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
        forSale = nullptr;
        for (auto* cell : store->cellPool.cardFrontCells.ActiveObjects())
            if (cell->cellState == StoreCellState::Purchaseable && cell->storeItem.price.gems == 0 && cell->storeItem.price.coins > 0 &&
                cell->storeItem.price.coins <= before)
                forSale = cell;
        return forSale ? &forSale->node() : nullptr;
    })) << "a card-front set for coins within the balance";
    const int price = forSale->storeItem.price.coins;
    const int setId = forSale->gameItem.id;
    ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
        auto* dialog = Find<DialogPopup>();
        return dialog && dialog->confirmButton ? &dialog->confirmButton->node() : nullptr;
    })) << "the purchase confirmation";
    ASSERT_TRUE(Until([&] { return forSale->cellState == StoreCellState::Selectable; })) << "owned after the purchase";
    EXPECT_EQ(CoinsInDouble(), before - price) << "the double's wallet changed by exactly the price";
    ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* { return &forSale->node(); })) << "the bought set";
    ASSERT_TRUE(Until([&] { return UserState::Profile().value() && UserState::Profile().value()->cardFrontId == setId; }));
    ASSERT_TRUE(Until([&] { return backend->Count("PUT", "/profile/current/update") >= 1; }));

    // Back to the play tab and a new game: the dealt faces are the bought set's.
    ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
        auto* bar = menu->navigationBar.Get();
        return bar ? &bar->tabButtons.at(static_cast<std::size_t>(IMainMenuScene::NavigationTab::Play)).button->node() : nullptr;
    })) << "the Play tab";
    StartSingleplayerGame();
    if (HasFatalFailure()) return;
    auto set = GameItemCatalog::Shared().GetCardFrontGameItem(setId);
    ASSERT_TRUE(set);
    auto* scene = CurrentAs<ZorvaGameScene>();
    UICard* dealt = nullptr;
    ASSERT_TRUE(Until([&] {
        for (UICard* c : scene->node().GetComponentsInChildren<UICard>(false))
            if (c->card && c->card->Suit != CardSuit::Jokers && c->cardSprite) dealt = c;
        return dealt != nullptr;
    }));
    const Card card = *dealt->card;
    EXPECT_EQ(dealt->cardSprite, set->GetCardSprite(static_cast<int>(card.Suit), static_cast<int>(card.Rank)))
        << "a dealt card shows the face of the bought set";
}

// The stand-in SDK as the game ships it: videos that load by themselves and play for a few seconds.
struct MenuRoadWithVideos : MenuRoad {
    Services::SimulatedAdsSdk::Options AdsOptions() const override { return {3.0, true, false, {}}; }
    // The advert's card fan, white, where the window shows it.
    bool AdvertDrawn() const {
        const Media::Frame& frame = root->window()->frame();
        if (frame.width == 0) return false;
        const std::uint8_t* p = frame.At(frame.width / 2, frame.height * 29 / 100);
        return p[0] > 230 && p[1] > 230 && p[2] > 230;
    }
};

// "New game" with a video loaded: the window shows the video in the frame after the click, and
// the game is dealt once the video has played.
TEST_F(MenuRoadWithVideos, NewGameShowsTheVideoInTheNextFrameAndDealsWhenItHasPlayed) {
    SignInAsGuest();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
        PlayView* play = Play();
        return play && play->singleplayerButton ? &play->singleplayerButton->node() : nullptr;
    })) << "the single-player card";
    ASSERT_TRUE(Until([] { return GameServices::AdsService() && GameServices::AdsService()->IsVideoAdAvailable(); }))
        << "a video loaded";
    auto* overlay = Find<StandInVideoOverlay>();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
        auto* page = Find<MenuSingleplayerView>();
        return page && page->newGameButton && !AdvertDrawn() ? &page->newGameButton->node() : nullptr;
    })) << "New Game";
    Frame();
    EXPECT_TRUE(overlay->IsShown());
    EXPECT_TRUE(AdvertDrawn()) << "the video in the window";
    EXPECT_EQ(CurrentAs<ZorvaGameScene>(), nullptr) << "dealt while the video plays";
    ASSERT_TRUE(Until([&] { return CurrentAs<ZorvaGameScene>() != nullptr && CurrentAs<ZorvaGameScene>()->game(); }))
        << "the deal after the video";
    EXPECT_FALSE(overlay->IsShown());
}

TEST_F(MenuRoad, AGuestMatchmakesIntoARankedVenueAndPlaysTheMatchToTheEnd) {
    SignInAsGuest();
    if (HasFatalFailure()) return;
    auto* menu = CurrentAs<MainMenuScene>();
    ASSERT_NE(menu, nullptr);
    std::optional<API::Contracts::Venue> venue;
    for (const auto& v : GameServices::API()->Venues().Venues().value().value_or(std::vector<API::Contracts::Venue>{}))
        if (v.id == kRankedVenue) venue = v;
    ASSERT_TRUE(venue) << "the ranked venue in the menu's venue list";
    const int cost = venue->cost.coins;
    const auto win = venue->rewards.GetReward(API::Contracts::WinOutcome());
    ASSERT_TRUE(win && win->currency);
    const int prize = win->currency->coins;
    ASSERT_GT(cost, 0);
    const int before = CoinsInDouble();
    ASSERT_GE(before, cost) << "a new guest can pay the entry";
    ASSERT_EQ(UserState::Wallet().value()->balance.coins, before);
    watchDialogs = true;
    boldPlay = true;

    // The play tab's ranked venues, the short game's score, the venue's Join.
    ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
        PlayView* play = Play();
        return play && play->rankedVenuesButton ? &play->rankedVenuesButton->node() : nullptr;
    })) << "the ranked venues button";
    VenueScoreView* venues = nullptr;
    ASSERT_TRUE(Until([&] { return (venues = Find<VenueScoreView>()) && venues->scoreLimitSelector && !venues->scoreLimitSelector->ScoreButtons().empty(); }))
        << "the ranked venue screen with its scores";
    ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
        for (auto [button, score] : venues->scoreLimitSelector->buttonScores)
            if (score == kShortGame) return &const_cast<Engine::Button*>(button)->node();
        return nullptr;
    })) << "the score button " << kShortGame;
    VenueCell* cell = nullptr;
    ASSERT_TRUE(Until([&] {
        cell = nullptr;
        for (VenueCell* c : venues->venueList->Cells())
            if (c->venue.id == kRankedVenue) cell = c;
        return cell && cell->isExpanded;
    })) << "the venue's cell, expanded";
    ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
        auto* panel = cell->activePanel.Get();
        const bool shown = panel && panel->playButton && panel->canvasGroup && panel->canvasGroup->alpha >= 1;
        return shown ? &panel->playButton->node() : nullptr;
    })) << "Join";

    // The balance test passes: the matchmaking popup waits until the match server seats computers.
    ASSERT_TRUE(Until([&] {
        auto* popup = Find<MatchmakingPopup>();
        return popup && popup->node().activeInHierarchy();
    })) << "the matchmaking popup";
    ZorvaGameScene* scene = nullptr;
    ASSERT_TRUE(Until([&] { return (scene = CurrentAs<ZorvaGameScene>()) && scene->online() && scene->handler(); }))
        << "the online table after matchmaking";
    IZorvaHandler& match = *scene->handler();
    int computers = 0, local = -1;
    for (ZorvaPlayer* p : match.Players().AllPlayers()) {
        computers += p->isAI() ? 1 : 0;
        if (p->isLocal()) local = p->seatingIndex;
    }
    EXPECT_EQ(computers, 3);
    ASSERT_GE(local, 0);
    ASSERT_EQ(match.multiplayerMatchData() ? match.multiplayerMatchData()->venueId : -1, kRankedVenue);

    // The lobby: the start-now vote by a click, given once, starts the match.
    PreStartMatchView* lobby = nullptr;
    ASSERT_TRUE(ClickWhenShown([&]() -> Engine::Node* {
        lobby = scene->online()->preStartView();
        return lobby && lobby->startNowButton && lobby->state == ViewState::Visible ? &lobby->startNowButton->node() : nullptr;
    })) << "the lobby's start-now button; lobby " << (lobby ? ToString(lobby->state) : "none") << ", game state "
            << static_cast<int>(match.state());
    lobby = scene->online()->preStartView();
    ASSERT_NE(lobby, nullptr) << "the lobby, still up on the frame of the click";
    EXPECT_FALSE(lobby->startNowButton->interactable()) << "start now, once voted";
    EXPECT_FALSE(scene->gameOverPopupShown());
    ASSERT_TRUE(Until([&] { return scene->online()->preStartView() == nullptr && match.state() != ZorvaGameState::Ready; }))
        << "the match started by the vote";

    // The match starts on the server's time; the entry leaves the shown wallet once.
    ASSERT_TRUE(Until([&] { return UserState::Wallet().value()->balance.coins == before - cost; }))
        << "the entry paid, shown: " << UserState::Wallet().value()->balance.coins;
    PlayToGameOver();
    if (HasFatalFailure()) return;
    const auto totals = match.teamTotalScores();
    const bool won = totals[static_cast<std::size_t>(local % 2)] > totals[static_cast<std::size_t>(1 - local % 2)];
    EXPECT_GE(std::max(totals[0], totals[1]), kShortGame);
    std::string chosen;
    for (const auto& [kind, n] : decisions) chosen += kind + " " + std::to_string(n) + ", ";
    EXPECT_GT(decisions["bid"], 0) << "the local seat's choices: " << chosen;
    EXPECT_EQ(decisions["declaration refused"], 0) << "a combination held but not declared by clicks; choices: " << chosen;

    // The rewards panel counts the coins up to the settled balance.
    GameOverRewardsPanel* counters = nullptr;
    ASSERT_TRUE(Until([&] {
        auto* popup = Find<ZorvaGameOverPopup>();
        counters = popup ? popup->rewardsCounters.Get() : nullptr;
        return counters && counters->coinReward.active;
    })) << "the coin counter of the game-over popup";
    const int counted = counters->coinReward.currentAmount + counters->coinReward.rewardAmount;
    ASSERT_TRUE(Until([&] { return ShownNumber(counters->coinReward.currentAmountLabel.Get()) == counted; }))
        << "the coin counter's end, shown: " << ShownNumber(counters->coinReward.currentAmountLabel.Get());
    EXPECT_EQ(counted, before - cost + (won ? prize : 0)) << (won ? "won" : "lost");
    EXPECT_EQ(UserState::Wallet().value()->balance.coins, counted);
    ASSERT_TRUE(Until([&] { return CoinsInDouble() != before; })) << "the back end settles the match";
    EXPECT_EQ(CoinsInDouble(), counted) << "the back end holds what the table showed";

    // Back on the menu, its wallet shows the same.
    LeaveToMenu();
    if (HasFatalFailure()) return;
    WalletPanel* wallet = nullptr;
    EXPECT_TRUE(Until([&] {
        wallet = Find<WalletPanel>();
        return wallet && wallet->node().activeInHierarchy() && ShownNumber(wallet->coinsLabel.Get()) == counted;
    })) << "the menu's wallet, shown: " << (wallet ? ShownNumber(wallet->coinsLabel.Get()) : -1);
    EXPECT_EQ(UserState::Wallet().value()->balance.coins, CoinsInDouble());
    EXPECT_EQ(dialogSeen, "") << "the road showed an error";
}

}  // namespace
