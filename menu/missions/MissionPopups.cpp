/*
 * Drives the popup of a running mission set and the popup that offers new sets to choose from.
 * Initialize paints a popup, panel or row from mission data and can run again to repaint it.
 * Button presses start coroutines that call the missions API, deal with the wallet and then notify
 * the owner through a callback. Rows of a running set write their new status into the caller's
 * UserMissions, and the popup repaints from that same object, so it has to outlive their use of
 * it. After a wait, the success paths test an Engine::Ref before touching their component, since
 * the popup may have closed meanwhile.
 */
#include "menu/missions/MissionPopups.h"

#include <algorithm>

#include "api/QzCoreAPI.h"
#include "api/client/NetworkTime.h"
#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "menu/store/StoreView.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/MainMenuNavigation.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewTransition.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

using namespace API::Contracts;
using API::Client::NetworkTime;
using L = Localizations;

namespace {

SceneState* Host() { return AppState::scene(); }
// Has to hold before *Host() is dereferenced to show a message; it is asked again after each wait
// because the scene can change in between.
bool HasScene() { return Host() && Host()->currentScene(); }
void Record(std::string key, std::string value, std::string message) {
    if (auto* d = GameServices::Diagnostics()) d->AddEvent(std::move(key), std::move(value), std::move(message));
}
void SetShown(const Engine::NodeHandle& h, bool shown) {
    if (Engine::Node* n = h.Get()) n->SetActive(shown);
}
// Switches the component's whole node, so its children go with it. An unset reference is passed
// over, which lets a template leave out optional parts.
template <class T>
void SetShown(const Engine::Ref<T>& r, bool shown) {
    if (T* c = r.Get()) c->node().SetActive(shown);
}
void SetText(const Engine::Ref<Engine::TextLabel>& label, std::string text) {
    // The text arrives finished, either translated already or made of numbers and currency, so it
    // is set as it stands and not looked up as a key.
    if (Engine::TextLabel* l = label.Get()) LanguageExtensions::SetPreTranslatedText(*l, std::move(text));
}
std::shared_ptr<PopUpTransition> PopupTransition() {
    return std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
}
// Hides the open popup of type T and, on the main menu, opens its store (coin offers when asked).
template <class T>
void HidePopupAndOpenStore(bool coinsTab) {
    SceneState* host = Host();
    Scene* scene = host ? host->currentScene() : nullptr;
    // Without a current scene there is no popup to hide and nowhere to go. On a scene other than
    // the main menu the popup still closes, but no store opens.
    if (!scene) return;
    scene->HidePopup<T>();
    if (auto* menu = dynamic_cast<IMainMenuScene*>(scene)) {
        // The cast gives null when navigation returns nothing or some other view, and the tab
        // choice is then skipped. With coinsTab false the store stays on the tab it opens with.
        auto* store = dynamic_cast<StoreView*>(menu->NavigateToTab(IMainMenuScene::NavigationTab::Store));
        if (store && coinsTab) store->SelectTabButton(StoreView::StoreTab::Coins);
    }
}

}  // namespace

// ---- ActiveMissionCell

void ActiveMissionCell::Initialize(UserMission& mission, bool isExpired, Callback onClaimOrSkipMission) {
    // The cell keeps a pointer into the caller's set and later writes progress and status through
    // it. The set's mission list must therefore not be resized or freed while the cell is in use.
    _userMission = &mission;
    _isExpired = isExpired;
    _onClaimOrSkipMission = std::move(onClaimOrSkipMission);
    const MissionSetItem& item = mission.missionSetItem;
    if (Engine::TextLabel* d = descriptionLabel.Get()) LanguageExtensions::SetTranslation(*d, item.mission.description);
    // A mission at 2 of 5 reads "2/5". After a skip or claim the progress is raised to the
    // maximum, so it then reads "5/5".
    SetText(progressLabel, Core::Format("{0}/{1}", mission.progress, item.maxProgress));
    SetText(rewardLabel, TextUtility::MakeCurrencyText(item.reward));
    if (TextButton* skip = skipMissionButton.Get()) {
        skip->SetText(L::Missions::SkipMission().WithArgs(TextUtility::MakeCurrencyText(item.skipCost)).Translate());
        skip->SetAsyncOnClickListener([this] { return OnSkipMission(); });
    }
    if (TextButton* claim = claimRewardButton.Get()) claim->SetAsyncOnClickListener([this] { return OnClaimMissionReward(); });
    const MissionStatus status = mission.status;
    // The mission's status picks which button is on show. Expiry takes away skipping, but a
    // completed mission can still be claimed after the set has run out.
    SetShown(skipMissionButton, !isExpired && status == MissionStatus::Started);
    SetShown(claimRewardButton, status == MissionStatus::Completed);
    SetShown(alreadyClaimedRewardButton, status == MissionStatus::Claimed || status == MissionStatus::Skipped);
    SetShown(expiredButton, isExpired && status == MissionStatus::Expired);
}

