#include "table/popups/GameOverPopup.h"

#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "engine/TweenShortcuts.h"
#include "ui/audio/Speakers.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

namespace {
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
    auto call = [self](void (GameOverPopup::*member)()) {
        return [self, member] {
            if (Engine::Node* n = self.Get())
                if (auto* p = n->GetComponent<GameOverPopup>()) (p->*member)();
        };
    };
    if (playAgainButton) clicks_.push_back(playAgainButton->onClick.Subscribe(call(&GameOverPopup::OnPlayAgain)));
    if (scoresButton) clicks_.push_back(scoresButton->onClick.Subscribe(call(&GameOverPopup::OnShowScores)));
    if (exitButton) clicks_.push_back(exitButton->onClick.Subscribe(call(&GameOverPopup::OnExit)));
}

void GameOverPopup::OnStart() {
    Popup::OnStart();
    PrepareCollapsedState();
}

void GameOverPopup::OnTeardown() {
    clicks_.clear();
    if (sequence_.IsActive()) sequence_.Kill();
    Popup::OnTeardown();
}

void GameOverPopup::PrepareCollapsedState() {
    if (buttonsCanvas) SetGroup(*buttonsCanvas, 0, false);
    if (Engine::Node* p = panel.Get()) p->rect().SetSizeDelta({p->rect().sizeDelta().x, CollapsedHeight});
    // Only the plate's alpha animates: its colour stays the authored one.
    if (fullPanelBG) fullPanelBG->color.a = 0;
    if (Engine::CanvasGroup* scores = scoresCanvas(); scores && scores->alpha <= 0) {
        scores->blocksRaycasts = false;
        scores->interactable = false;
    }
}

void GameOverPopup::AnimateNoRewards(bool didWin) {
    LastResolvedHadDisplayableRewards = false;
    StartRewardsAnimation(didWin);
}

void GameOverPopup::StartRewardsAnimation(bool didWin) {
    if (sequence_.IsActive()) sequence_.Kill();
    Engine::TweenManager& tweens = world().tweens();
    if (Engine::Node* r = rewardsPanel.Get(); r && !LastResolvedHadDisplayableRewards) r->SetActive(false);
    Engine::Node* shown = (didWin ? winGraphic : lossGraphic).Get();
    if (Engine::Node* hidden = (didWin ? lossGraphic : winGraphic).Get()) hidden->SetActive(false);
    sequence_ = tweens.NewSequence();
    sequence_.SetTarget(node());
    if (shown) {
        shown->SetActive(true);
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
    sequence_.InsertCallback(ExpandAt, [self] {
        if (Engine::Node* n = self.Get())
            if (auto* p = n->GetComponent<GameOverPopup>()) p->OnExpandedReveal(p->LastResolvedHadDisplayableRewards);
    });
    if (buttonsCanvas) {
        Engine::Ref<Engine::CanvasGroup> buttons = buttonsCanvas;
        sequence_.InsertCallback(ButtonsAt, [buttons] {
            if (buttons) {
                buttons->interactable = true;
                buttons->blocksRaycasts = true;
            }
        });
        sequence_.Insert(ButtonsAt, Engine::Tweens::Fade(*buttonsCanvas, 1, 0.35));
    }
}

void GameOverPopup::ShowScoresByDefault() {
    isShowingScores = true;
    if (Engine::CanvasGroup* scores = scoresCanvas()) {
        scores->node().SetActive(true);
        SetGroup(*scores, 1, true);
    }
}

void GameOverPopup::OnShowScores() {
    isShowingScores = !isShowingScores;
    Engine::CanvasGroup* scores = scoresCanvas();
    if (!scores) return;
    // Without a rewards panel (no rewards) the sheet simply fades in or out.
    scores->node().SetActive(true);
    scores->interactable = isShowingScores;
    scores->blocksRaycasts = isShowingScores;
    world().tweens().Kill(scores);
    Engine::Tweens::Fade(*scores, isShowingScores ? 1.f : 0.f, 0.2).SetId(scores);
}

void GameOverPopup::OnPlayAgain() { OnPlayAgainSingleplayer(); }

void GameOverPopup::OnExit() {
    SceneState* host = AppState::scene();
    const TemplateRef& menu = GameAssets::Templates.MainMenu.Scene;
    if (host && menu) host->ShowScene(Template<Scene>(menu));
}

}  // namespace Velmo::Frontend
