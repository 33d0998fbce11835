/*
 * Runs the lobby of a friendly match, with one teammate seat and two opponent seats, and the popup
 * an invited player sees. Initialize sets the venue and empties the seats, OnEnable subscribes to
 * the matchmaker, and its events then fill or free seats and switch the start button. The list of
 * invited ids is shared with the invite popup. OnLeaveGroup is reached from several ways of
 * closing and acts once per Initialize. InvitationDialog installs the hooks that connect a
 * received invitation to the matchmaker and to this lobby.
 */
#include "menu/lobby/FriendlyVenueView.h"

#include <algorithm>

#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "core/Log.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "menu/friends/FriendsUtilities.h"
#include "menu/lobby/InvitePlayerPopup.h"
#include "ui/audio/Speakers.h"
#include "ui/text/Localizations.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewTransition.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

using L = Localizations;
using Multiplayer::Client::InviteResult;
using Multiplayer::Shared::GameUser;

// ---- seat

void InvitePlayerSlot::OnCreate() {
    Element::OnCreate();
    // The listener reads the callback when pressed, so Initialize may set or replace it later.
    if (inviteButton) inviteButton->AddListener([this] { OnInvitePressed(); });
}

void InvitePlayerSlot::OnTeardown() {
    // The waiting rotation loops without end and turns a node of this seat, so it must be stopped
    // before the seat goes away.
    world().tweens().Kill(this);
    Element::OnTeardown();
}

// Also empties the seat, so initializing a lobby again drops whoever was shown in it.
void InvitePlayerSlot::Initialize(InviteCallback callback) {
    onShowInvitePopup_ = std::move(callback);
    ClearPlayer();
}

void InvitePlayerSlot::OnInvitePressed() {
    if (onShowInvitePopup_) onShowInvitePopup_(*this);
}

// Returns the seat to its starting state, whether it was waiting or filled, and lets it be pressed
// again.
void InvitePlayerSlot::ClearPlayer() {
    profile_.reset();
    isEmpty_ = true;
    SetPendingState(false);
    if (Engine::Node* n = emptySlotRoot.Get()) n->SetActive(true);
    if (Engine::Node* n = filledSlotRoot.Get()) n->SetActive(false);
    if (inviteButton) inviteButton->SetInteractable(true);
}

// Leaves the pending flag as it is, because a seat can show a player who has not accepted yet. The
// caller sets that with SetPendingState.
void InvitePlayerSlot::SetPlayerProfile(const API::Contracts::PublicUserProfile& profile) {
    profile_ = profile;
    if (playerPanel) playerPanel->SetProfile(profile);
    if (Engine::Node* n = filledSlotRoot.Get()) n->SetActive(true);
    if (Engine::Node* n = emptySlotRoot.Get()) n->SetActive(false);
    if (inviteButton) inviteButton->SetInteractable(false);
    isEmpty_ = false;
}

// Pending is separate from empty: an invited player fills the seat and is pending until joining
// the group.
void InvitePlayerSlot::SetPendingState(bool isPending) {
    isPending_ = isPending;
    if (Engine::Node* n = acceptedIcon.Get()) n->SetActive(!isPending);
    if (Engine::Node* n = waitingCaption.Get()) n->SetActive(isPending);
    Engine::Node* spinner = loadingIcon.Get();
    if (!spinner) return;
    spinner->SetActive(isPending);
    if (!isPending) return;
    // Removes an earlier rotation under the same id, so that setting pending twice does not run
    // two at once.
    world().tweens().Kill(this);
    // One full turn takes half a second. Linear easing and incremental loops join the turns
    // without a visible stop.
    Engine::Tweens::LocalRotate(spinner->rect(), Engine::Vec3{0, 0, 360}, 0.5, Engine::RotateMode::FastBeyond360)
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Incremental)
        .SetId(this);
}

// ---- lobby

void FriendlyVenueView::OnCreate() {
    NavigationView::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    if (startGameButton) {
        startGameButton->node().SetActive(true);
        startGameButton->AddListener([this] { OnStartGame(); });
    }
}

// Prepares the view for a new group. Clearing leftGroup_ lets OnLeaveGroup act again, and start
// stays disabled until somebody joins.
void FriendlyVenueView::Initialize(const API::Contracts::Venue& venue) {
    venue_ = venue;
    leftGroup_ = false;
    if (venueCell) venueCell->SetVenue(venue, nullptr);
    SetStartInteractable(false);
    // The seats keep these callbacks, so they hold a reference that can be tested instead of a
    // bare pointer to the view.
    Engine::Ref<FriendlyVenueView> self(this);
    if (teammateSlot) teammateSlot->Initialize([self](InvitePlayerSlot& s) {
        if (self) self->ShowInvitePopup(s, TeamPreference::Team1);
    });
    for (auto& slot : opponentSlots)
        if (slot) slot->Initialize([self](InvitePlayerSlot& s) {
            if (self) self->ShowInvitePopup(s, TeamPreference::Team2);
        });
}

