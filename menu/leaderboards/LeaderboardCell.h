#pragma once
// One leaderboard row: the place as a medal or a number, the player (avatar, name, level, rank
// badge) and the score; the signed-in player's row is highlighted.
#include <memory>
#include <optional>
#include <vector>

#include "api/contracts/SeasonContracts.h"
#include "engine/Graphics.h"
#include "ui/views/Element.h"
#include "ui/widgets/Avatars.h"

namespace Velmo::Frontend {

// The player part of a row. Any field may be absent.
class LeaderboardPlayer : public Element {
public:
    Engine::Ref<Engine::TextLabel> nameLabel, levelLabel;
    Engine::Ref<StaticAvatar> avatar;
    Engine::Ref<Engine::Image> rankBadge;
    void SetProfile(const std::optional<API::Contracts::PublicUserProfile>& profile);
};

class LeaderboardCell : public Element {
public:
    static constexpr const char* kTemplate = "LeaderboardCell";

    Engine::Ref<LeaderboardPlayer> playerPanel;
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
