/*
 * Builds the table's scene and runs one game in it, from the first deal to the way back to the
 * menu. BuildScene creates the nodes and stores the parts in the scene, OnCreate wires the
 * buttons, and one of the Initialize calls then brings either an engine the scene owns or an
 * online match. Both are read through handler_, on which the table, the voice lines and the event
 * subscriptions are built. The ends of a hand and of the game run as coroutines that coordinate
 * through kabbootSplashRequestId_ and roundOverShownRealtime_. Leaving and teardown meet in
 * DisposeGame.
 */
#include "table/game/ZorvaGameScene.h"

#include <cmath>

#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "core/Cancellation.h"
#include "core/Format.h"
#include "core/Log.h"
#include "engine/TweenShortcuts.h"
#include "kit/Builder.h"
#include "table/game/ZorvaSinglePlayerEngine.h"
#include "table/online/OnlineMatchPopups.h"
#include "table/online/ZorvaOnlineTable.h"
#include "table/scene/TableTemplates.h"
#include "table/scene/UIGameBackground.h"
#include "table/seats/ZorvaUIPlayer.h"
#include "table/widgets/PreviousRoundCards.h"
#include "table/widgets/ZorvaIkkaHud.h"
#include "table/widgets/ZorvaRoundScoreIndicator.h"
#include "table/popups/ActiveMissionsReceiver.h"
#include "table/popups/ZorvaGameOverPopup.h"
#include "table/popups/ZorvaResultStyle.h"
#include "table/popups/ZorvaRoundOverPopup.h"
#include "table/popups/ZorvaScorePopup.h"
#include "ui/audio/Speakers.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/text/Term.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

using namespace Game::Zorva;
using namespace ZorvaResultStyle;