void FriendlyVenueView::InitializeReceivedInvite(const API::Contracts::Venue& venue, const API::Contracts::PublicUserProfile&,
                                                 TeamPreference teamPreference) {
    Initialize(venue);
    // Without leadership OnLeaveGroup withdraws no invitations. The stored team lets GetTeamSlots
    // place players relative to this one.
    IsGroupLeader = false;
    myTeamPreference = teamPreference;
}

// Missing seats are left out, so callers need no null check. The teammate seat comes first.
std::vector<InvitePlayerSlot*> FriendlyVenueView::GetAllSlots() const {
    std::vector<InvitePlayerSlot*> out;
    for (InvitePlayerSlot* s : {teammateSlot.Get(), opponentSlots[0].Get(), opponentSlots[1].Get()})
        if (s) out.push_back(s);
    return out;
}

// Teams are seen from the player's side. For a player on Team2, Team2 gives the teammate seat and
// Team1 the opponent seats.
std::vector<InvitePlayerSlot*> FriendlyVenueView::GetTeamSlots(TeamPreference teamPreference) const {
    if (teamPreference == myTeamPreference) return teammateSlot ? std::vector<InvitePlayerSlot*>{teammateSlot.Get()} : std::vector<InvitePlayerSlot*>{};
    std::vector<InvitePlayerSlot*> out;
    for (const auto& s : opponentSlots)
        if (s) out.push_back(s.Get());
    return out;
}

void FriendlyVenueView::OnEnable() {
    NavigationView::OnEnable();
    if (keptWhileHidden_) return;  // back from the tab's absence: the group's state is still here
    // A fresh list for each new showing. Despite its name it receives ids when an invitation
    // succeeds, not when the player joins.
    joinedPlayersIdList = std::make_shared<std::vector<std::int32_t>>();
    joinedPlayersIdList->reserve(2);
    auto* mm = FriendsUtilities::Matchmaker();
    // Without a matchmaker the lobby still shows but receives no group events.
    if (!mm) return;
    matchmaker_ += mm->OnMatchInviteResultReceived.Subscribe([this](std::int32_t id, InviteResult r) { OnMatchInviteResultReceived(id, r); });
    matchmaker_ += mm->OnMatchInviteDeclinedReceived.Subscribe([this](const std::string& name) { OnMatchInviteDeclinedReceived(name); });
    matchmaker_ += mm->OnPlayerJoinedGroup.Subscribe([this](const GameUser& u, TeamPreference t) { OnPlayerJoinedGroup(u, t); });
    matchmaker_ += mm->OnPlayerLeftGroup.Subscribe([this](const GameUser& u) { OnPlayerLeftGroup(u); });
}

// A kept lobby holds on to its subscriptions, so joins and departures still reach the seats while
// it is hidden.
void FriendlyVenueView::OnDisable() {
    if (!keptWhileHidden_) {
        matchmaker_.Clear();
        if (joinedPlayersIdList) joinedPlayersIdList->clear();
    }
    NavigationView::OnDisable();
}

void FriendlyVenueView::ViewWillHide() {
    // Hiding normally means leaving the group. A kept lobby stays in it and leaves at teardown if
    // it is not shown again.
    if (!keptWhileHidden_) OnLeaveGroup();
    NavigationView::ViewWillHide();
}

void FriendlyVenueView::ViewDidShow() {
    NavigationView::ViewDidShow();
    // Reset once the view is shown again, because OnEnable needs the flag to tell a return from a
    // new showing.
    keptWhileHidden_ = false;
}

void FriendlyVenueView::OnTeardown() {
    // A lobby kept for the player's return that goes away unseen still leaves its group.
    if (keptWhileHidden_) {
        keptWhileHidden_ = false;
        OnLeaveGroup();
    }
    // OnDisable skips this for a kept lobby, so the subscriptions are dropped here at the latest.
    matchmaker_.Clear();
    NavigationView::OnTeardown();
}

void FriendlyVenueView::SetStartInteractable(bool on) {
    if (startGameButton) startGameButton->SetInteractable(on);
}