// Hides the buttons instead of greying them out. The next Initialize decides their visibility
// afresh from the mission's status, so the effect lasts only until a repaint.
void ActiveMissionCell::DisableClaimButtons() {
    SetShown(skipMissionButton, false);
    SetShown(claimRewardButton, false);
    SetShown(alreadyClaimedRewardButton, false);
}

Core::Task<void> ActiveMissionCell::OnSkipMission() {
    auto* api = GameServices::API();
    if (!api || !_userMission) co_return;
    // A copy is taken because the ids and costs are needed after the wait, when the cell and the
    // set it points into may be gone.
    const UserMission mission = *_userMission;
    Engine::Ref<ActiveMissionCell> self(this);
    auto skipping = api->UserMissions().SkipMission(mission.userMissionSetId, mission.id);
    auto result = co_await skipping;
    if (auto* analytics = GameServices::Analytics())
        analytics->SendMissionSkipped(mission.missionSetItem.missionId, mission.missionSetItem.skipCost.coins,
                                      mission.missionSetItem.skipCost.gems);
    if (result.IsError()) {
        const auto& error = *result.Error();
        // The specific error code is read only once the error is known not to be a basic API
        // error. A short balance leads to the store offer, while other failures show the general
        // missions message.
        if (!error.IsBasicAPIError() && error.errorEnum == SkipMissionError::InsufficientBalance) {
            auto checking = CheckInsufficientCoinsOrGems(mission.missionSetItem.skipCost);
            co_await checking;
        } else if (HasScene()) {
            LocalizationExtensions::ShowMissionsError(*Host(), error);
        }
        co_return;
    }
    Record("Missions", std::to_string(mission.id), "skip mission");
    // The skip has already succeeded and been recorded by now. If the cell is gone, only the
    // repaint and the owner's callback are left out.
    if (!self) co_return;
    auto marking = self->OnMissionSkippedOrClaimed(MissionStatus::Skipped);
    co_await marking;
}

Core::Task<void> ActiveMissionCell::OnClaimMissionReward() {
    auto* api = GameServices::API();
    if (!api || !_userMission) co_return;
    // As with skipping, the request, the analytics and the record work from this copy and don't
    // depend on the cell surviving the wait.
    const UserMission mission = *_userMission;
    Engine::Ref<ActiveMissionCell> self(this);
    auto claiming = api->UserMissions().ClaimMissionReward(mission.userMissionSetId, mission.id);
    auto result = co_await claiming;
    if (auto* analytics = GameServices::Analytics())
        analytics->SendMissionRewardClaimed(mission.missionSetItem.missionId, mission.missionSetItem.reward.coins,
                                            mission.missionSetItem.reward.gems);
    if (result.IsError()) {
        if (HasScene()) LocalizationExtensions::ShowMissionsError(*Host(), *result.Error());
        co_return;
    }
    Record("Missions", std::to_string(mission.id), "claim mission reward");
    if (!self) co_return;
    auto marking = self->OnMissionSkippedOrClaimed(MissionStatus::Claimed);
    co_await marking;
}

