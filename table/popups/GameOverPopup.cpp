/*
 * Plays the end-of-game reveal and answers the buttons that appear at its end. AnimateNoRewards
 * and AnimateRewards both set LastResolvedHadDisplayableRewards and then hand over to
 * StartRewardsAnimation, whose single sequence shows the outcome, grows the panel, applies the
 * rewards and lastly enables the buttons. AnimateRewards also stores the venue, and that stored
 * venue is what makes OnPlayAgain go to matchmaking instead of the single-player hook. Callbacks
 * that may run after the popup is gone hold a node handle and look the component up again when
 * they fire.
 */
#include "table/popups/GameOverPopup.h"

#include <algorithm>

#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "core/Log.h"
#include "online/client/GameClient.h"
#include "online/match/ClientMatchScope.h"
#include "table/online/OnlineMatchPopups.h"
#include "ui/text/Term.h"
#include "engine/TweenShortcuts.h"
#include "ui/audio/Speakers.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

namespace {
// Looks the matchmaker up on each call and keeps no pointer, so a client that comes or goes later
// is noticed. Without a client it reports inactive, ignores a start request and offers no result
// event.
class ClientPlayAgainLink final : public IPlayAgainLink {
public:
    bool IsMatchmakerActive() override {
        auto* m = Matchmaker();
        return m && m->IsActive();
    }
    void StartMatchmaking(int venueId) override {
        if (auto* m = Matchmaker()) m->StartMatchmaking(venueId);
    }
    Core::Event<Multiplayer::Client::MatchmakingResult>* MatchmakingResults() override {
        auto* m = Matchmaker();
        return m ? &m->OnMatchmakingResultReceived : nullptr;
    }

private:
    static Multiplayer::Client::ClientMatchmakerScope* Matchmaker() {
        auto* client = GameServices::GameClient();
        return client ? client->Matchmaker.get() : nullptr;
    }
};

// Alpha and input change together, because a group that is only transparent can still take the
// clicks meant for what lies behind it.
void SetGroup(Engine::CanvasGroup& group, float alpha, bool interactive) {
    group.alpha = alpha;
    group.interactable = interactive;
    group.blocksRaycasts = interactive;
}
}  // namespace

void GameOverPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    Engine::NodeHandle self = node().Handle();
    // Wraps a member function in a callback that finds the popup through its handle, so a click
    // arriving after the node is gone does nothing.
    auto call = [self](void (GameOverPopup::*member)()) {
        return [self, member] {
            if (Engine::Node* n = self.Get())
                if (auto* p = n->GetComponent<GameOverPopup>()) (p->*member)();
        };
    };
    if (playAgainButton) clicks_.push_back(playAgainButton->onClick.Subscribe(call(&GameOverPopup::OnPlayAgain)));
    // OnShowScores is virtual, and a call through a member pointer still dispatches virtually, so
    // a subclass's override is the one that runs.
    if (scoresButton) clicks_.push_back(scoresButton->onClick.Subscribe(call(&GameOverPopup::OnShowScores)));
    if (exitButton) clicks_.push_back(exitButton->onClick.Subscribe(call(&GameOverPopup::OnExit)));
    // The two report buttons share one method and differ in its argument, which the argument-less
    // helper above cannot pass on.
    if (reportPlayersButton)
        clicks_.push_back(reportPlayersButton->onClick.Subscribe([self] {
            if (Engine::Node* n = self.Get())
                if (auto* p = n->GetComponent<GameOverPopup>()) p->OnReportPlayers(true);
        }));
    if (closeReportsButton)
        clicks_.push_back(closeReportsButton->onClick.Subscribe([self] {
            if (Engine::Node* n = self.Get())
                if (auto* p = n->GetComponent<GameOverPopup>()) p->OnReportPlayers(false);
        }));
    // The subscription goes to the link installed when the popup is created. OnPlayAgain asks for
    // the link again on each click, so a link swapped in between would start matchmaking without
    // its results arriving here.
    if (auto link = PlayAgainLink())
        if (auto* results = link->MatchmakingResults())
            matchmaking_ = results->Subscribe([self](Multiplayer::Client::MatchmakingResult result) {
                if (Engine::Node* n = self.Get())
                    if (auto* p = n->GetComponent<GameOverPopup>()) p->OnMatchmakingResult(result);
            });
}

