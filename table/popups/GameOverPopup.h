#pragma once
// The end-of-game popup of the table: the win or loss reveal, then the expanded panel with the
// game's score sheet and the play-again, scores and exit buttons. A game supplies the score sheet
// and what play again does. This build runs the path without rewards (a single-player game).
#include "core/Event.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "engine/Tween.h"
#include "ui/views/Scene.h"
#include "ui/views/Popup.h"

namespace Velmo::Frontend {

class GameOverPopup : public Popup {
public:
    static constexpr float CollapsedHeight = 121, ExpandedHeight = 658;
    static constexpr double ExpandAt = 3.0, ButtonsAt = 3.8;

    Engine::NodeHandle winGraphic, lossGraphic, winOrLossRoot;
    Engine::Ref<Engine::Image> fullPanelBG;
    // The popup's own panel, whose height grows from collapsed to expanded.
    Engine::NodeHandle panel;
    Engine::NodeHandle rewardsPanel;
    Engine::Ref<Engine::CanvasGroup> buttonsCanvas;
    Engine::Ref<Engine::Button> playAgainButton, scoresButton, exitButton;

    bool LastResolvedHadDisplayableRewards = false;
    bool isShowingScores = false;

    virtual Engine::CanvasGroup* scoresCanvas() = 0;
    virtual void PrepareCollapsedState();
    virtual void OnExpandedReveal(bool hadDisplayableRewards) { (void)hadDisplayableRewards; }
    virtual void OnPlayAgainSingleplayer() = 0;
    virtual void OnShowScores();

    // The reveal without rewards: the outcome, then the expanded panel at 3 s, the buttons at 3.8 s.
    void AnimateNoRewards(bool didWin);
    void ShowScoresByDefault();
    void OnPlayAgain();
    // Back to the main menu.
    void OnExit();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnTeardown() override;

private:
    void StartRewardsAnimation(bool didWin);
    Engine::Sequence sequence_;
    std::vector<Core::Subscription> clicks_;
};

}  // namespace Velmo::Frontend