namespace {

// A popup that must make way for the table. One still fading in goes at once: left to finish its
// entrance it would stay over the turn view that follows.
void HideNow(Popup& popup) {
    if (popup.state == ViewState::TransitioningIn) popup.Hide(false);
    else popup.HideIfVisible();
}

// A popup still fading in counts as showing, so a second click during its entrance does not open
// another. One that is fading out does not count and may be opened anew.
bool Showing(const Popup& popup) { return popup.state == ViewState::Visible || popup.state == ViewState::TransitioningIn; }

// A hand's summary goes when the next hand (or the game's end) comes.
void HideRoundSummaries(const std::vector<Popup*>& popups) {
    // The component on the popup's node tells a hand summary from the other popups, which are left
    // alone.
    for (Popup* popup : popups)
        if (auto* summary = popup->node().GetComponent<ZorvaRoundOverPopup>()) HideNow(*summary);
}

const Core::Logger kZorvaGameSceneLog("[ZorvaGameScene] ");

Engine::Button& CornerButton(Kit::B root, const char* name, Engine::Vec2 anchor, Engine::Vec2 pos, const char* group,
                             const char* term, Engine::Vec2 size = {220, 88}) {
    // The corner serves as anchor and pivot at once, so pos is the gap between the button's own
    // corner and the screen's: {1, 0} with {-48, 48} leaves 48 units to the right edge and 48 to
    // the bottom.
    Kit::B at = root.Child(name).Anchors(anchor, anchor).Pivot(anchor).Pos(pos).Size(size);
    at.Add<LocalizedLayout>();  // the other bottom corner in Arabic, as the menus' corner buttons
    Engine::Image& plate = Kit::Image(at, {.color = {0, 0, 0, 0.35f}});
    // Half the height gives fully round ends: 44 for the default button of 88, 32 for the small
    // ones of 64.
    plate.cornerRadius = size.y / 2;
    plate.outlineWidth = 1;
    plate.outlineColor = kBorder;
    auto& button = at.Add<Engine::Button>();
    // A narrow button gets the smaller margin to save room for its label: 220 wide leaves 196 for
    // the text, 136 wide leaves 124.
    const float inset = size.x > 150 ? 12.f : 6.f;
    KeyLabel(at.Child("Text").Stretch(inset, 0, inset, 0), group, term,
             {.size = 32, .color = kText, .bold = true, .autoSize = true, .minSize = 20, .maxSize = 32});
    return button;
}

Engine::Node& BuildScene(Engine::World& world, Engine::Node* parent) {
    Kit::B root = Kit::At(world, ZorvaGameScene::kTemplate, parent).Stretch();
    auto& scene = root.Add<ZorvaGameScene>();
    // The table from the bottom up: the felt, the pile, the seats with their hands, the widgets, the
    // deal stack and the turn views; the corner buttons and the capot splash above everything.
    auto& background = *world.Instantiate(BuildTableBackground, &root.node()).GetComponent<UIGameBackground>();
    auto& pile = *world.Instantiate(BuildZorvaPile, &root.node()).GetComponent<ZorvaUIPile>();
    for (auto& slot : pile.cardRoots) background.pileCardParents.push_back(slot);
    ZorvaTableParts& parts = scene.tableParts;
    parts.pile = &pile;
    parts.previousRound = world.Instantiate(BuildPreviousRoundCards, &root.node()).GetComponent<PreviousRoundCards>();
    parts.header = world.Instantiate(BuildScoreHeader, &root.node()).GetComponent<ZorvaRoundScoreIndicator>();
    parts.players = world.Instantiate([](Engine::World& w, Engine::Node* p) -> Engine::Node& { return BuildZorvaSeats(w, p); },
                                      &root.node())
                        .GetComponent<ZorvaUIPlayerHandler>();
    parts.ikka = world.Instantiate(BuildIkkaHud, &root.node()).GetComponent<ZorvaIkkaHud>();
    Kit::B pool = root.Child("CardPool").Size({10, 10});
    parts.deck = &pool.Add<UIDeck>();
    parts.dealStack = root.Child("DealStack").Stretch()->Handle();
    parts.turnViews = root.Child("TurnViews").Stretch()->Handle();
    // The top corners hold the previous trick and the score header: the buttons stand one above the
    // other in the bottom corner, Back outermost, so the local hand's fan ends clear of them.
    scene.exitButton = CornerButton(root, "Exit", {1, 0}, {-48, 48}, "General", "Back");
    // Back reaches from 48 to 136, so starting at 152 leaves a gap of 16. A change of the button
    // height has to move this offset too.
    scene.scoresButton = CornerButton(root, "Scores", {1, 0}, {-48, 152}, "Games/Zorva/Results", "ScoresButton");
    // The other bottom corner, beside the local seat: the audio settings and, above, online, the missions.
    scene.soundsButton = CornerButton(root, "Sounds", {0, 0}, {48, 48}, "Settings", "Sound", {136, 64});
    // The same gap of 16 as on the other side: the button below it ends at 48 + 64 = 112.
    scene.missionsButton = CornerButton(root, "Missions", {0, 0}, {48, 128}, "Missions/Labels", "Title", {136, 64});
    // The capot splash: a gold plate with the word, above everything of the table.
    Kit::B splash = root.Child("KabbootSplash").Size({760, 220});
    Kit::B burst = splash.Child("Image").Stretch();
    // The plate takes no raycasts, so it does not itself catch clicks meant for what lies under it
    // while the splash is up.
    Engine::Image& gold = Kit::Image(burst, {.color = kGold, .raycastTarget = false});
    gold.cornerRadius = 110;
    gold.outlineWidth = 6;
    gold.outlineColor = {1, 0.93f, 0.7f, 1};
    gold.shadow = {.color = {0, 0, 0, 0.45f}, .offset = {0, -10}, .blur = 40};
    KeyLabel(burst.Child("Text").Stretch(24), "Games/Zorva/Results", "Capot",
             {.size = 110, .color = {0.11f, 0.11f, 0.11f, 1}, .bold = true});
    scene.kabbootSplash = splash->Handle();
    scene.roundOverPopupTemplate = Template<ZorvaRoundOverPopup>(ZorvaRoundOverPopup::kTemplate);
    return root;
}
}  // namespace

void ZorvaGameScene::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildScene); }

// Unscaled time, matching the unscaled delay in GameOver's wait: a changed time scale neither
// shortens nor stretches the hold of a summary.
double ZorvaGameScene::RealTime() { return Core::Loop::Current().Clock().UnscaledTime(); }

