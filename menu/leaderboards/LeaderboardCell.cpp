/*
 * Fills a reusable leaderboard row from one score and makes it visible again, skipping parts that
 * are not wired.
 */
#include "menu/leaderboards/LeaderboardCell.h"

namespace Velmo::Frontend {

void LeaderboardCell::SetLeaderboardScore(const API::Contracts::UserLeaderboardScore& score, int rankingIndex, bool highlightLocal) {
    if (PlayerPanel* panel = playerPanel.Get()) {
        // Clearing matters on a reused row, which would otherwise keep the previous player.
        if (score.profile) panel->SetProfile(*score.profile);
        else panel->ClearProfile();
    }
    if (Engine::TextLabel* label = scoreLabel.Get()) label->SetText(std::to_string(score.score));
    // A score's own rank counts from 1 and wins over the position: rank 4 gives index 3, while
    // rank 0 falls back to rankingIndex.
    if (rankingLabel && rankingImage) SetRanking(score.rank > 0 ? score.rank - 1 : rankingIndex);
    SetCellHighlighted(highlightLocal);
    node().SetActive(true);
}

void LeaderboardCell::SetRanking(int index) {
    Engine::TextLabel* label = rankingLabel.Get();
    Engine::Image* image = rankingImage.Get();
    if (!label || !image) return;
    // With three sprites, index 2 shows a medal and index 3 the number 4.
    const bool medal = index >= 0 && static_cast<std::size_t>(index) < rankingSprites.size();
    if (medal) image->SetSprite(rankingSprites[static_cast<std::size_t>(index)]);
    else label->SetText(std::to_string(static_cast<long long>(index) + 1));
    image->node().SetActive(medal);
    label->node().SetActive(!medal);
}

void LeaderboardCell::SetCellHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    if (cellBackground && defaultCellBackground && highlightedCellBackground)
        cellBackground->SetSprite(highlighted ? highlightedCellBackground : defaultCellBackground);
}

void LeaderboardCell::SetHidden() { node().SetActive(false); }

}  // namespace Velmo::Frontend