// Returns a reference to the one shared pointer, so assigning to it replaces the link for every
// popup. It can be set to null, which is why callers test it before use.
std::shared_ptr<IPlayAgainLink>& GameOverPopup::PlayAgainLink() {
    static std::shared_ptr<IPlayAgainLink> link = std::make_shared<ClientPlayAgainLink>();
    return link;
}

void GameOverPopup::OnStart() {
    Popup::OnStart();
    PrepareCollapsedState();
}

void GameOverPopup::OnTeardown() {
    // Clicks, matchmaking results and the running sequence are all cut off before the base class
    // tears down, so none of them can call into a half-dismantled popup.
    clicks_.clear();
    matchmaking_.Unsubscribe();
    if (sequence_.IsActive()) sequence_.Kill();
    Popup::OnTeardown();
}

void GameOverPopup::PrepareCollapsedState() {
    // The buttons stay hidden and dead until ButtonsAt in the reveal, so nobody can leave or
    // replay before the outcome has been shown.
    if (buttonsCanvas) SetGroup(*buttonsCanvas, 0, false);
    if (Engine::Node* p = panel.Get()) p->rect().SetSizeDelta({p->rect().sizeDelta().x, CollapsedHeight});
    // Only the plate's alpha animates: its colour stays the authored one.
    if (fullPanelBG) fullPanelBG->color.a = 0;
    // Only a sheet that is still invisible loses its input. One already opened by
    // ShowScoresByDefault has alpha 1 and stays usable.
    if (Engine::CanvasGroup* scores = scoresCanvas(); scores && scores->alpha <= 0) {
        scores->blocksRaycasts = false;
        scores->interactable = false;
    }
}

void GameOverPopup::AnimateNoRewards(bool didWin) {
    // Must be set before the animation starts, since StartRewardsAnimation reads it to decide
    // whether the rewards panel is hidden.
    LastResolvedHadDisplayableRewards = false;
    StartRewardsAnimation(didWin);
}

void GameOverPopup::AnimateRewards(bool didWin, const API::Contracts::Venue& venue) {
    currentVenue_ = venue;
    std::optional<API::Contracts::Season> season;
    const API::Contracts::UserProfile* profile = nullptr;
    // Without the API the season stays empty, so no season score is resolved, while the venue's
    // coins and experience still are.
    if (auto* api = GameServices::API()) {
        season = api->Seasons().GetActiveSeason();
        if (const auto& p = UserState::Profile().value()) profile = &*p;
    }
    const GameOverRewards rewards = ResolveGameOverRewards(&venue, didWin, season, profile);
    LastResolvedHadDisplayableRewards = rewards.any();
    StartRewardsAnimation(didWin, &rewards);
}

// Runs at ExpandAt and depends on its order: the old amounts are read first, the counters start
// from them, and only then do the cached wallet and profile change. Overriding the caches earlier
// would make the counters start from the new totals and add the reward a second time on screen.
// Without the API nothing is counted or applied.
void GameOverPopup::ApplyRewards(const GameOverRewards& rewards) {
    auto* api = GameServices::API();
    if (!api) return;
    auto& walletObj = UserState::Wallet();
    auto& profileObj = UserState::Profile();
    const std::optional<API::Contracts::Season> season = api->Seasons().GetActiveSeason();
    const auto& levels = api->Levels().Levels().value();
    const int coins = walletObj.value() ? walletObj.value()->balance.coins : 0;
    const int xp = profileObj.value() ? profileObj.value()->xp : 0;
    const int score = profileObj.value() && profileObj.value()->activeScoreInfo ? profileObj.value()->activeScoreInfo->score : 0;
    // The counters start from the values before the rewards.
    if (GameOverRewardsPanel* panel = rewardsCounters.Get())
        panel->AnimateRewards(rewards, coins, xp, score, levels ? &*levels : nullptr,
                              season ? season : api->Seasons().GetActiveOrInactiveSeason());
    // The changes are made on copies and published through OverrideValue, so the cached objects
    // are replaced in one step.
    std::optional<API::Contracts::Wallet> wallet = walletObj.value();
    std::optional<API::Contracts::UserProfile> profile = profileObj.value();
    ApplyGameOverRewards(rewards, wallet ? &*wallet : nullptr, profile ? &*profile : nullptr, season, levels ? &*levels : nullptr);
    // Experience touches the wallet too, because crossing a level pays gems even when the reward
    // has no coins.
    if (wallet && (rewards.coins || rewards.xp)) walletObj.OverrideValue(std::move(*wallet));
    if (profile && (rewards.xp || rewards.seasonScoreReward)) profileObj.OverrideValue(std::move(*profile));
}