void ZorvaGameScene::OnCreate() {
    GameScene::OnCreate();
    if (auto* background = node().GetComponentInChildren<UIGameBackground>(true)) background->LoadCurrentTheme();
    if (UIDeck* deck = tableParts.deck.Get()) {
        deck->deckConfig = ZorvaTable::LoadCardFaces();
        deck->cardBackSprite = ZorvaTable::LoadCardBack();
    }
    if (Engine::Node* splash = kabbootSplash.Get()) {
        // Read once, before any splash has moved the node. PlayKabbootSplashAsync starts away from
        // this place and returns to it; reading it again in the middle of a run would make the
        // resting place drift.
        kabbootSplashBasePosition_ = splash->rect().anchoredPosition();
        splash->SetActive(false);
    }
    // The click handlers hold the node's handle and look the scene up on each click, so a click
    // that arrives after the node is gone does nothing.
    Engine::NodeHandle self = node().Handle();
    auto call = [self](void (ZorvaGameScene::*member)()) {
        return [self, member] {
            if (Engine::Node* n = self.Get())
                if (auto* s = n->GetComponent<ZorvaGameScene>()) (s->*member)();
        };
    };
    if (exitButton) clicks_.push_back(exitButton->onClick.Subscribe(call(&ZorvaGameScene::OnLeaveGame)));
    if (scoresButton) clicks_.push_back(scoresButton->onClick.Subscribe(call(&ZorvaGameScene::ShowScoreSheet)));
    if (soundsButton) {
        // Without the menu's audio settings (a table on its own) the button is not offered.
        const TemplateRef& audio = GameAssets::Templates.MainMenu.AudioSettingsPopup;
        soundsButton->node().SetActive(audio && world().HasTemplate(audio.name()));
        clicks_.push_back(soundsButton->onClick.Subscribe(call(&ZorvaGameScene::ShowAudioSettings)));
    }
    if (missionsButton) {
        // Hidden until InitializeSceneElements knows whether the game is an online match.
        missionsButton->node().SetActive(false);
        clicks_.push_back(missionsButton->onClick.Subscribe(call(&ZorvaGameScene::OnToggleMissions)));
    }
}

// DisposeGame runs while the table, the online part and the engine still exist, because it
// detaches the first two before it disposes of the engine. The objects then go in the reverse
// order of their dependence: online_ was built on *table_, and in a local game table_ was built on
// the engine that game_ owns, so game_ goes last.
void ZorvaGameScene::OnTeardown() {
    clicks_.clear();
    if (kabbootSplashSequence_.IsActive()) kabbootSplashSequence_.Kill();
    // Whatever replaces or closes the table (the window closing, a new scene), an unfinished game
    // is saved exactly as leaving saves it.
    DisposeGame();
    voiceCueHandler_.reset();
    GameScene::OnTeardown();
    online_.reset();
    table_.reset();
    game_.reset();
}

// May be called before a game is set up: the flag is kept, and InitializeSceneElements hands it to
// the table and the voice handler it creates.
void ZorvaGameScene::SetEnableAnimations(bool enabled) {
    enableAnimations_ = enabled;
    if (voiceCueHandler_) voiceCueHandler_->enabled = enabled;
    if (table_) table_->SetAnimated(enabled);
}

// Falls back to team 0 when there is no game or no seat is local, so callers always get a usable
// index.
int ZorvaGameScene::localTeamIndex() const {
    if (handler_)
        for (const ZorvaPlayer* p : handler_->Players().AllPlayers())
            if (p && p->isLocal()) return p->teamIndex();
    return 0;
}

// ---- initialisation

void ZorvaGameScene::InitializeSinglePlayerGame(const ZorvaOptions& options, std::int32_t seed) {
    InitializeWithEngine(ZorvaSinglePlayerEngine::CreateConfiguredSinglePlayerGame(options, seed), false);
}

void ZorvaGameScene::InitializeContinueGame(std::shared_ptr<ZorvaGameHistory> history) {
    InitializeWithEngine(ZorvaSinglePlayerEngine::LoadConfiguredGame(std::move(history)), true);
}

