#pragma once
// The end-of-game popup of the table: the win or loss reveal, then the expanded panel with the
// game's score sheet and the play-again, scores and exit buttons. A game supplies the score sheet
// and what play again does. After an online match in a venue the expanded panel counts up the
// venue's rewards; play again then matchmakes into the same venue, and the other seats can be
// reported.
#include <functional>
#include <memory>
#include <set>

#include "api/contracts/ConfigContracts.h"
#include "core/Event.h"
#include "online/client/MatchmakingTypes.h"
#include "rules/zorva/ZorvaPlayer.h"
#include "table/popups/GameOverRewards.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "engine/Tween.h"
#include "ui/views/Scene.h"
#include "ui/views/Popup.h"

namespace Velmo::Frontend {

class GameOverRewardsPanel;
class ReportPlayersPopup;

// What play again needs of the match-server client (the running client's matchmaker by default).
class IPlayAgainLink {
public:
    virtual ~IPlayAgainLink() = default;
    virtual bool IsMatchmakerActive() = 0;
    virtual void StartMatchmaking(int venueId) = 0;
    virtual Core::Event<Multiplayer::Client::MatchmakingResult>* MatchmakingResults() = 0;
};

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
    Engine::Ref<Engine::Button> playAgainButton, scoresButton, exitButton, reportPlayersButton, closeReportsButton;
    Engine::Ref<GameOverRewardsPanel> rewardsCounters;
    Engine::Ref<ReportPlayersPopup> reportPlayersPanel;
    Engine::NodeHandle reportArea;  // the report panel's place, shown while it is open

    bool LastResolvedHadDisplayableRewards = false;
    bool isShowingScores = false;

    virtual Engine::CanvasGroup* scoresCanvas() = 0;
    virtual void PrepareCollapsedState();
    virtual void OnExpandedReveal(bool hadDisplayableRewards) { (void)hadDisplayableRewards; }
    virtual void OnPlayAgainSingleplayer() = 0;
    virtual void OnShowScores();

    // The reveal without rewards: the outcome, then the expanded panel at 3 s, the buttons at 3.8 s.
    void AnimateNoRewards(bool didWin);
    // The reveal with the venue's rewards for the outcome, counted up from 3 s; the cached wallet and
    // profile take the new values then (display only: the back end credits its own).
    void AnimateRewards(bool didWin, const API::Contracts::Venue& venue);
    // The report panel for the other seats; a negative match id falls back to the running match's.
    void Initialize(const std::vector<Game::Zorva::ZorvaPlayer*>& players, int localSeat, std::set<int>* reportedPlayerIndexes,
                    int matchId);
    void OnReportPlayers(bool activatePanel);
    void OnMatchmakingResult(Multiplayer::Client::MatchmakingResult result);
    const API::Contracts::Venue* currentVenue() const { return currentVenue_ ? &*currentVenue_ : nullptr; }
    static std::shared_ptr<IPlayAgainLink>& PlayAgainLink();
    void ShowScoresByDefault();
    void OnPlayAgain();
    // Back to the main menu.
    void OnExit();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnTeardown() override;

private:
    void StartRewardsAnimation(bool didWin, const GameOverRewards* rewards = nullptr);
    void ApplyRewards(const GameOverRewards& rewards);
    Engine::Sequence sequence_;
    std::optional<API::Contracts::Venue> currentVenue_;
    std::set<int>* reportedPlayerIndexes_ = nullptr;
    Core::Subscription matchmaking_;
    std::vector<Core::Subscription> clicks_;
};

}  // namespace Velmo::Frontend