void GameOverPopup::Initialize(const std::vector<Game::Zorva::ZorvaPlayer*>& players, int localSeat, std::set<int>* reportedPlayerIndexes,
                               int matchId) {
    reportedPlayerIndexes_ = reportedPlayerIndexes;
    // A negative id is first normalised to -1, which is also what the report panel receives when
    // there is no running match or its data is not there yet.
    if (matchId < 0) {
        matchId = -1;
        if (auto* client = GameServices::GameClient())
            if (auto scope = client->GetMatchScope())
                if (auto* m = dynamic_cast<Multiplayer::Client::IClientMatch*>(scope.get()); m && m->multiplayerMatchData())
                    matchId = m->multiplayerMatchData()->matchId;
    }
    if (ReportPlayersPopup* panel = reportPlayersPanel.Get()) {
        // Static, so the empty set handed over for a null pointer outlives the call.
        static const std::set<int> none;
        panel->Initialize(players, localSeat, matchId, reportedPlayerIndexes ? *reportedPlayerIndexes : none);
        // The callback writes into the caller's own set, which therefore has to outlive the report
        // panel. With a null set the report is simply not recorded here.
        std::set<int>* reported = reportedPlayerIndexes;
        panel->onPlayerReported = [reported](int seat) {
            if (reported) reported->insert(seat);
        };
    }
    // The report button only when another person sat at the table.
    const bool anyRemote = std::any_of(players.begin(), players.end(), [](const Game::Zorva::ZorvaPlayer* p) { return p && p->isRemote(); });
    if (reportPlayersButton) {
        // Has to come before the layout below, which counts a button only if its node is active.
        reportPlayersButton->node().SetActive(anyRemote);
        Engine::Node* row = reportPlayersButton->node().parent();
        if (row) {
            // The shown buttons share the row evenly, in the order exit, scores, report, play again.
            std::vector<Engine::Node*> shown;
            for (Engine::Button* b : {exitButton.Get(), scoresButton.Get(), reportPlayersButton.Get(), playAgainButton.Get()})
                if (b && b->node().activeSelf()) shown.push_back(&b->node());
            // Positions are centred on the row's middle. Three buttons use a step of 380 and land
            // at -380, 0 and 380; four use 330 and land at -495, -165, 165 and 495, narrowed to
            // 300 so that 30 remains between neighbours.
            const float step = shown.size() > 3 ? 330.f : 380.f;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const float x = (static_cast<float>(i) - static_cast<float>(shown.size() - 1) / 2) * step;
                shown[i]->rect().SetAnchoredPosition({x, 0});
                if (shown.size() > 3) shown[i]->rect().SetSizeDelta({300, shown[i]->rect().sizeDelta().y});
            }
        }
    }
}

// Swaps the report panel with the rest of the popup. Opening hides rewards, scores and buttons;
// closing brings back only what was on show, so the rewards return only if there were some and the
// sheet only if isShowingScores is set.
void GameOverPopup::OnReportPlayers(bool activatePanel) {
    Engine::Node* area = reportArea.Get();
    if (!area && reportPlayersPanel) area = &reportPlayersPanel->node();
    if (area) {
        area->SetActive(activatePanel);
        // Moved to the end of its siblings so that it is drawn over them.
        if (activatePanel) area->SetAsLastSibling();
    }
    if (Engine::Node* r = rewardsPanel.Get()) r->SetActive(!activatePanel && LastResolvedHadDisplayableRewards);
    if (Engine::CanvasGroup* scores = scoresCanvas(); scores && activatePanel) scores->alpha = 0;
    else if (scores && isShowingScores) scores->alpha = 1;
    if (buttonsCanvas) SetGroup(*buttonsCanvas, activatePanel ? 0.f : 1.f, !activatePanel);
}