void FriendlyVenueView::ShowInvitePopup(InvitePlayerSlot& slot, TeamPreference team) {
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    const TemplateRef& tmpl = GameAssets::Templates.Shared.InvitePlayerPopup;
    // If the scene, the venue or a registered template is missing, the press has no effect.
    if (!scene || !venue_ || !tmpl || !scene->world().HasTemplate(tmpl.name())) return;
    // The popup receives the same list object, so later changes made here are visible to it.
    scene->ShowPopup(Template<InvitePlayerPopup>(tmpl)).Initialize(slot, *venue_, team, joinedPlayersIdList);
}

void FriendlyVenueView::OnMatchInviteResultReceived(std::int32_t userId, InviteResult result) {
    Core::Log::Info("Invite result received for user " + std::to_string(userId) + ": " + Multiplayer::Client::ToString(result));
    InvitePlayerSlot* slot = nullptr;
    // Looks for the seat waiting for this user. A success leaves it pending until
    // OnPlayerJoinedGroup confirms the player.
    for (InvitePlayerSlot* s : GetAllSlots())
        if (s->IsPending() && s->Holds(userId)) {
            slot = s;
            break;
        }
    if (result != InviteResult::InviteSuccessful) {
        // A failed invitation frees its seat and is not counted as invited, so the friend can be asked again.
        if (slot) slot->ClearPlayer();
        // The error is shown even when no seat matched.
        if (SceneState* host = AppState::scene()) LocalizationExtensions::ShowInvitePlayerErrorPopup(*host, result);
        return;
    }
    // Listed from now on, until the invitation is declined or the player leaves.
    if (joinedPlayersIdList) joinedPlayersIdList->push_back(userId);
}

// The event carries a name and no id, so the id is looked up among the loaded friends. The seat is
// searched separately and is freed even if the name is not found there.
void FriendlyVenueView::OnMatchInviteDeclinedReceived(const std::string& userName) {
    Core::Log::Info("Invite declined for user " + userName);
    if (auto* api = GameServices::API())
        if (const auto& friends = api->UserFriends().UserFriends().value())
            for (const auto& f : *friends)
                if (f.profile.username && *f.profile.username == userName && joinedPlayersIdList) {
                    std::erase(*joinedPlayersIdList, f.profile.userId);
                    break;
                }
    // Just a pending seat is freed, so a player who has already joined keeps the seat.
    for (InvitePlayerSlot* s : GetAllSlots())
        if (s->IsPending() && s->profile() && s->profile()->username && *s->profile()->username == userName) {
            s->ClearPlayer();
            break;
        }
}

void FriendlyVenueView::OnPlayerJoinedGroup(const GameUser& user, TeamPreference teamPreference) {
    Core::Log::Info("PLAYER JOINED " + user.friendlyUserName());
    if (GameAssets::SFX) Speakers::Play(GameAssets::SFX->matchInviteAccepted, AudioKind::SFX);
    // The event names an absolute team, which is turned into seats as this player sees them.
    const auto side = GetTeamSlots(teamPreference);
    InvitePlayerSlot* slot = nullptr;
    for (InvitePlayerSlot* s : side)
        if (s->IsPending() && s->Holds(user.userId())) {
            slot = s;
            break;
        }
    // No seat was waiting for this user, as with a player invited from elsewhere, so the first
    // empty one on that side is used. If there is none, the player is not shown.
    if (!slot)
        for (InvitePlayerSlot* s : side)
            if (s->IsEmpty()) {
                slot = s;
                break;
            }
    if (slot) {
        // The group event brings a GameUser, so a profile is assembled from it for the seat. It
        // sets xp to 0 instead of reading a value.
        API::Contracts::PublicUserProfile p;
        p.userId = user.userId();
        p.username = user.friendlyUserName();
        p.userType = user.isGuest() ? API::Contracts::UserType::Guest : API::Contracts::UserType::User;
        p.xp = 0;
        p.level = user.level();
        p.avatarId = user.avatarID();
        slot->SetPlayerProfile(p);
        // SetPlayerProfile does not end the waiting state, so it is ended here.
        slot->SetPendingState(false);
    }
    // One joined player is enough to start, even if other invitations are still open.
    SetStartInteractable(true);
}

void FriendlyVenueView::OnPlayerLeftGroup(const GameUser& user) {
    Core::Log::Info("PLAYER LEFT " + user.friendlyUserName());
    for (InvitePlayerSlot* s : GetAllSlots())
        if (!s->IsEmpty() && s->Holds(user.userId())) {
            s->ClearPlayer();
            break;
        }
    // Taking the id off the list stops the player from counting as invited.
    if (joinedPlayersIdList) std::erase(*joinedPlayersIdList, user.userId());
    const auto slots = GetAllSlots();
    // Start stays enabled while an accepted player remains. With one accepted and one pending seat
    // left it is on; with just the pending one it goes off.
    SetStartInteractable(std::any_of(slots.begin(), slots.end(), [](InvitePlayerSlot* s) { return !s->IsEmpty() && !s->IsPending(); }));
}