// Finishes both a skip and a claim. The local mission is changed first, then the wallet is fetched
// again, and only then are the row and its popup repainted, so they appear with the new balance
// already requested and awaited.
Core::Task<void> ActiveMissionCell::OnMissionSkippedOrClaimed(MissionStatus newStatus) {
    if (_userMission) {
        // A skipped mission counts as finished too: one skipped at 2 of 5 is stored as 5 of 5.
        _userMission->progress = _userMission->missionSetItem.maxProgress;
        _userMission->status = newStatus;
    }
    Engine::Ref<ActiveMissionCell> self(this);
    auto refetch = UserState::Wallet().Fetch(true);
    co_await refetch;
    if (!self || !self->_userMission) co_return;
    // Repaints this row from the updated mission. The callback is handed over as a copy, since
    // Initialize moves its argument back into the same member.
    self->Initialize(*self->_userMission, self->_isExpired, self->_onClaimOrSkipMission);
    // The call goes through a local copy because the popup's handler runs Initialize on the cells
    // again, which replaces the stored callback while it is still running.
    if (auto callback = self->_onClaimOrSkipMission) callback();
}

Core::Task<void> ActiveMissionCell::CheckInsufficientCoinsOrGems(CurrencyAmount skipCost) {
    if (!GameServices::API()) co_return;
    auto& wallet = UserState::Wallet();
    // A wallet value already held is used as it is; a fetch is made only when there is none.
    if (!wallet.value()) {
        auto fetching = wallet.Fetch(false);
        co_await fetching;
    }
    // An unknown balance counts as nothing, so the shortfall is the whole cost.
    const CurrencyAmount balance = wallet.value() ? wallet.value()->balance : CurrencyAmount{};
    // A negative difference is a shortfall: 30 coins against a cost of 50 gives -20, and "-20" is
    // what gets recorded. Coins are looked at first, so when both currencies are short the player
    // is sent to the coin offers.
    const int coinDifference = balance.coins - skipCost.coins;
    const int gemDifference = balance.gems - skipCost.gems;
    const bool insufficientCoins = coinDifference < 0;
    Record("Missions", std::to_string(insufficientCoins ? coinDifference : gemDifference),
           insufficientCoins ? "Insufficient coins" : "Insufficient gems");
    if (!HasScene()) co_return;
    const Term confirm = insufficientCoins ? L::Store::GetMoreCoins() : L::Store::GetMoreGems();
    // The confirm action captures only the flag and not the cell, so it still works if the cell
    // has gone by the time the player answers.
    SceneStateExtensions::ShowMessage(*Host(), L::Missions::Errors::ErrorTitle(), L::Missions::Errors::SkipMissionError_InsufficientBalance(),
                                      [insufficientCoins] { NavigateToStore(insufficientCoins); }, &confirm, true);
}

void ActiveMissionCell::NavigateToStore(bool insufficientCoins) { HidePopupAndOpenStore<ActiveMissionSetPopup>(insufficientCoins); }

// ---- ActiveMissionSetPopup

void ActiveMissionSetPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = PopupTransition();
    // Subscriptions are made here and not in Initialize, which runs again after every skip or
    // claim and would add another handler each time.
    if (TextButton* b = chooseNewMissionsButton.Get())
        clicks_ += b->onClick.Subscribe([this] {
            if (auto callback = _onExpireAndChooseNewMissions) callback();
        });
    if (Engine::Button* b = closeButton.Get()) clicks_ += b->onClick.Subscribe([this] { HideIfVisible(); });
}

void ActiveMissionSetPopup::OnTeardown() {
    // The handlers hold a plain pointer to this popup, so they are dropped before the base class
    // tears down.
    clicks_.Clear();
    Popup::OnTeardown();
}