void GameOverPopup::StartRewardsAnimation(bool didWin, const GameOverRewards* rewards) {
    // A second call replaces the first reveal, since two sequences would otherwise pull at the
    // same alphas and sizes.
    if (sequence_.IsActive()) sequence_.Kill();
    Engine::TweenManager& tweens = world().tweens();
    if (Engine::Node* r = rewardsPanel.Get(); r && !LastResolvedHadDisplayableRewards) r->SetActive(false);
    Engine::Node* shown = (didWin ? winGraphic : lossGraphic).Get();
    if (Engine::Node* hidden = (didWin ? lossGraphic : winGraphic).Get()) hidden->SetActive(false);
    sequence_ = tweens.NewSequence();
    sequence_.SetTarget(node());
    if (shown) {
        shown->SetActive(true);
        // The graphic may carry an image, a canvas group or both. Each one found starts at alpha 0
        // and fades in over the first second.
        if (auto* image = shown->GetComponent<Engine::Image>()) {
            image->color.a = 0;
            sequence_.Insert(0, Engine::Tweens::Fade(*image, 1, 1.0));
        }
        if (auto* group = shown->GetComponent<Engine::CanvasGroup>()) {
            group->alpha = 0;
            sequence_.Insert(0, Engine::Tweens::Fade(*group, 1, 1.0));
        }
    }
    if (Engine::Node* root = winOrLossRoot.Get()) {
        root->rect().SetAnchoredPosition({root->rect().anchoredPosition().x, -77});
        sequence_.Insert(0, Engine::Tweens::AnchorPosY(root->rect(), 0, 1.0));
    }
    if (GameAssets::SFX) Speakers::Play(didWin ? GameAssets::SFX->matchWin : GameAssets::SFX->matchLoss, AudioKind::SFX);
    if (Engine::Node* p = panel.Get())
        sequence_.Insert(ExpandAt, Engine::Tweens::SizeDelta(p->rect(), {p->rect().sizeDelta().x, ExpandedHeight}, 0.5));
    if (fullPanelBG) sequence_.Insert(ExpandAt, Engine::Tweens::Fade(*fullPanelBG, 1, 0.35));
    Engine::NodeHandle self = node().Handle();
    // Copied by value because the pointer refers to a local of AnimateRewards, which is long gone
    // when the callback fires at 3 s. It stays empty when there is nothing to show, and then
    // ApplyRewards is skipped.
    std::optional<GameOverRewards> applied;
    if (rewards && rewards->any()) applied = *rewards;
    sequence_.InsertCallback(ExpandAt, [self, applied] {
        if (Engine::Node* n = self.Get())
            if (auto* p = n->GetComponent<GameOverPopup>()) {
                // Rewards go first, so a subclass's OnExpandedReveal finds the counters started
                // and the caches already updated.
                if (applied) p->ApplyRewards(*applied);
                p->OnExpandedReveal(p->LastResolvedHadDisplayableRewards);
            }
    });
    if (buttonsCanvas) {
        Engine::Ref<Engine::CanvasGroup> buttons = buttonsCanvas;
        sequence_.InsertCallback(ButtonsAt, [buttons] {
            // Input opens at 3.8 s, as the fade begins, not when it ends at 4.15 s.
            if (buttons) {
                buttons->interactable = true;
                buttons->blocksRaycasts = true;
            }
        });
        sequence_.Insert(ButtonsAt, Engine::Tweens::Fade(*buttonsCanvas, 1, 0.35));
    }
}

void GameOverPopup::ShowScoresByDefault() {
    // Setting the flag as well as the alpha keeps OnShowScores in step: the next press hides the
    // sheet.
    isShowingScores = true;
    if (Engine::CanvasGroup* scores = scoresCanvas()) {
        scores->node().SetActive(true);
        SetGroup(*scores, 1, true);
    }
}

