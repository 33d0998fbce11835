#pragma once
// The game's end-of-game popup: the generic reveal with the score sheet embedded, shown at once
// when there are no rewards; play again starts a new single-player game to the same score.
#include <array>
#include <vector>

#include "rules/zorva/ZorvaPlayer.h"
#include "rules/zorva/ZorvaRoundSummary.h"
#include "table/popups/GameOverPopup.h"
#include "table/popups/ZorvaScorePopup.h"

namespace Velmo::Frontend {

class ZorvaGameOverPopup : public GameOverPopup {
public:
    static constexpr const char* kTemplate = "ZorvaGameOverPopup";
    static void RegisterTemplate(Engine::World& world);

    Engine::Ref<ZorvaScorePopup> scorePopup;

    Engine::CanvasGroup* scoresCanvas() override;
    // Collapses the popup and fills the embedded score sheet (the reveal follows with AnimateNoRewards).
    void InitializeScores(int winningScore, const std::array<int, 2>& teamTotalScores,
                          const std::vector<Game::Zorva::ZorvaRoundSummary>& roundSummaries,
                          const Game::Zorva::ZorvaPlayerHandler& players, int localPlayerTeamIndex);
    void OnExpandedReveal(bool hadDisplayableRewards) override;
    void OnPlayAgainSingleplayer() override;
    int winningScore() const { return _winningScore; }

private:
    int _winningScore = 152;
};

}  // namespace Velmo::Frontend
