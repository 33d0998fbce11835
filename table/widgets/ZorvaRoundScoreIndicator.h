#pragma once
// The score header of the table: both teams' totals (the local team on the local side), the game's
// winning score and the winning bid of the hand with its trump suit; it slides in once per table.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Node.h"
#include "rules/zorva/IZorvaHandler.h"
#include "ui/views/Element.h"

namespace Velmo::Frontend {

class ZorvaRoundScoreIndicator : public Element {
public:
    using CardSuit = Game::Common::CardSuit;
    struct TeamElements {
        Engine::Ref<Engine::Image> scorePanel;
        Engine::Ref<Engine::TextLabel> roundScoreLabel;
        Engine::Ref<Engine::TextLabel> totalScoreLabel;
    };

    static constexpr double IntroMoveSeconds = 0.8;
    static constexpr double IntroFadeSeconds = 0.4;

    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    std::vector<TeamElements> teamElements;  // two: index i shows team i's score
    std::vector<std::shared_ptr<Engine::Sprite>> teamScorePanelSprites;
    Engine::Ref<Engine::TextLabel> maxWinScoreLabel;
    Engine::NodeHandle bidRoot;
    Engine::Ref<Engine::TextLabel> bidLabel;
    Engine::NodeHandle bidSuitRoot;
    Engine::Ref<Engine::Image> bidSuitImage;
    int currentLocalTeamIndex = 0;

    void Initialize(int maxWinScore);
    void PrepareForBidPhase();
    void ShowImmediately();
    void PlayIntroAnimation();
    void SetLocalTeam(int localTeamIndex);
    void Refresh(const Game::Zorva::IZorvaOperations* game, int localTeamIndex);
    void SetRoundScores(int team0Score, int team1Score);
    void RefreshWinningBid(const Game::Zorva::IZorvaOperations* game, bool bidJustFinalized);
    void ShowWinningBid(const std::string& text, std::optional<CardSuit> suit);
    void HideWinningBid();
    bool IsWinningBidShown() const;

protected:
    void OnTeardown() override;

private:
    void CacheRestPosition();
    void ResetToRest(float alpha);
    std::optional<Engine::Vec2> restPosition_;
};

}  // namespace Velmo::Frontend
