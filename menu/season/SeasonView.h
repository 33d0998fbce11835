#pragma once
// The Season tab: the season's status and countdown, the player's progress toward the next rank,
// the table of rank rewards, the season's leaders and the full season leaderboard.
#include <optional>
#include <string>
#include <vector>

#include "api/contracts/SeasonContracts.h"
#include "engine/ScrollRect.h"
#include "engine/Selectable.h"
#include "menu/leaderboards/LeaderboardCell.h"
#include "menu/season/SeasonButton.h"
#include "ui/views/ObjectPool.h"
#include "ui/views/View.h"
#include "ui/views/TextControls.h"
#include "ui/widgets/UIKit.h"
#include "app/state/GameAssets.h"

namespace Velmo::Frontend {

class SeasonRewardCell : public Element {
public:
    static constexpr const char* kTemplate = "SeasonRewardCell";

    Engine::Ref<Engine::Image> rankImage;
    Engine::Ref<Engine::TextLabel> rankLabel, goldenCardsRangeLabel;
    // First: a text label; second: a label with an image.
    Engine::Ref<Engine::TextLabel> rewardText;
    Engine::Ref<LabelImageContainer> rewardWithImage;
    Engine::Ref<Engine::Button> rewardButton;
    std::optional<API::Contracts::RankReward> rankReward;

    void SetReward(const API::Contracts::RankReward& rankReward, const API::Contracts::RankCollection& ranks);
    static std::string FormatRewardsLabel(const std::string& score, bool isPaddingBefore);
    // The score range of a reward: "<lower> - <upper>", each padded, "?" for a rank not in the list.
    static std::string RangeText(const API::Contracts::RankReward& rankReward, const API::Contracts::RankCollection& ranks);
    void OnRewardProductClicked();
    // The reward's info bubble is kept this far inside the season view's edges.
    static constexpr float kBubbleMargin = 48;

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    void KeepBubbleInside(Engine::Node& bubble, Engine::Node& host);
    Core::Subscription click_;
};

class SeasonRewardsPanel : public Element {
public:
    ObjectPool<SeasonRewardCell> rewardCellPool;
    void SetSeason(const std::optional<API::Contracts::Season>& season);
};

class SeasonRewardProgressCell : public Element {
public:
    Engine::Ref<Engine::Image> rankBadge, nextRankImage;
    Engine::Ref<Engine::TextLabel> rankLabel, currentProgressLabel, maxProgressLabel;
    Engine::Ref<Engine::Slider> progressSlider;

    void SetScore(const std::optional<API::Contracts::Season>& season, const std::optional<API::Contracts::SeasonScoreInfo>& info);
    // The band of a score, else the band with the lowest rank number; and the band after it.
    static ActiveSeasonPanel::Bands BandsOf(const API::Contracts::Season& season, int score);
};

class SeasonTopLeadersPanel : public Element {
public:
    enum class SeasonMode : std::int32_t { CurrentSeason = 0, PreviousSeason = 1 };

    Engine::Ref<Engine::TextLabel> headerLabel, noContentLabel, ownRankLabel;
    ObjectPool<LeaderboardCell> leaderboardCellPool;
    // First: the leaders list; second: the no-content note.
    Engine::NodeHandle leadersObject, noContentObject;
    Engine::Ref<Engine::ScrollRect> scrollRect;
    int numCellsToShow = 10;

    void Initialize(const std::optional<API::Contracts::Season>& season, SeasonMode mode, int numCellsToShow);
    void OnOverviewLoaded(const API::Contracts::SeasonLeaderboardOverview& overview);
    void SetTopLeaders(const std::vector<API::Contracts::UserLeaderboardScore>& rows, int localUserId);
    void SetNoContent();

protected:
    void OnTeardown() override;
};

class SeasonView : public View {
public:
    static constexpr const char* kTemplate = "SeasonView";

    Engine::Ref<SeasonStatusPanel> statusPanel;
    Engine::Ref<SeasonRewardProgressCell> rewardProgressCell;
    Engine::Ref<SeasonRewardsPanel> rewardsPanel;
    Engine::Ref<SeasonTopLeadersPanel> currentSeasonLeadersPanel, previousSeasonLeadersPanel;
    Engine::Ref<TextButton> leaderboardButton;
    Engine::Ref<Engine::TextLabel> seasonNameLabel;
    std::optional<API::Contracts::Season> currentSeason, previousSeason;

    void ShowLeaderboard();

protected:
    void OnStart() override;
    void OnTeardown() override;

private:
    Core::Subscription leaderboard_;
};

// The "own rank" line under a board: "My rank: N" from a zero-based place, or unranked.
std::string OwnRankText(const std::optional<std::int64_t>& zeroBasedRank);

namespace SeasonTemplates {
void Register(Engine::World& world);
// The main-menu group with the season templates named.
MainMenuAssets WithSeasonTemplates(MainMenuAssets mainMenu);
}  // namespace SeasonTemplates

}  // namespace Velmo::Frontend