void ZorvaGameScene::InitializeWithEngine(std::unique_ptr<ZorvaGameCore> engine, bool continued) {
    GameScene::InitializeSinglePlayerGame();
    game_ = std::move(engine);
    // handler_ only borrows the engine; game_ owns it. In an online game game_ stays empty and
    // handler_ points at the match instead, so code for both kinds of game goes through handler_
    // and tests game_ only for engine matters.
    handler_ = game_.get();
    // A new game always gets its local player here. A continued one keeps the seat that was saved
    // as local and is given one only if no seat is marked.
    if (!continued) ZorvaSinglePlayerEngine::SeatLocalPlayer(*game_);
    else if (std::none_of(game_->Players().AllPlayers().begin(), game_->Players().AllPlayers().end(),
                          [](const ZorvaPlayer* p) { return p && p->isLocal(); }))
        ZorvaSinglePlayerEngine::SeatLocalPlayer(*game_);
    ZorvaSinglePlayerEngine::AssignComputerCharacters(*game_);
    InitializeSceneElements();
    RegisterGameEvents();
    // The engine raises this once per game; the player hears of it at once, not only at a failed continue.
    gameEvents_ += game_->OnSaveFailed.Subscribe([](const std::string&) {
        // The message goes through the app's current scene and uses nothing of this one, so the
        // handler captures nothing. With no scene on display it is dropped.
        SceneState* host = AppState::scene();
        if (!host || !host->currentScene()) return;
        SceneStateExtensions::ShowMessage(*host, Term("Games/Zorva/Continue", "SaveFailedTitle"),
                                          Term("Games/Zorva/Continue", "SaveFailedMessage"));
    });
    // Starting and resuming come last, when the table exists and the events are subscribed, so
    // that whatever the engine raises from here on finds its listeners. A continued game is drawn
    // first, since its table does not begin empty.
    if (continued) {
        table_->RebuildUIFromGameState();
        game_->ResumeAfterRestore();
    }
    else game_->StartGame();
}

void ZorvaGameScene::InitializeMultiplayerGame(std::shared_ptr<NetworkScopes::IClientScope> scope) {
    auto* match = dynamic_cast<Multiplayer::Client::IClientMatch*>(scope.get());
    if (!match) {
        kZorvaGameSceneLog.Warning("The table was given a scope that is not a match");
        return;
    }
    // The shared reference is kept in the scene because the overload below stores only raw
    // pointers to the match.
    matchScopeRef_ = std::move(scope);
    InitializeMultiplayerGame(match);
}

void ZorvaGameScene::InitializeMultiplayerGame(Multiplayer::Client::IClientMatch* match) {
    // A null match fails this cast as well and ends in the same warning, before this overload has
    // changed anything.
    auto* zorva = dynamic_cast<Multiplayer::Client::ZorvaClientMatchScope*>(match);
    if (!zorva) {
        kZorvaGameSceneLog.Warning("The table was given a match of another game");
        return;
    }
    GameScene::InitializeMultiplayerGame(match);
    matchScope_ = zorva;
    handler_ = zorva;
    InitializeSceneElements();
    RegisterGameEvents();
    // Needs the finished table, so it follows InitializeSceneElements, which also drops the online
    // part of a previous setup.
    online_ = std::make_unique<ZorvaOnlineTable>(*this, *zorva, *table_);
    online_->Start();
}

// Expects handler_ to be set. The old online part goes before the old table because it was built
// with a reference to it, and the new table is made before the callbacks and the voice handler are
// attached to it.
void ZorvaGameScene::InitializeSceneElements() {
    gameOverPopupShown_ = false;
    roundOverShownRealtime_.reset();
    online_.reset();
    table_.reset();
    table_ = std::make_unique<ZorvaTable>(*handler_, *this, tableParts, enableAnimations_);
    table_->hideUnimportantViewsAndPopups = [this] { HideUnimportantViewsAndPopups(); };
    voiceCueHandler_ = std::make_unique<ZorvaVoiceCueHandler>(*handler_, *this, voiceServices);
    voiceCueHandler_->enabled = enableAnimations_;
    // The table borrows this pointer; the scene remains the owner of the voice handler.
    table_->voiceCues = voiceCueHandler_.get();
    // The hand summaries picture the seats; a face drawn for a seat whose item art is missing costs
    // milliseconds, so it is drawn (and kept) now rather than in the frame of the first summary.
    for (const ZorvaPlayer* p : handler_->Players().AllPlayers())
        if (p) ZorvaResultStyle::AvatarOf(p->avatarID);
    if (missionsButton) {
        // Online only, and usable once the missions client holds the active missions.
        missionsButton->node().SetActive(matchScope_ != nullptr);
        auto* api = GameServices::API();
        // Decided once, at setup. OnToggleMissions checks the same conditions again, as they may
        // have changed by the time of the click.
        missionsButton->SetInteractable(matchScope_ && api && api->UserMissions().HasActiveMissions());
    }
}

