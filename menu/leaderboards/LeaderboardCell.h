#pragma once
// One leaderboard row: the place as a medal or a number, the player (the shared player panel: avatar,
// name, level, rank badge) and the score; the signed-in player's row is highlighted.
#include <memory>
#include <optional>
#include <vector>

#include "api/contracts/SeasonContracts.h"
#include "engine/Graphics.h"
#include "menu/profile/PlayerPanel.h"
#include "ui/views/Element.h"

namespace Velmo::Frontend {

class LeaderboardCell : public Element {
public:
    static constexpr const char* kTemplate = "LeaderboardCell";

    Engine::Ref<PlayerPanel> playerPanel;
    Engine::Ref<Engine::TextLabel> scoreLabel, rankingLabel;
    Engine::Ref<Engine::Image> rankingImage;
    std::vector<std::shared_ptr<Engine::Sprite>> rankingSprites;
    Engine::Ref<Engine::Image> cellBackground;
    std::shared_ptr<Engine::Sprite> defaultCellBackground, highlightedCellBackground;

    void SetLeaderboardScore(const API::Contracts::UserLeaderboardScore& score, int rankingIndex, bool highlightLocal);
    void SetRanking(int index);
    void SetCellHighlighted(bool highlighted);
    void SetHidden();
    bool IsHighlighted() const { return highlighted_; }

private:
    bool highlighted_ = false;
};

}  // namespace Velmo::Frontend
