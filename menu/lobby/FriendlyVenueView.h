#pragma once
// The friendly-match lobby: the chosen friendly venue and three seats (the partner and two
// opponents) that the group's leader fills by inviting friends. Each seat is empty, pending (the
// invitation waits for an answer) or filled; the group lives on the match server and the lobby
// mirrors its events. The same page serves an invited player, wrapped in a popup.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "api/contracts/ConfigContracts.h"
#include "api/contracts/ProfileContracts.h"
#include "menu/main/MenuPages.h"
#include "menu/play/VenueCell.h"
#include "menu/profile/PlayerPanel.h"
#include "online/client/MatchmakingTypes.h"
#include "online/shared/GameUser.h"
#include "online/shared/TeamPreferenceUtility.h"
#include "ui/views/NavigationView.h"
#include "ui/views/Popup.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

using Multiplayer::Shared::TeamPreference;

class InvitePlayerSlot : public Element {
public:
    using InviteCallback = std::function<void(InvitePlayerSlot&)>;

    Engine::Ref<Engine::Button> inviteButton;
    Engine::NodeHandle emptySlotRoot, filledSlotRoot;
    Engine::Ref<PlayerPanel> playerPanel;
    Engine::Ref<Engine::CanvasGroup> filledSlotCanvasGroup;
    Engine::NodeHandle loadingIcon, acceptedIcon;
    Engine::NodeHandle waitingCaption;  // optional: shown with the spinner

    void Initialize(InviteCallback callback);
    void ClearPlayer();
    void SetPlayerProfile(const API::Contracts::PublicUserProfile& profile);
    void SetPendingState(bool isPending);
    bool IsEmpty() const { return isEmpty_; }
    bool IsPending() const { return isPending_; }
    const std::optional<API::Contracts::PublicUserProfile>& profile() const { return profile_; }
    bool Holds(std::int32_t userId) const { return profile_ && profile_->userId == userId; }
    void OnInvitePressed();

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    std::optional<API::Contracts::PublicUserProfile> profile_;
    InviteCallback onShowInvitePopup_;
    bool isEmpty_ = true, isPending_ = false;
};

class FriendlyVenueView : public NavigationView, public IFriendlyVenuePage {
public:
    static constexpr const char* kTemplate = "FriendVenueView";

    Engine::Ref<VenueCell> venueCell;
    Engine::Ref<InvitePlayerSlot> teammateSlot;
    std::array<Engine::Ref<InvitePlayerSlot>, 2> opponentSlots;
    Engine::Ref<Engine::Button> startGameButton;
    TeamPreference myTeamPreference = TeamPreference::Team1;
    // The ids invited in this lobby; shared with the invite popup it opens.
    std::shared_ptr<std::vector<std::int32_t>> joinedPlayersIdList = std::make_shared<std::vector<std::int32_t>>();
    bool IsGroupLeader = true;

    void Initialize(const API::Contracts::Venue& venue) override;
    void InitializeReceivedInvite(const API::Contracts::Venue& venue, const API::Contracts::PublicUserProfile& inviterProfile,
                                  TeamPreference teamPreference);
    const std::optional<API::Contracts::Venue>& venue() const { return venue_; }
    std::vector<InvitePlayerSlot*> GetAllSlots() const;
    std::vector<InvitePlayerSlot*> GetTeamSlots(TeamPreference teamPreference) const;
    void OnLeaveGroup();
    void OnStartGame();
    bool HoldsGroup() const override { return venue_.has_value() && !leftGroup_; }
    void KeepGroupWhileHidden() override { keptWhileHidden_ = true; }

    // The matchmaker's group events.
    void OnMatchInviteResultReceived(std::int32_t userId, Multiplayer::Client::InviteResult result);
    void OnMatchInviteDeclinedReceived(const std::string& userName);
    void OnPlayerJoinedGroup(const Multiplayer::Shared::GameUser& user, TeamPreference teamPreference);
    void OnPlayerLeftGroup(const Multiplayer::Shared::GameUser& user);

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void ViewWillHide() override;
    void ViewDidShow() override;
    void OnTeardown() override;

private:
    void ShowInvitePopup(InvitePlayerSlot& slot, TeamPreference team);
    void SetStartInteractable(bool on);
    std::optional<API::Contracts::Venue> venue_;
    Core::SubscriptionBag matchmaker_;
    bool leftGroup_ = false;
    bool keptWhileHidden_ = false;
};

class FriendlyVenuePopup : public Popup {
public:
    static constexpr const char* kTemplate = "FriendVenuePopup";

    Engine::Ref<FriendlyVenueView> friendlyVenueView;
    Engine::Ref<Engine::Button> backButton;

    void InitializeReceivedInvite(const API::Contracts::Venue& venue, const API::Contracts::PublicUserProfile& inviterProfile,
                                  TeamPreference teamPreference);
    void OnBack();

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    // However the popup closes, the invitee leaves the group.
    void ViewWillHide() override;
};

// The shell's invitation dialog answered by the lobby: accepting joins the group through the menu's
// matchmaker and opens the lobby for the invitee; declining tells the inviter.
struct InvitationDialog {
    static void InstallHooks();
    static void ShowInviteReceivedPopup(SceneState& scene, const std::string& userName, std::int32_t userId, std::int32_t avatarId,
                                        std::int32_t level, std::int32_t venueId, TeamPreference teamPreference);
};

}  // namespace Velmo::Frontend