void ZorvaGameScene::RegisterGameEvents() {
    // These handlers capture the scene itself, unlike the button handlers. They rely on
    // DisposeGame clearing gameEvents_ before the scene is gone.
    gameEvents_ += handler_->OnBidPhase1Started.Subscribe([this] {
        // A late step of the previous hand (its summary or splash) does nothing from here on.
        ++kabbootSplashRequestId_;
        HideKabbootSplash();
        HideRoundSummaries(ActivePopups());
    });
    gameEvents_ += handler_->OnTeamDidWinHand.Subscribe([this](int team) { OnTeamDidWinHand(team); });
    gameEvents_ += handler_->OnHandWillRestart.Subscribe([this] { OnHandWillRestart(); });
    gameEvents_ += handler_->OnGameEnded.Subscribe([this](int team) { OnGameOver(team); });
}

// ---- end of hand

void ZorvaGameScene::OnTeamDidWinHand(int winnerTeamIndex) {
    // The game-over wait looks for this hand's summary, never an earlier one's.
    roundOverShownRealtime_.reset();
    // Run as a detached task, so whoever raised the event does not wait for the last trick and the
    // splash.
    Core::FireAndForget(HandEnded(winnerTeamIndex), "hand end");
}

Core::Task<void> ZorvaGameScene::HandEnded(int winnerTeamIndex) {
    // Taken before the wait: a next hand (or the game's end) that comes while the last trick is
    // still on its way moves the id on, and this hand's summary is then not shown over it.
    const int requestId = ++kabbootSplashRequestId_;
    // The last trick is seen whole: the summary and the capot splash wait until it is home.
    const Core::CancellationToken alive = CancellationToken();
    while (table_ && table_->IsCollectingTrick()) co_await Core::NextFrame(alive);
    // The scene may have been torn down during the wait, so nothing of the game is read before
    // this check.
    if (IsDestroyed() || !handler_) co_return;
    if (auto* previous = tableParts.previousRound.Get()) previous->Show(false);
    const auto& summaries = handler_->roundSummaries();
    if (!summaries.empty() && requestId == kabbootSplashRequestId_) {
        // A copy, not a reference: the list belongs to the game and may change while the splash is
        // awaited.
        const ZorvaRoundSummary summary = summaries.back();
        if (summary.isCapot) co_await PlayKabbootSplashAsync(requestId);
        // Checked again because the splash takes time. If this hand took id 5 and the next bidding
        // raised it to 6 meanwhile, the summary is dropped here.
        if (requestId != kabbootSplashRequestId_ || !handler_) co_return;
        ZorvaRoundOverPopup& popup = ShowPopup(roundOverPopupTemplate);
        popup.Initialize(summary, localTeamIndex(), handler_->Players());
        // Starts the minimum hold that GameOver waits for. It is set only once the summary is
        // really up.
        roundOverShownRealtime_ = RealTime();
    }
    const auto totals = handler_->teamTotalScores();
    kZorvaGameSceneLog.Info(Core::Format("team {0} won. scores are {1} {2} and the localPlayerTeam index is: {3}", winnerTeamIndex, totals[0],
                           totals[1], localTeamIndex()));
}