void ActiveMissionSetPopup::Initialize(UserMissions& set, Callback onClaimedSetRewards, Callback onExpireAndChooseNewMissions) {
    // The set is borrowed, not copied: rows change its missions in place, and OnClaimOrSkipMission
    // repaints from this pointer.
    _userMissions = &set;
    _onClaimedSetRewards = std::move(onClaimedSetRewards);
    _onExpireAndChooseNewMissions = std::move(onExpireAndChooseNewMissions);
    // Expiry is judged once per paint and handed to the rows, so the popup and its rows agree
    // about it.
    const bool isExpired = NetworkTime::IsPastDate(set.expiresAt);
    // Rows and missions are paired up to the shorter list. With five rows and three missions, rows
    // 0 to 2 are filled and rows 3 and 4 are hidden below.
    const std::size_t pairs = std::min(activeMissionCells.size(), set.missions.size());
    for (std::size_t i = 0; i < pairs; ++i)
        if (ActiveMissionCell* cell = activeMissionCells[i].Get())
            cell->Initialize(set.missions[i], isExpired, [this] { OnClaimOrSkipMission(); });
    // Rows without a mission keep their template content out of sight.
    for (std::size_t i = 0; i < activeMissionCells.size(); ++i)
        if (ActiveMissionCell* cell = activeMissionCells[i].Get()) cell->node().SetActive(i < pairs);
    if (TimeLabelIndicator* expiry = expiryLabel.Get()) {
        if (isExpired) {
            // The countdown is stopped before the word is written; one still running from an
            // earlier paint could otherwise overwrite it.
            expiry->StopCountdown();
            if (Engine::TextLabel* l = expiry->timeLabel.Get()) LanguageExtensions::SetTranslationTerm(*l, L::TimeFormat::Expired());
        } else {
            expiry->SetCountdown(set.expiresAt);
        }
    }
    SetText(rewardsLabel, TextUtility::MakeCurrencyText(set.reward.currency.value_or(CurrencyAmount{})));
    // Looks at all missions of the set, including those that have no row. Completed isn't enough:
    // each mission's own reward must be claimed, or the mission skipped, before the set's reward
    // is offered.
    const bool allDone = std::all_of(set.missions.begin(), set.missions.end(), [](const UserMission& m) {
        return m.status == MissionStatus::Claimed || m.status == MissionStatus::Skipped;
    });
    SetShown(claimSetRewardButton, allDone);
    // An expired set whose missions are all done still offers its reward, so the choice of new
    // missions appears only when something was left undone.
    SetShown(chooseNewMissionsButton, isExpired && !allDone);
    if (TextButton* b = claimSetRewardButton.Get()) b->SetAsyncOnClickListener([this] { return OnClaimSetReward(); });
}

void ActiveMissionSetPopup::DisableClaimButtons() {
    SetShown(claimSetRewardButton, false);
    for (auto& c : activeMissionCells)
        if (ActiveMissionCell* cell = c.Get()) cell->DisableClaimButtons();
}

void ActiveMissionSetPopup::OnClaimOrSkipMission() {
    // Runs when a row has changed its mission. Repainting the whole popup matters because the last
    // skip or claim is what brings up the set reward button. The callbacks are passed by value, so
    // storing them again is harmless.
    if (_userMissions) Initialize(*_userMissions, _onClaimedSetRewards, _onExpireAndChooseNewMissions);
}

Core::Task<void> ActiveMissionSetPopup::OnClaimSetReward() {
    auto* api = GameServices::API();
    if (!api || !_userMissions) co_return;
    // The set's id is needed after both waits, so it is read from a copy and not through the
    // borrowed pointer.
    const UserMissions set = *_userMissions;
    if (auto* analytics = GameServices::Analytics()) {
        const CurrencyAmount reward = set.reward.currency.value_or(CurrencyAmount{});
        analytics->SendMissionSetRewardClaimed(set.setId, reward.coins, reward.gems, set.reward.xp, set.reward.gameItemId);
    }
    Engine::Ref<ActiveMissionSetPopup> self(this);
    auto claiming = api->UserMissions().ClaimMissionSetReward(set.setId);
    auto result = co_await claiming;
    if (result.IsError()) {
        if (HasScene()) LocalizationExtensions::ShowMissionsError(*Host(), *result.Error());
        co_return;
    }
    // The wallet is fetched before the popup is tested, so the balance is renewed even if the
    // popup closed during the claim. The owner's callback runs only while the popup still exists.
    auto refetch = UserState::Wallet().Fetch(true);
    co_await refetch;
    Record("Missions", std::to_string(set.setId), "claim set reward");
    if (!self) co_return;
    if (auto callback = self->_onClaimedSetRewards) callback();
}