// Back, hiding and teardown can all lead here for the same group, so the flag lets the first call
// through and ignores the rest.
void FriendlyVenueView::OnLeaveGroup() {
    if (leftGroup_) return;
    leftGroup_ = true;
    auto* mm = FriendsUtilities::Matchmaker();
    if (!mm) return;
    // The leader withdraws the invitation of each seated player, pending or accepted, before
    // sending the leave message.
    if (IsGroupLeader)
        for (InvitePlayerSlot* s : GetAllSlots())
            if (!s->IsEmpty() && s->profile()) mm->SendToServer().UninvitePlayer(s->profile()->userId);
    mm->SendToServer().OnLeaveMatchGroup();
}

void FriendlyVenueView::OnStartGame() {
    auto* mm = FriendsUtilities::Matchmaker();
    // The venue is needed for its id, so a press before Initialize does nothing.
    if (!mm || !venue_) return;
    mm->StartMatchmaking(venue_->id);
    if (auto* diagnostics = GameServices::Diagnostics())
        diagnostics->AddEvent("Matchmaking", std::to_string(venue_->id), std::string("Joining friendly match"));
}

// ---- popup for the invitee

void FriendlyVenuePopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    if (backButton) backButton->AddListener([this] { OnBack(); });
}

void FriendlyVenuePopup::InitializeReceivedInvite(const API::Contracts::Venue& venue, const API::Contracts::PublicUserProfile& inviter,
                                                  TeamPreference teamPreference) {
    if (friendlyVenueView) friendlyVenueView->InitializeReceivedInvite(venue, inviter, teamPreference);
}

void FriendlyVenuePopup::ViewWillHide() {
    // Covers closings that do not come from the back button, such as the hideFriendlyLobby hook.
    if (friendlyVenueView) friendlyVenueView->OnLeaveGroup();
    Popup::ViewWillHide();
}

void FriendlyVenuePopup::OnBack() {
    // Hide leads to ViewWillHide, whose second call to OnLeaveGroup then returns at once.
    if (friendlyVenueView) friendlyVenueView->OnLeaveGroup();
    Hide();
}

// ---- invitation dialog

void InvitationDialog::InstallHooks() {
    // The hooks capture nothing and look up the scene and the matchmaker when called, so they keep
    // working after a scene change.
    auto& hooks = LocalizationExtensions::Hooks();
    hooks.hideFriendlyLobby = [] {
        SceneState* host = AppState::scene();
        if (Scene* scene = host ? host->currentScene() : nullptr) scene->HidePopup<FriendlyVenuePopup>();
    };
    hooks.acceptMatchInvite = [](std::int32_t inviterUserId, TeamPreference team) {
        // With no matchmaker the answer is not sent.
        if (auto* mm = FriendsUtilities::Matchmaker()) mm->SendToServer().AcceptMatchInvite(inviterUserId, team);
    };
    hooks.rejectMatchInvite = [](std::int32_t inviterUserId) {
        if (auto* mm = FriendsUtilities::Matchmaker()) mm->SendToServer().RejectMatchInvite(inviterUserId);
    };
    // Without the venue there is no lobby to show; the group still has the player.
    hooks.showReceivedInviteLobby = [](const std::optional<API::Contracts::Venue>& venue,
                                       const API::Contracts::PublicUserProfile& inviter, TeamPreference team) {
        SceneState* host = AppState::scene();
        Scene* scene = host ? host->currentScene() : nullptr;
        const TemplateRef& tmpl = GameAssets::Templates.Shared.FriendVenuePopup;
        if (!venue || !scene || !tmpl || !scene->world().HasTemplate(tmpl.name())) return;
        scene->ShowPopup(Template<FriendlyVenuePopup>(tmpl)).InitializeReceivedInvite(*venue, inviter, team);
    };
}

void InvitationDialog::ShowInviteReceivedPopup(SceneState& sceneState, const std::string& userName, std::int32_t userId,
                                               std::int32_t avatarId, std::int32_t level, std::int32_t venueId,
                                               TeamPreference teamPreference) {
    // Installed before the popup appears, so that its answers find the hooks set. Repeating this
    // for each invitation just assigns the same functions again.
    InstallHooks();
    LocalizationExtensions::ShowInviteReceivedPopup(sceneState, userName, userId, avatarId, level, venueId, teamPreference);
}

}  // namespace Velmo::Frontend
