#pragma once
// The rows a leaderboard shows: the server's top rows and, for a signed-in player below them, one
// row of the player's own; and the scrolling that brings a highlighted row into view.
#include <optional>
#include <vector>

#include "api/contracts/SeasonContracts.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/ScrollRect.h"

namespace Velmo::Frontend {

struct LeaderboardDisplayRows {
    // The top rows in the server's order, then the own row when the player's place (from 0) is at
    // least `topCount` and the player is not among them. Needs the signed-in profile for that row.
    static std::vector<API::Contracts::UserLeaderboardScore> Build(const std::optional<API::Contracts::TopScores>& periodScores,
                                                                    int localUserId, int topCount);
    // The row of the signed-in profile with that place (from 1) and score.
    static API::Contracts::UserLeaderboardScore CreateLocalScore(int rank, int score);
    // The signed-in user: the profile's id, else the signed-in account's; none before sign-in.
    static std::optional<int> LocalUserId();
    // Fills the pool's cells with the rows in order, highlighting the local user's row, and scrolls the
    // last highlighted one into view.
    template <class Pool>
    static void Fill(Pool& pool, const std::vector<API::Contracts::UserLeaderboardScore>& rows, std::optional<int> highlightedUserId,
                     Engine::ScrollRect* scrollRect);
};

struct LeaderboardScroll {
    static constexpr double kDelay = 0.3, kDuration = 0.45;
    static constexpr float kMargin = 4;

    // After 0.3 s of real time, tweens the scroll view so that the cell lies inside the band 4 units
    // within the viewport (nothing when it does already).
    static void ScrollToCellIfHidden(Engine::ScrollRect* scrollRect, Engine::Node* cell);
    static bool TryGetHiddenCellNormalizedPos(Engine::ScrollRect& scrollRect, Engine::Node& cell, float& normalizedPos);

    // The arithmetic of the above: the viewport's and the cell's vertical edges in the viewport's
    // space, the content's height and anchored y; `current` is the present position.
    struct Geometry {
        float viewportBottom = 0, viewportTop = 0, viewportHeight = 0;
        float cellBottom = 0, cellTop = 0;
        float contentHeight = 0, contentAnchoredY = 0;
    };
    static bool HiddenCellPosition(const Geometry& g, float current, float& normalizedPos);
};

template <class Pool>
void LeaderboardDisplayRows::Fill(Pool& pool, const std::vector<API::Contracts::UserLeaderboardScore>& rows,
                                  std::optional<int> highlightedUserId, Engine::ScrollRect* scrollRect) {
    pool.PoolAll();
    Engine::Node* highlighted = nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto& cell = pool.Get();
        cell.node().SetAsLastSibling();
        const bool own = highlightedUserId && rows[i].profile && rows[i].profile->userId == *highlightedUserId;
        cell.SetLeaderboardScore(rows[i], static_cast<int>(i), own);
        if (own) highlighted = &cell.node();
    }
    if (highlighted) LeaderboardScroll::ScrollToCellIfHidden(scrollRect, highlighted);
}

}  // namespace Velmo::Frontend