Core::Task<void> ZorvaGameScene::PlayKabbootSplashAsync(int requestId) {
    Engine::Node* splash = kabbootSplash.Get();
    if (!splash) co_return;
    splash->SetActive(true);
    splash->SetAsLastSibling();
    // An earlier run is stopped before the start pose is set, as its tweens would go on moving the
    // same rect.
    if (kabbootSplashSequence_.IsActive()) kabbootSplashSequence_.Kill();
    Engine::RectTransform& rect = splash->rect();
    rect.SetAnchoredPosition(kabbootSplashBasePosition_ + Engine::Vec2{0, -77});
    rect.SetLocalScale({0.85f, 0.85f, 0.85f});
    Engine::Image* image = nullptr;
    if (Engine::Node* child = splash->Find("Image")) image = child->GetComponent<Engine::Image>();
    // All three tweens are inserted at time 0 and last 0.3 seconds, so the plate fades in, rises
    // by 77 and grows from 85 percent to full size together.
    kabbootSplashSequence_ = world().tweens().NewSequence();
    kabbootSplashSequence_.SetTarget(*splash);
    if (image) {
        image->color.a = 0;
        kabbootSplashSequence_.Insert(0, Engine::Tweens::Fade(*image, 1, 0.3));
    }
    kabbootSplashSequence_.Insert(0, Engine::Tweens::AnchorPos(rect, kabbootSplashBasePosition_, 0.3));
    kabbootSplashSequence_.Insert(0, Engine::Tweens::Scale(rect, 1.f, 0.3).SetEase(Engine::Ease::OutBack));
    const double hold = handler_ ? handler_->playTimers().capotDisplayTimer : kabbootSplashDuration;
    // A negative hold becomes 0, and fractions round up to the next millisecond: 1.2341 seconds
    // gives 1.235.
    const double wait = std::ceil(std::max(0.0, hold) * 1000) / 1000;
    if (wait > 0) co_await Delay(wait);
    // Only the latest request may hide the splash; an older one that wakes up late would take down
    // its successor.
    if (requestId == kabbootSplashRequestId_) HideKabbootSplash();
}

// May be called when nothing is showing. It does not touch the request id: a caller that also
// wants to stop a waiting HandEnded raises the id itself.
void ZorvaGameScene::HideKabbootSplash() {
    if (kabbootSplashSequence_.IsActive()) kabbootSplashSequence_.Kill();
    kabbootSplashSequence_ = {};
    if (Engine::Node* splash = kabbootSplash.Get()) splash->SetActive(false);
}

void ZorvaGameScene::OnHandWillRestart() {}

// ---- end of game

void ZorvaGameScene::OnGameOver(int winnerTeamIndex) { Core::FireAndForget(GameOver(winnerTeamIndex), "game over"); }

Core::Task<void> ZorvaGameScene::GameOver(int winnerTeamIndex) {
    if (gameOverPopupShown_ || !handler_) co_return;
    // A finished online match is not offered back after a reconnection.
    if (online_) autoRejoinMatchOnReconnect = false;
    // Result, scores and summaries are taken before the wait, so the popup shows the game as it
    // stood when it ended.
    const bool didWin = winnerTeamIndex == localTeamIndex();
    const int winningScore = handler_->options().winningScore;
    const std::array<int, 2> totals = handler_->teamTotalScores();
    const std::vector<ZorvaRoundSummary> summaries = handler_->roundSummaries();
    const int localTeam = localTeamIndex();
    if (!summaries.empty()) {
        // Until the last hand's summary has been up for the minimum hold, at most until the deadline.
        const double minHold = handler_->playTimers().postRoundDelay;
        // With a postRoundDelay of 3 and a capotDisplayTimer of 2 the deadline is 6 seconds away.
        // A summary that appears after 2.5 seconds ends the wait at about 5.5; one that never
        // appears ends it at 6.
        const double deadline = RealTime() + minHold + handler_->playTimers().capotDisplayTimer + 1;
        const Core::CancellationToken alive = CancellationToken();
        while (RealTime() < deadline) {
            if (roundOverShownRealtime_ && RealTime() - *roundOverShownRealtime_ >= minHold) break;
            co_await Core::Delay(0.05, alive, Core::TimeKind::Unscaled);
        }
    }
    // The flag is tested a second time because two game-over tasks could both have passed the
    // first test and waited side by side.
    if (IsDestroyed() || gameOverPopupShown_ || !handler_) co_return;
    // Makes a HandEnded that is still waiting give up, so no hand summary opens over the final
    // result.
    ++kabbootSplashRequestId_;
    HideKabbootSplash();
    gameOverPopupShown_ = true;
    roundOverShownRealtime_.reset();
    HideRoundSummaries(ActivePopups());
    const TemplateRef& configured = GameAssets::Templates.Game.GameOverPopup;
    // The configured popup takes precedence; the built-in template stands in when none is set.
    Template<ZorvaGameOverPopup> tmpl(configured ? configured : TemplateRef(ZorvaGameOverPopup::kTemplate));
    ZorvaGameOverPopup& popup = ShowPopup(tmpl);
    popup.InitializeScores(winningScore, totals, summaries, handler_->Players(), localTeam);
    if (online_) online_->DecorateGameOver(popup, didWin);
    else popup.AnimateNoRewards(didWin);
}

