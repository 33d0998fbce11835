/*
 * Declares the invite popup and the pooled row it fills. Initialize supplies the seat, venue, team
 * and shared id list that the rows and OnInvite depend on, so it has to run before a friend can be
 * invited. Each row reports its press through a handler, and the popup alone talks to the seat and
 * the matchmaker.
 */
#pragma once
// Picks one accepted friend for one lobby seat: the friends listed with their presence (online first,
// then in a game, then offline), those already invited in this lobby marked, and the invitation sent.
#include <memory>
#include <optional>
#include <vector>

#include "api/contracts/ConfigContracts.h"
#include "engine/ScrollRect.h"
#include "kit/CellPool.h"
#include "menu/friends/FriendsUtilities.h"
#include "menu/lobby/FriendlyVenueView.h"
#include "menu/profile/PlayerPanel.h"
#include "ui/views/ObjectSwitcher.h"
#include "ui/views/Popup.h"

namespace Velmo::Frontend {

class InviteFriendCell : public BaseFriendCell {
public:
    using InviteHandler = std::function<void(const API::Contracts::UserFriend&)>;

    Engine::Ref<PlayerPanel> playerPanel;
    Engine::Ref<Engine::Button> inviteButton;
    // The first object is the invite button, the second the invited plate; SwitchStatusToInvited
    // picks between them.
    ObjectSwitcher<Engine::Button, Engine::Image> inviteStatusSwitcher;

    void Initialize(const API::Contracts::UserFriend& record, InviteHandler onInvite, bool isAlreadyInvited);
    void SwitchStatusToInvited(bool isAlreadyInvited);
    bool IsShownInvited() const { return invited_; }

protected:
    void OnCreate() override;

private:
    InviteHandler onInvite_;
    bool invited_ = false;
};

class InvitePlayerPopup : public Popup {
public:
    static constexpr const char* kTemplate = "InvitePlayerPopup";

    std::unique_ptr<Kit::CellPool<InviteFriendCell>> friendCellPool;
    // The first object is the friends list, the second the label shown when no friend is accepted.
    ObjectSwitcher<Engine::ScrollRect, Engine::TextLabel> contentSwitcher;
    Engine::Ref<Engine::Button> addFriendButton;

    void Initialize(InvitePlayerSlot& targetSlot, const API::Contracts::Venue& venue, TeamPreference teamPreference,
                    std::shared_ptr<std::vector<std::int32_t>> joinedPlayerIdList);
    void BuildRows(const std::vector<API::Contracts::UserFriend>& friends);
    void ApplyPlayerStatuses(const PlayerStatusCollection& statuses);
    void OnInvite(const API::Contracts::UserFriend& record);
    void OnAddFriend();
    std::vector<InviteFriendCell*> Rows() const;
    bool ShowsNoContent() const;

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<InvitePlayerSlot> targetSlot_;
    std::optional<API::Contracts::Venue> venue_;
    TeamPreference teamPreference_ = TeamPreference::Team1;
    // Shared with the lobby page, which owns the same list; this popup reads it and does not add
    // to it.
    std::shared_ptr<std::vector<std::int32_t>> alreadyJoinedPlayerIdList_;
    // Empty until the first presence update; BuildRows then reuses it for new rows.
    std::optional<PlayerStatusCollection> currentPlayerStatuses_;
    Core::Subscription presence_;
};

}  // namespace Velmo::Frontend
