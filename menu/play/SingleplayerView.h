#pragma once
// The single-player set-up page: the winning score of a game against three computer players from
// a short list, a new game, or the saved game continued. With a rewarded video loaded and the
// device online, a new game starts once that video has been watched to the end.
#include <functional>
#include <vector>

#include "core/Event.h"
#include "ui/views/NavigationView.h"
#include "ui/views/TextControls.h"

namespace Velmo::Frontend {

class SingleplayerView : public NavigationView {
public:
    Engine::Ref<TextButton> newGameButton, continueButton, increaseScoreButton, decreaseScoreButton, tutorialButton;
    Engine::Ref<Engine::TextLabel> maxScoreLabel;
    std::function<void()> onAdClosed;

    int CurrentMaxScore() const { return currentMaxScore_; }

    virtual std::vector<int> ScoreOptions() const = 0;
    virtual bool HasSavedGame() const = 0;
    virtual void StartNewGame(int maxScore) = 0;
    virtual void ContinueGame() = 0;
    virtual void PlayTutorial() {}

    void SetMaxScore(int score);
    void OnIncreaseMaxScore();
    void OnDecreaseMaxScore();
    void OnStartNewGame();
    void ShowAdThenStartGame(std::function<void()> action);
    void OnAdClosed();
    // Whether a video this page asked for is still to close.
    bool IsWaitingForVideo() const { return waitingForVideo_; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTeardown() override;

private:
    void Step(int delta);
    int currentMaxScore_ = 0;
    bool waitingForVideo_ = false;
    Core::Subscription adClosed_, adFailed_;
    Core::SubscriptionBag clicks_;
};

// The game's page: the table's single-player game as wired in MenuHooks. Without one the page
// offers nothing to start.
class MenuSingleplayerView final : public SingleplayerView {
public:
    static constexpr const char* kTemplate = "SingleplayerView";
    static constexpr int DefaultWinningScore = 152;

    std::vector<int> ScoreOptions() const override;
    bool HasSavedGame() const override;
    void StartNewGame(int maxScore) override;
    void ContinueGame() override;

    static void RegisterTemplate(Engine::World& world);
};

}  // namespace Velmo::Frontend
