#pragma once
// The popups of a season's end: the reward the final rank earned, in a chest that opens once the
// back end has paid it, then the new season's rank that the old score carries into.
#include <optional>

#include "api/contracts/SeasonContracts.h"
#include "core/Task.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Particles.h"
#include "engine/Tween.h"
#include "menu/season/RankPanel.h"
#include "ui/views/Popup.h"
#include "ui/views/TextControls.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

class Scene;

class ClaimSeasonRewardPopup : public Popup {
public:
    static constexpr const char* kTemplate = "ClaimSeasonRewardPopup";

    Engine::Ref<Engine::CanvasGroup> rankRootCanvas, rewardsRootCanvas;
    Engine::Ref<RankPanel> rankPanel;
    Engine::Ref<LabelContainer> coinRewardContainer, gemRewardContainer;
    Engine::Ref<LabelImageContainer> gameItemRewardContainer;
    Engine::NodeHandle noRewardContainer;
    Engine::Ref<Engine::Image> chestImage;
    std::shared_ptr<Engine::Sprite> openChestSprite;
    Engine::Ref<Engine::ParticleSystem> chestParticles;
    Engine::Ref<TextButton> claimRewardButton;
    // Offered after a claim failed, so a player is never held by a back end that cannot answer.
    Engine::Ref<Engine::Button> closeButton;
    API::Contracts::Reward reward;

    // The reward of the band with the greatest `minRank` not above the final rank; empty when none.
    static API::Contracts::Reward ChooseReward(const std::optional<API::Contracts::Season>& season, int finalRank);
    void Initialize();
    void Initialize(const std::optional<API::Contracts::SeasonScoreInfo>& activeScoreInfo, const API::Contracts::Reward& reward);
    Core::Task<void> OnClaimReward();
    Engine::Sequence PlayChestAnimation();
    void OnChestOpened();
    bool IsChestOpen() const { return chestOpen_; }
    bool IsClaiming() const { return claiming_; }

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    void RefetchAfterClaim();
    bool chestOpen_ = false, claiming_ = false;
    Engine::Tween rewardsIn_;
    std::optional<int> seasonId_;
    Core::Subscription close_;
};

class SeasonStartedPopup : public Popup {
public:
    static constexpr const char* kTemplate = "SeasonStartedPopup";

    Engine::Ref<RankPanel> oldRankPanel, newRankPanel;
    Engine::Ref<TextButton> confirmButton;
    // The arrow from the old rank to the new one; it points the reading way.
    Engine::NodeHandle arrow;
    // Offered after a refused reset, like the claim popup's.
    Engine::Ref<Engine::Button> closeButton;
    std::optional<API::Contracts::SeasonScoreInfo> newScoreInfo;

    void Initialize(const std::optional<API::Contracts::SeasonScoreInfo>& activeScoreInfo,
                    const API::Contracts::SeasonScoreInfo& newScoreInfo);
    // The reset is sent first; the new score is applied and the popup hidden only once the back end
    // accepted it (a failure shows an error and keeps the popup).
    Core::Task<void> OnConfirm();

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    Core::Subscription close_;
};

struct SeasonPopups {
    // What the main menu shows when it starts: the claim popup when a reward is due, then the
    // season-started popup when the score carries into a new season (after the claim popup hid with
    // the reward paid; without a claim popup at once).
    static void ShowOnMainMenu(Scene& scene);
};

}  // namespace Velmo::Frontend