void ZorvaGameScene::ShowScoreSheet() {
    if (!handler_) return;
    if (voiceCueHandler_)
        for (const ZorvaPlayer* p : handler_->Players().AllPlayers())
            if (p && p->isLocal()) {
                voiceCueHandler_->TriggerScoreInquiryCue(*p);
                break;
            }
    auto& sheet = ShowPopup(Template<ZorvaScorePopup>(ZorvaScorePopup::kTemplate));
    sheet.Initialize(*handler_, localTeamIndex());
}

void ZorvaGameScene::ShowAudioSettings() {
    const TemplateRef& audio = GameAssets::Templates.MainMenu.AudioSettingsPopup;
    if (!audio || (audioSettings_ && Showing(*audioSettings_))) return;
    audioSettings_ = &ShowPopup(Template<Popup>(audio));
}

void ZorvaGameScene::OnToggleMissions() {
    auto* api = GameServices::API();
    const TemplateRef& popup = GameAssets::Templates.MainMenu.MissionsPopup;
    if (!matchScope_ || !api || !api->UserMissions().HasActiveMissions() || !popup) return;
    if (missions_ && Showing(*missions_)) return;
    Popup& shown = ShowPopup(Template<Popup>(popup));
    missions_ = &shown;
    // The popup comes from a configurable template, so its support for active missions is tested
    // at run time. One without it is hidden again rather than left up unfilled.
    auto* missions = dynamic_cast<IActiveMissionSetPopup*>(&shown);
    if (!missions) {
        kZorvaGameSceneLog.Warning("The missions popup cannot show the active missions");
        shown.Hide();
        return;
    }
    missions->InitializeActiveMissions(*api->UserMissions().EditActiveMissions());
    missions->DisableClaimButtons();
}

// The table calls this through the callback set in InitializeSceneElements. Only the score sheet,
// the audio settings and the missions give way; hand summaries and the final result stay.
void ZorvaGameScene::HideUnimportantViewsAndPopups() {
    for (Popup* popup : ActivePopups()) {
        const bool unimportant = popup->node().GetComponent<ZorvaScorePopup>() || popup == audioSettings_.Get() || popup == missions_.Get();
        if (unimportant) HideNow(*popup);
    }
}

// ---- leaving

void ZorvaGameScene::OnLeaveGame() {
    // No question is asked when there is nothing to lose: no game, one still fresh, or an engine
    // already disposed of.
    if (!handler_ || handler_->isGameFresh() || (game_ && game_->IsDisposed())) {
        if (online_)
            if (PreStartMatchView* view = online_->preStartView(); view && view->state != ViewState::Hidden) view->Hide();
        LeaveGameImmediately();
        return;
    }
    SceneState* host = AppState::scene();
    if (!host) {
        LeaveGameImmediately();
        return;
    }
    // The confirmation belongs to the host and may be answered after this scene is gone, so it too
    // holds only the node's handle.
    Engine::NodeHandle self = node().Handle();
    SceneStateExtensions::ShowConfirmation(*host, Term("GameTerms", "ExitConfirmationTitle"), Term("GameTerms", "ExitConfirmationMessage"),
                                           [self] {
                                               if (Engine::Node* n = self.Get())
                                                   if (auto* s = n->GetComponent<ZorvaGameScene>()) s->LeaveGameImmediately();
                                           });
}

