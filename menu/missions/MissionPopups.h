#pragma once
// The popups of missions: the active set with a cell per mission (progress, reward, skip and claim)
// and its set reward, and the offered sets the player picks from (free or paid), which can be
// replaced by new offers for a cost.
#include <functional>
#include <vector>

#include "api/contracts/MissionContracts.h"
#include "engine/Graphics.h"
#include "table/popups/ActiveMissionsReceiver.h"
#include "ui/views/Popup.h"
#include "ui/views/TextControls.h"
#include "ui/widgets/Timers.h"

namespace Velmo::Frontend {

class ActiveMissionCell : public Engine::Component {
public:
    using Callback = std::function<void()>;
    Engine::Ref<Engine::TextLabel> descriptionLabel, progressLabel, rewardLabel;
    Engine::Ref<TextButton> skipMissionButton, claimRewardButton;
    Engine::NodeHandle alreadyClaimedRewardButton, expiredButton;

    // `mission` is the held set's record: a skip or claim marks it in place.
    void Initialize(API::Contracts::UserMission& mission, bool isExpired, Callback onClaimOrSkipMission);
    void DisableClaimButtons();
    Core::Task<void> OnSkipMission();
    Core::Task<void> OnClaimMissionReward();

    // The insufficient-balance dialog with its store link. The held wallet is fetched first when it
    // is not loaded, so the shortfall is never read from nothing.
    static Core::Task<void> CheckInsufficientCoinsOrGems(API::Contracts::CurrencyAmount skipCost);
    static void NavigateToStore(bool insufficientCoins);

private:
    Core::Task<void> OnMissionSkippedOrClaimed(API::Contracts::MissionStatus newStatus);
    API::Contracts::UserMission* _userMission = nullptr;
    Callback _onClaimOrSkipMission;
    bool _isExpired = false;
};

// Also what the card table shows during a match (claims disabled there).
class ActiveMissionSetPopup : public Popup, public IActiveMissionSetPopup {
public:
    static constexpr const char* kTemplate = "MissionsPopup";
    using Callback = std::function<void()>;
    std::vector<Engine::Ref<ActiveMissionCell>> activeMissionCells;
    Engine::Ref<TimeLabelIndicator> expiryLabel;
    Engine::Ref<Engine::TextLabel> rewardsLabel;
    Engine::Ref<TextButton> claimSetRewardButton, chooseNewMissionsButton;
    Engine::Ref<Engine::Button> closeButton;

    // `set` is the missions client's held set; it must outlive the popup's use of it.
    void Initialize(API::Contracts::UserMissions& set, Callback onClaimedSetRewards, Callback onExpireAndChooseNewMissions);
    void InitializeActiveMissions(API::Contracts::UserMissions& set) override { Initialize(set, {}, {}); }
    void DisableClaimButtons() override;
    Core::Task<void> OnClaimSetReward();

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    void OnClaimOrSkipMission();
    API::Contracts::UserMissions* _userMissions = nullptr;
    Callback _onClaimedSetRewards, _onExpireAndChooseNewMissions;
    Core::SubscriptionBag clicks_;
};

class MissionCell : public Engine::Component {
public:
    Engine::Ref<Engine::TextLabel> descriptionLabel, totalProgressLabel, rewardLabel;
    void Initialize(const API::Contracts::MissionSetItem& item);
};

class MissionSetPanel : public Engine::Component {
public:
    using Callback = std::function<void()>;
    std::vector<Engine::Ref<MissionCell>> missionCells;
    Engine::Ref<TimeLabelIndicator> expiryLabel;
    Engine::Ref<Engine::TextLabel> setRewardLabel, purchasePriceLabel, titleLabel;
    Engine::Ref<TextButton> selectSetButton, purchaseSetButton;

    void Initialize(const API::Contracts::UserGeneratedMissionSet& set, Callback onSelectSet);
    void InitializeSelectOrPurchaseButton(bool isPaid);
    Core::Task<void> OnSelectSet();
    Core::Task<void> OnPurchaseSet() { return OnSelectSet(); }
    const API::Contracts::UserGeneratedMissionSet& generatedSet() const { return _generatedSet; }

private:
    API::Contracts::UserGeneratedMissionSet _generatedSet;
    Callback _onSelectSet;
};

class MissionSetsPopup : public Popup {
public:
    static constexpr const char* kTemplate = "MissionSetsPopup";
    using Callback = std::function<void()>;
    std::vector<Engine::Ref<MissionSetPanel>> missionSetPanels;
    Engine::Ref<TextButton> regenerateMissionSetsButton;
    Engine::Ref<Engine::TextLabel> regenerateMissionSetsCostLabel;
    Engine::Ref<Engine::Button> closeButton;

    void Initialize(const std::vector<API::Contracts::UserGeneratedMissionSet>& sets, Callback onSelectSet);
    Core::Task<void> OnRegenerateMissionSets();

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    Callback _onSelectSet;
    Core::Subscription close_;
};

namespace MissionTemplates {
void Register(Engine::World& world);
}

}  // namespace Velmo::Frontend
