/*
 * Lists accepted friends for one lobby seat and turns a pick into an invitation. Initialize binds
 * to the cached friends list, and every list it delivers rebuilds the rows. Presence comes
 * separately, between OnEnable and OnDisable, and only re-marks and re-sorts the rows already
 * there. Either stream may come first, so the last presence is kept and applied again after a
 * rebuild.
 */
#include "menu/lobby/InvitePlayerPopup.h"

#include <algorithm>

#include "app/state/AppState.h"
#include "app/state/GameServices.h"
#include "menu/friends/FriendsView.h"
#include "menu/main/MainMenuScene.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

using API::Contracts::FriendStatus;
using API::Contracts::UserFriend;

void InviteFriendCell::OnCreate() {
    BaseFriendCell::OnCreate();
    // Added once, in OnCreate. The friend and the handler are read when the button is pressed, so
    // a row that Initialize gives to another friend needs no new listener.
    if (inviteButton) inviteButton->AddListener([this] {
        if (onInvite_) onInvite_(friend_);
    });
}

void InviteFriendCell::Initialize(const UserFriend& record, InviteHandler onInvite, bool isAlreadyInvited) {
    friend_ = record;
    onInvite_ = std::move(onInvite);
    if (playerPanel) playerPanel->SetProfile(record.profile);
    // Set on every Initialize, both ways, because a pooled row may still show the mark of the
    // friend it held before.
    SwitchStatusToInvited(isAlreadyInvited);
}

void InviteFriendCell::SwitchStatusToInvited(bool isAlreadyInvited) {
    invited_ = isAlreadyInvited;
    if (isAlreadyInvited) inviteStatusSwitcher.ActivateSecondObject();
    else inviteStatusSwitcher.ActivateFirstObject();
}

void InvitePlayerPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
}

void InvitePlayerPopup::Initialize(InvitePlayerSlot& targetSlot, const API::Contracts::Venue& venue, TeamPreference teamPreference,
                                   std::shared_ptr<std::vector<std::int32_t>> joinedPlayerIdList) {
    targetSlot_ = &targetSlot;
    venue_ = venue;
    teamPreference_ = teamPreference;
    alreadyJoinedPlayerIdList_ = std::move(joinedPlayerIdList);
    if (addFriendButton) {
        // Cleared first so that a second Initialize does not leave two listeners, which would run
        // OnAddFriend twice for one press.
        addFriendButton->RemoveAllListeners();
        addFriendButton->AddListener([this] { OnAddFriend(); });
    }
    if (auto* api = GameServices::API()) {
        Engine::Ref<InvitePlayerPopup> self(this);
        api->UserFriends().UserFriends().Bind(
            *this,
            API::Client::CachedObject<std::vector<UserFriend>>::MakeCallback([self](const std::vector<UserFriend>& friends) {
                if (self) self->BuildRows(friends);
            }),
            API::Client::BindCallbackOptions::NewObjectOnly);
    }
}

std::vector<InviteFriendCell*> InvitePlayerPopup::Rows() const {
    return friendCellPool ? friendCellPool->Active() : std::vector<InviteFriendCell*>{};
}

bool InvitePlayerPopup::ShowsNoContent() const {
    const Engine::TextLabel* none = contentSwitcher.object2.Get();
    return none && none->node().activeSelf();
}

void InvitePlayerPopup::BuildRows(const std::vector<UserFriend>& friends) {
    if (friendCellPool) friendCellPool->ReleaseAll();
    const bool any = std::any_of(friends.begin(), friends.end(), [](const UserFriend& f) { return f.status == FriendStatus::Accepted; });
    if (!any) {
        contentSwitcher.ActivateSecondObject();
        return;
    }
    contentSwitcher.ActivateFirstObject();
    Engine::Ref<InvitePlayerPopup> self(this);
    if (friendCellPool)
        for (const auto& f : friends) {
            if (f.status != FriendStatus::Accepted) continue;
            // Membership is read while the row is built; without a shared list nobody is marked as
            // invited.
            const bool invited = alreadyJoinedPlayerIdList_ &&
                                 std::find(alreadyJoinedPlayerIdList_->begin(), alreadyJoinedPlayerIdList_->end(), f.profile.userId) !=
                                     alreadyJoinedPlayerIdList_->end();
            friendCellPool->Get().Initialize(
                f,
                [self](const UserFriend& chosen) {
                    if (self) self->OnInvite(chosen);
                },
                invited);
        }
    // Rows just built have not been given any presence yet, so the last known one is applied at
    // once instead of waiting for the next update.
    if (currentPlayerStatuses_) ApplyPlayerStatuses(*currentPlayerStatuses_);
}

void InvitePlayerPopup::ApplyPlayerStatuses(const PlayerStatusCollection& statuses) {
    currentPlayerStatuses_ = statuses;
    auto rows = Rows();
    FriendsUtilities::UpdateFriendOnlineStatuses(rows, statuses);
    // Orders by the numeric value of the status, so the order of the enum's values decides who
    // stands on top. A row without an indicator counts as offline, and rows of equal status keep
    // the order Rows returned them in.
    std::stable_sort(rows.begin(), rows.end(), [](InviteFriendCell* a, InviteFriendCell* b) {
        const auto sa = a->statusIndicator ? a->statusIndicator->currentStatus() : PlayerOnlineStatus::Offline;
        const auto sb = b->statusIndicator ? b->statusIndicator->currentStatus() : PlayerOnlineStatus::Offline;
        return static_cast<int>(sa) < static_cast<int>(sb);
    });
    // Sending each row to the end in sorted order leaves the siblings sorted: for B, C, A, B goes
    // last, then C behind it, then A, giving B, C, A.
    for (InviteFriendCell* row : rows) row->node().SetAsLastSibling();
}

void InvitePlayerPopup::OnEnable() {
    Popup::OnEnable();
    Engine::Ref<InvitePlayerPopup> self(this);
    presence_ = FriendsUtilities::StartTrackingPlayerStatuses(*this, [self](const PlayerStatusCollection& statuses) {
        if (self) self->ApplyPlayerStatuses(statuses);
    });
}

void InvitePlayerPopup::OnDisable() {
    FriendsUtilities::StopTrackingPlayerStatuses(presence_);
    Popup::OnDisable();
}

void InvitePlayerPopup::OnInvite(const UserFriend& record) {
    if (!venue_) return;
    if (InvitePlayerSlot* slot = targetSlot_.Get()) {
        // The seat shows the friend as pending before the server has answered; the answer reaches
        // the lobby page through its matchmaker events, not this popup.
        slot->SetPlayerProfile(record.profile);
        slot->SetPendingState(true);
    }
    if (auto* mm = FriendsUtilities::Matchmaker()) mm->SendToServer().InvitePlayer(record.profile.userId, venue_->id, teamPreference_);
    Hide();
}

void InvitePlayerPopup::OnAddFriend() {
    Hide();
    SceneState* host = AppState::scene();
    // The popup closes in any case; the jump to the friends tab happens only when the current
    // scene is the main menu.
    auto* menu = host ? dynamic_cast<MainMenuScene*>(host->currentScene()) : nullptr;
    if (!menu) return;
    if (auto* friends = dynamic_cast<FriendsView*>(menu->NavigateToTab(IMainMenuScene::NavigationTab::Friends)))
        friends->SelectTab(FriendsView::SearchTab);
}

}  // namespace Velmo::Frontend