// ---- offered sets

void MissionCell::Initialize(const MissionSetItem& item) {
    if (Engine::TextLabel* d = descriptionLabel.Get()) LanguageExtensions::SetTranslation(*d, item.mission.description);
    SetText(totalProgressLabel, L::Missions::MissionCompletionCount().WithArgs(item.maxProgress).Translate());
    SetText(rewardLabel, TextUtility::MakeCurrencyText(item.reward));
}

void MissionSetPanel::Initialize(const UserGeneratedMissionSet& set, Callback onSelectSet) {
    // The offer is copied because the caller's list may be short-lived: after regenerating, it
    // belongs to an API result that ends with the coroutine.
    _generatedSet = set;
    _onSelectSet = std::move(onSelectSet);
    const MissionSet& missionSet = set.missionSet;
    const std::size_t pairs = std::min(missionCells.size(), missionSet.missions.size());
    for (std::size_t i = 0; i < pairs; ++i)
        if (MissionCell* cell = missionCells[i].Get()) cell->Initialize(missionSet.missions[i]);
    // A set of fewer missions than rows leaves no empty row on show.
    for (std::size_t i = 0; i < missionCells.size(); ++i)
        if (MissionCell* cell = missionCells[i].Get()) cell->node().SetActive(i < pairs);
    if (TimeLabelIndicator* expiry = expiryLabel.Get())
        if (Engine::TextLabel* l = expiry->timeLabel.Get()) TimeLabelIndicator::FormatDateTime(missionSet.expiresAfter, *l);
    SetText(setRewardLabel, TextUtility::MakeCurrencyText(missionSet.reward.currency.value_or(CurrencyAmount{})));
    SetText(purchasePriceLabel, L::Missions::SelectPremiumMission().WithArgs(TextUtility::MakeCurrencyText(missionSet.entryCost)).Translate());
    SetText(titleLabel, missionSet.setType.isPaid ? L::Missions::Missions_Premium().Translate() : L::Missions::Missions_Easy().Translate());
    // Both buttons get their handler on each paint, and InitializeSelectOrPurchaseButton then
    // leaves just one on show, depending on whether the set is paid.
    if (TextButton* b = selectSetButton.Get()) b->SetAsyncOnClickListener([this] { return OnSelectSet(); });
    if (TextButton* b = purchaseSetButton.Get()) b->SetAsyncOnClickListener([this] { return OnPurchaseSet(); });
    InitializeSelectOrPurchaseButton(missionSet.setType.isPaid);
}

void MissionSetPanel::InitializeSelectOrPurchaseButton(bool isPaid) {
    SetShown(purchaseSetButton, isPaid);
    SetShown(selectSetButton, !isPaid);
}

Core::Task<void> MissionSetPanel::OnSelectSet() {
    auto* api = GameServices::API();
    if (!api) co_return;
    if (SceneState* host = Host()) host->ShowLoading(false);
    Engine::Ref<MissionSetPanel> self(this);
    auto picking = api->UserMissions().SelectGeneratedMissionSet(_generatedSet.id);
    auto result = co_await picking;
    // Loading is hidden straight after the wait, ahead of any branch, so success and failure both
    // clear it. The host is looked up again and not kept across the wait.
    if (SceneState* host = Host()) host->HideLoading();
    if (result.IsSuccess()) {
        // The wallet is only marked here, not fetched and awaited as after a claim, so the owner's
        // callback follows without another wait.
        UserState::Wallet().SetDirty(true);
        Record("Missions", std::to_string(result.Value().setId), "Selected mission set");
        if (self && self->_onSelectSet) {
            // The owner may replace or close this popup from the callback, so a local copy is
            // called and not the stored member.
            auto callback = self->_onSelectSet;
            callback();
        }
        co_return;
    }
    const auto& error = *result.Error();
    if (!error.IsBasicAPIError() && error.errorEnum == SelectGeneratedMissionSetError::NotEnoughCurrency) {
        if (HasScene()) {
            const Term confirm = L::Store::GetMoreCoins();
            SceneStateExtensions::ShowMessage(*Host(), L::Missions::Errors::ErrorTitle(),
                                              L::Missions::Errors::SelectGeneratedMissionSetError_NotEnoughCurrency(),
                                              [] { HidePopupAndOpenStore<MissionSetsPopup>(false); }, &confirm, true);
        }
        Record("Missions", std::to_string(_generatedSet.id), "Not enough currency");
    } else if (HasScene()) {
        LocalizationExtensions::ShowMissionsError(*Host(), error);
    }
}

void MissionSetsPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = PopupTransition();
    if (TextButton* b = regenerateMissionSetsButton.Get()) b->SetAsyncOnClickListener([this] { return OnRegenerateMissionSets(); });
    if (Engine::Button* b = closeButton.Get()) close_ = b->onClick.Subscribe([this] { HideIfVisible(); });
}

void MissionSetsPopup::OnTeardown() {
    // Assigning an empty subscription lets go of the close handler, which holds a plain pointer to
    // this popup.
    close_ = {};
    Popup::OnTeardown();
}

void MissionSetsPopup::Initialize(const std::vector<UserGeneratedMissionSet>& sets, Callback onSelectSet) {
    _onSelectSet = std::move(onSelectSet);
    const std::size_t pairs = std::min(missionSetPanels.size(), sets.size());
    for (std::size_t i = 0; i < pairs; ++i)
        if (MissionSetPanel* panel = missionSetPanels[i].Get()) panel->Initialize(sets[i], _onSelectSet);
    // The price comes from the API's constants. While these aren't there, the amount keeps its
    // default and the label is still written.
    CurrencyAmount cost;
    if (auto* api = GameServices::API())
        if (const auto& constants = api->Constants().Constants().value()) cost = constants->regenerateMissionSetsCost;
    SetText(regenerateMissionSetsCostLabel, L::Missions::Regenerate().WithArgs(TextUtility::MakeCurrencyText(cost)).Translate());
}

Core::Task<void> MissionSetsPopup::OnRegenerateMissionSets() {
    auto* api = GameServices::API();
    if (!api) co_return;
    Engine::Ref<MissionSetsPopup> self(this);
    auto regenerating = api->UserMissions().GetGeneratedMissionSets(true);
    auto result = co_await regenerating;
    if (result.IsSuccess()) {
        const auto& sets = result.Value();
        // The missions client keeps the new offers, so a popup opened later shows them and a pick
        // names offers the back end still has.
        if (auto* now = GameServices::API()) now->UserMissions().HoldGeneratedMissionSets(sets);
        // Repaints the open panels with the new offers, passing the stored callback by value so
        // that Initialize can put it back. A popup that has closed is passed over, but the offers
        // were already handed to the missions client.
        if (self) self->Initialize(sets, self->_onSelectSet);
        UserState::Wallet().SetDirty(true);
        std::string ids = "[";
        // Joins the ids with commas before all but the first, so sets 4, 7 and 9 are recorded as
        // "[4,7,9]" and an empty result as "[]".
        for (std::size_t i = 0; i < sets.size(); ++i) ids += (i ? "," : "") + std::to_string(sets[i].id);
        Record("Missions", ids + "]", "Generated mission set");
        co_return;
    }
    const auto& error = *result.Error();
    if (!error.IsBasicAPIError() && error.errorEnum == GenerateMissionSetsError::NotEnoughCurrency) {
        if (HasScene()) {
            const Term confirm = L::Store::GetMoreGems();
            SceneStateExtensions::ShowMessage(*Host(), L::Missions::Errors::ErrorTitle(),
                                              L::Missions::Errors::GenerateMissionSetsError_NotEnoughCurrency(),
                                              [] { HidePopupAndOpenStore<MissionSetsPopup>(false); }, &confirm, true);
        }
        if (auto* d = GameServices::Diagnostics()) d->AddErrorEvent(error);
    } else if (HasScene()) {
        LocalizationExtensions::ShowMissionsError(*Host(), error);
    }
}

}  // namespace Velmo::Frontend