void ZorvaGameScene::LeaveGameImmediately() {
    // Latched for good, so a second click or a late confirmation does not say goodbye or leave the
    // match twice.
    if (leaving_) return;
    leaving_ = true;
    autoRejoinMatchOnReconnect = false;
    // The goodbye plays on the shared speaker: it outlives this scene.
    if (handler_ && voiceCueHandler_ && !(game_ && game_->IsDisposed()))
        for (const ZorvaPlayer* p : handler_->Players().AllPlayers())
            if (p && p->isLocal()) {
                voiceCueHandler_->TriggerLeaveGameCueOneShot(*p);
                break;
            }
    // Told before DisposeGame, which detaches the online part.
    if (online_) online_->OnLeaving();
    DisposeGame();
    // The match client leaves the match; it serves the game client's next match.
    if (matchScope_) {
        // The member is emptied before Dispose runs, so anything that calls back into the scene
        // from there no longer finds a match. An exception is logged and the way to the menu
        // continues.
        Multiplayer::Client::ZorvaClientMatchScope* match = std::exchange(matchScope_, nullptr);
        try {
            match->Dispose();
        } catch (const std::exception& e) {
            kZorvaGameSceneLog.Exception(e);
        }
    }
    SceneState* host = AppState::scene();
    const TemplateRef& menu = GameAssets::Templates.MainMenu.Scene;
    if (host && menu) host->ShowScene(Template<Scene>(menu));
}

// Reached from leaving and again from teardown, so it has to bear repetition: the IsDisposed test
// keeps the engine from being disposed of twice. Subscriptions and listeners go first, so that
// nothing the engine raises while closing reaches the scene. An online game has no engine here and
// ends at that test.
void ZorvaGameScene::DisposeGame() {
    gameEvents_.Clear();
    if (online_) online_->Detach();
    if (table_) table_->Detach();
    if (voiceCueHandler_) voiceCueHandler_->Dispose();
    if (!game_ || game_->IsDisposed()) return;
    try {
        game_->Dispose();
    } catch (const std::exception& e) {
        kZorvaGameSceneLog.Exception(e);
    }
}

// ---- voice lines

ZorvaUIPlayer* ZorvaGameScene::VoiceSeat(int seatIndex) const {
    // Null sends the caller to the shared speaker instead of a seat.
    if (!table_ || IsDestroyed()) return nullptr;
    return table_->Seat(seatIndex);
}

void ZorvaGameScene::PlayVoiceCue(int seatIndex, ZorvaVoiceCue cue, std::shared_ptr<DynamicVoiceBundle> voiceSet) {
    if (!voiceSet) return;
    if (ZorvaUIPlayer* seat = VoiceSeat(seatIndex)) return seat->PlayVoiceCue(cue, std::move(voiceSet));
    // The loading task is passed as a parameter and not captured: the coroutine keeps its
    // parameters, while the lambda object is gone once this statement ends, long before the clip
    // may have loaded.
    Core::FireAndForget([](Core::Task<AudioClipRef> load) -> Core::Task<void> {
        AudioClipRef clip = co_await load;
        if (clip) Speakers::Play(clip, AudioKind::VoiceCue);
    }(voiceSet->GetCue(cue)), "voice line");
}

Core::Task<void> ZorvaGameScene::PlayVoiceCueAsync(int seatIndex, ZorvaVoiceCue cue, std::shared_ptr<DynamicVoiceBundle> voiceSet) {
    if (!voiceSet) co_return;
    if (ZorvaUIPlayer* seat = VoiceSeat(seatIndex)) {
        co_await seat->PlayVoiceCueAsync(cue, std::move(voiceSet));
        co_return;
    }
    AudioClipRef clip = co_await voiceSet->GetCue(cue);
    if (!clip) co_return;
    Speakers::Play(clip, AudioKind::VoiceCue);
    // Playing returns at once, so the clip's length is waited out here; the caller goes on only
    // when the line has been spoken.
    co_await Delay(clip->length());
}

}  // namespace Velmo::Frontend