void GameOverPopup::OnShowScores() {
    isShowingScores = !isShowingScores;
    // With rewards on show, the sheet and the counters take turns in the same place.
    if (GameOverRewardsPanel* counters = rewardsCounters.Get(); counters && LastResolvedHadDisplayableRewards && counters->canvasGroup) {
        // The running fade is killed by the same pointer the new one takes as its id, so quick
        // presses leave one fade per group instead of two working against each other.
        world().tweens().Kill(counters->canvasGroup.Get());
        Engine::Tweens::Fade(*counters->canvasGroup, isShowingScores ? 0.f : 1.f, 0.2).SetId(counters->canvasGroup.Get());
    }
    Engine::CanvasGroup* scores = scoresCanvas();
    if (!scores) return;
    // Without a rewards panel (no rewards) the sheet simply fades in or out.
    scores->node().SetActive(true);
    // Input follows the new state at once, so a sheet that is fading out takes no more clicks. Its
    // node stays active at alpha 0.
    scores->interactable = isShowingScores;
    scores->blocksRaycasts = isShowingScores;
    world().tweens().Kill(scores);
    Engine::Tweens::Fade(*scores, isShowingScores ? 1.f : 0.f, 0.2).SetId(scores);
}

void GameOverPopup::OnPlayAgain() {
    if (!currentVenue_) {
        OnPlayAgainSingleplayer();
        return;
    }
    auto link = PlayAgainLink();
    if (link && link->IsMatchmakerActive()) {
        // The popup stays alive while hidden and comes back when the matchmaking popup closes.
        destroyAfterHiding = false;
        // Comes after clearing destroyAfterHiding, or hiding would destroy the popup that is meant
        // to return.
        HideIfVisible();
        link->StartMatchmaking(currentVenue_->id);
        return;
    }
    SceneState* host = AppState::scene();
    if (!host) return;
    Engine::NodeHandle self = node().Handle();
    // The callback runs OnPlayAgain from the top, so the matchmaker is checked again and
    // matchmaking starts only if it has become active.
    LocalizationExtensions::ShowSignInError_NotConnected(
        *host,
        [self] {
            if (Engine::Node* n = self.Get())
                if (auto* p = n->GetComponent<GameOverPopup>()) p->OnPlayAgain();
        },
        nullptr);
}

void GameOverPopup::OnMatchmakingResult(Multiplayer::Client::MatchmakingResult result) {
    using Multiplayer::Client::MatchmakingResult;
    SceneState* host = AppState::scene();
    Scene* current = host ? host->currentScene() : nullptr;
    if (!current) return;
    // A cancelled search ends silently; the error message below is for the other failures.
    if (result == MatchmakingResult::Canceled) return;
    const TemplateRef& tmpl = GameAssets::Templates.Shared.MatchmakingPopup;
    // The menu's matchmaking popup, known here by its template.
    auto isMatchmaking = [&tmpl](const Popup& p) { return tmpl && p.node().name == tmpl.name(); };
    if (result == MatchmakingResult::Success) {
        // A success arriving while the matchmaking popup is already open must not stack a second
        // one.
        for (Popup* p : current->ActivePopups())
            if (isMatchmaking(*p)) return;
        if (!tmpl) return;
        Popup& popup = current->ShowPopup(Template<Popup>(tmpl));
        Engine::NodeHandle self = node().Handle();
        popup.OnWillHide.Subscribe([self](BaseView&) {
            if (Engine::Node* n = self.Get())
                if (auto* p = n->GetComponent<GameOverPopup>(); p && !p->IsDestroyed()) p->Show();
        }).Release();
        return;
    }
    // Closing the matchmaking popup also triggers the hook set on success, which brings this popup
    // back before the error is shown.
    for (Popup* p : current->ActivePopups())
        if (isMatchmaking(*p)) p->HideIfVisible();
    SceneStateExtensions::ShowMessage(*host, Term("Matchmaking/Errors", "MatchmakingErrorTitle"),
                                     Term("Matchmaking/Errors", "MatchmakingResult." + Multiplayer::Client::ToString(result)));
}

void GameOverPopup::OnExit() {
    SceneState* host = AppState::scene();
    const TemplateRef& menu = GameAssets::Templates.MainMenu.Scene;
    if (host && menu) host->ShowScene(Template<Scene>(menu));
}

}  // namespace Velmo::Frontend
