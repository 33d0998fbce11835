/*
 * Shows friend records as rows, filtered by the selected sub-tab, and runs the profile search.
 * Rows are rebuilt from scratch by CreateFriendCells, whether the trigger is a tab change, a new
 * friends list or a search answer. A row sends its own request through FriendActions and raises an
 * event on success; the view then clears itself and fetches the list, whose arrival rebuilds the
 * rows. Presence follows a separate path: it is tracked between OnEnable and OnDisable and applied
 * to whatever rows exist at that moment.
 */
#include "menu/friends/FriendsView.h"

#include "api/client/AuthenticationService.h"
#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "core/Log.h"
#include "engine/World.h"
#include "kit/Builder.h"
#include "media/Sprites.h"
#include "menu/main/MenuStyle.h"
#include "menu/profile/ProfilePopup.h"
#include "menu/profile/SocialParts.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

using L = Localizations;
using API::Contracts::FriendStatus;
using API::Contracts::UserFriend;

// ---- row

void FriendCell::OnCreate() {
    BaseFriendCell::OnCreate();
    // The action is captured by value, since the lambda outlives this call; a button the template
    // leaves out is skipped.
    const auto wire = [this](Engine::Ref<Engine::Button>& button, FriendAction action) {
        if (button) button->AddListener([this, action] { OnFriendButton(action); });
    };
    wire(addFriendButton, FriendAction::Add);
    wire(removeFriendButton, FriendAction::Remove);
    wire(acceptFriendButton, FriendAction::Accept);
    wire(rejectFriendButton, FriendAction::Reject);
    wire(cancelFriendRequestButton, FriendAction::Cancel);
    if (openProfileButton) openProfileButton->AddListener([this] { OnOpenProfile(); });
}

// Copies the record into the row, so later button presses and the presence update don't depend on
// the list it came from.
void FriendCell::Initialize(const UserFriend& record) {
    friend_ = record;
    const bool pending = record.status == FriendStatus::Pending;
    const auto show = [](Engine::NodeHandle& group, bool on) {
        if (Engine::Node* n = group.Get()) n->SetActive(on);
    };
    // At most one group is visible. A pending record with isPendingMyAcceptance set shows
    // pendingSelfApprovalState; with it unset it shows pendingFriendApprovalState.
    show(nonFriendState, record.status == FriendStatus::NotFriends);
    show(friendState, record.status == FriendStatus::Accepted);
    show(pendingFriendApprovalState, pending && !record.isPendingMyAcceptance);
    show(pendingSelfApprovalState, pending && record.isPendingMyAcceptance);
    // The name is chosen by a player, so its markup characters are escaped before the label can
    // interpret them.
    if (usernameLabel) usernameLabel->SetText(TextUtility::EscapeRichText(FrontendExtensions::GetFriendlyUsername(record.profile)));
    if (avatar) avatar->SetAvatar(MenuStyle::AvatarOf(record.profile.avatarId));
    if (levelLabel) {
        // From the experience by the levels list; the profile's own level until that list is loaded.
        auto* api = GameServices::API();
        const auto& levels = api ? api->Levels().Levels().value() : std::nullopt;
        levelLabel->SetText(std::to_string(levels && !levels->empty() ? api->Levels().GetLevel(record.profile.xp) : record.profile.level));
    }
    // A profile without active score info gets the badge of rank 1.
    if (rankBadge)
        SocialParts::SetSpriteOrHide(*rankBadge, GameAssets::StaticAssets.rankBadges.GetBadgeSprite(
                                                     record.profile.activeScoreInfo ? record.profile.activeScoreInfo->rank : 1));
    SetButtonsInteractable(true);
}

void FriendCell::SetButtonsInteractable(bool on) {
    for (auto* b : {addFriendButton.Get(), removeFriendButton.Get(), acceptFriendButton.Get(), rejectFriendButton.Get(),
                    cancelFriendRequestButton.Get()})
        if (b) b->SetInteractable(on);
}

void FriendCell::OnFriendButton(FriendAction action) {
    // A second press is ignored while a request runs. The flag is set only when the request
    // starts, so an open confirmation doesn't count as running.
    if (running_) return;
    // The confirmation and the request can both outlast the row, for example when a new list
    // rebuilds the cells, so the callbacks test this reference before touching it.
    Engine::Ref<FriendCell> self(this);
    const std::int32_t target = friend_.profile.userId;
    FriendActions::ConfirmAndSend(
        action, target, FrontendExtensions::GetFriendlyUsername(friend_.profile),
        [self] {
            // Not interactable while the request runs.
            if (!self) return;
            self->running_ = true;
            self->SetButtonsInteractable(false);
        },
        [self, action](bool ok) {
            if (!self) return;
            self->running_ = false;
            self->SetButtonsInteractable(true);
            // Raised last, after the flag and the buttons are restored, because the view's handler
            // destroys this row. A failed request raises nothing and leaves the row ready for
            // another try.
            if (ok) self->OnFriendStateChanged.Raise(*self, action);
        });
}

void FriendCell::OnOpenProfile() {
    // The popup gets the profile held in the row, with no request from here.
    if (ProfilePopup* popup = ProfilePopup::Open()) popup->SetProfile(friend_.profile);
}

// ---- view

const std::vector<UserFriend>* FriendsView::CachedFriends() {
    auto* api = GameServices::API();
    if (!api) return nullptr;
    const auto& v = api->UserFriends().UserFriends().value();
    return v ? &*v : nullptr;
}

// The tabs don't overlap: a record matches one tab by its status alone, and requests in both
// directions share RequestsTab. An unknown index lists nothing.
bool FriendsView::Shows(int tabIndex, const UserFriend& record) {
    switch (tabIndex) {
        case FriendsTab: return record.status == FriendStatus::Accepted;
        case RequestsTab: return record.status == FriendStatus::Pending;
        case SearchTab: return record.status == FriendStatus::NotFriends;
        default: return false;
    }
}

// Without a tabs panel the view behaves as if the friends tab were selected.
int FriendsView::SelectedTab() const { return tabsPanel ? tabsPanel->selectedTabIndex() : FriendsTab; }

void FriendsView::SelectTab(int tabIndex) {
    if (tabsPanel) tabsPanel->SelectTab(tabIndex);
}

void FriendsView::OnCreate() {
    NavigationRootView::OnCreate();
    if (tabsPanel) subscriptions_ += tabsPanel->OnTabSelected.Subscribe([this](int index) {
        // The sprite list may be shorter than the number of tabs or hold empty entries; in both
        // cases the panel keeps its current picture.
        if (panelImage && index >= 0 && static_cast<std::size_t>(index) < tabPanelSprites.size() && tabPanelSprites[index])
            panelImage->SetSprite(tabPanelSprites[static_cast<std::size_t>(index)]);
        if (Engine::Node* header = searchHeaderContent.Get()) header->SetActive(index == SearchTab);
        // The search tab redraws the results kept from the last search, so changing tabs sends no
        // new search request.
        if (index == SearchTab) CreateFriendCells(friendsSearchResults);
        else if (const auto* friends = CachedFriends()) CreateFriendCells(*friends);
    });
    if (searchFriendsButton) {
        // The button starts disabled; OnSearchInputChanged enables it once the text is long
        // enough.
        searchFriendsButton->SetInteractable(false);
        searchFriendsButton->AddListener([this] { Core::FireAndForget(Search(), "profile search"); });
    }
    if (searchFriendsInput) {
        subscriptions_ += searchFriendsInput->onValueChanged.Subscribe([this](const std::string& text) { OnSearchInputChanged(text); });
        subscriptions_ += searchFriendsInput->onSubmit.Subscribe([this](const std::string&) { OnSearchSubmitted(); });
    }
}

void FriendsView::OnStart() {
    NavigationRootView::OnStart();
    if (auto* analytics = GameServices::Analytics()) analytics->SendScreenView("FriendsView");
    if (auto* api = GameServices::API()) {
        Engine::Ref<FriendsView> self(this);
        // This binding is what fills the rows when a fetch delivers a list, including the reload
        // that OnFriendStateChanged starts.
        api->UserFriends().UserFriends().Bind(
            *this,
            API::Client::CachedObject<std::vector<UserFriend>>::MakeCallback([self](const std::vector<UserFriend>& friends) {
                if (self) self->CreateFriendCells(friends);
            }),
            API::Client::BindCallbackOptions::NewObjectOnly);
    }
}

void FriendsView::OnEnable() {
    NavigationRootView::OnEnable();
    Engine::Ref<FriendsView> self(this);
    // Runs on each enable. The handler is subscribed anew, while the polling loop from an earlier
    // enable is reused.
    presence_ = FriendsUtilities::StartTrackingPlayerStatuses(*this, [self](const PlayerStatusCollection& statuses) {
        if (self) self->ApplyPlayerStatuses(statuses);
    });
}

void FriendsView::OnDisable() {
    // Ends only the delivery of statuses to this view. The polling loop goes on and idles until
    // the view is enabled again.
    FriendsUtilities::StopTrackingPlayerStatuses(presence_);
    NavigationRootView::OnDisable();
}

// "ab" has length 2 and fails, "abc" has 3 and passes. A character outside the basic plane, such
// as an emoji, counts as 2, so one emoji and one letter are enough.
bool FriendsView::IsLongEnoughToSearch(const std::string& text) { return API::Client::UserValidations::Utf16Length(text) > 2; }

void FriendsView::OnSearchInputChanged(const std::string& text) {
    // Typing during a running search must not enable the button; Search evaluates the text again
    // when its answer arrives.
    if (searchFriendsButton) searchFriendsButton->SetInteractable(IsLongEnoughToSearch(text) && !searching_);
    // The rows belong to the previous text, so they go as soon as it changes.
    DestroyCells();
}

void FriendsView::OnSearchSubmitted() {
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    // Submitting from the keyboard follows the button's state, so the length rule and the running
    // search block it in the same way.
    if (!searchFriendsButton || !searchFriendsButton->IsInteractable()) return;
    // With a popup open, the submit is ignored, so no search starts beneath it.
    if (scene && scene->CountActivePopups() > 0) return;
    Core::FireAndForget(Search(), "profile search");
}

Core::Task<void> FriendsView::Search() {
    auto* api = GameServices::API();
    SceneState* host = AppState::scene();
    if (!api || !searchFriendsInput || searching_) co_return;
    Engine::Ref<FriendsView> self(this);
    // Set before the first suspension, so that a second call made while the answer is awaited
    // returns at the check above.
    searching_ = true;
    if (searchFriendsButton) searchFriendsButton->SetInteractable(false);
    if (host) host->ShowLoading();
    auto result = co_await api->Profile().SearchProfiles(searchFriendsInput->text(), CancellationToken());
    // Hidden before the test of self: the loading display belongs to the scene and must go even if
    // the view was destroyed during the wait.
    if (host) host->HideLoading();
    if (!self) co_return;
    searching_ = false;
    // Uses the text as it is now, which may differ from the text that was sent.
    if (searchFriendsButton && searchFriendsInput) searchFriendsButton->SetInteractable(IsLongEnoughToSearch(searchFriendsInput->text()));
    // A failure and an empty answer show the same message, but only the failure goes to
    // diagnostics. Both leave friendsSearchResults as it was.
    if (!result.IsSuccess() || result.Value().empty()) {
        if (!result.IsSuccess()) {
            if (auto* diagnostics = GameServices::Diagnostics()) diagnostics->AddErrorEvent(*result.Error(), true);
        }
        if (host) {
            // The dialog records nothing itself here: a failure was recorded above, an empty answer is none.
            SceneStateExtensions::ShowMessage(*host, L::Friends::FindFriends(), L::Friends::Messages::SearchProfilesNotFound());
        }
        co_return;
    }
    // Read after the await, so the comparison uses the friends list as it stands when the answer
    // arrives.
    const auto* cached = CachedFriends();
    friendsSearchResults.clear();
    for (const auto& profile : result.Value()) {
        UserFriend record;
        record.profile = profile;
        bool known = false;
        if (cached)
            for (const auto& f : *cached) known = known || f.profile.userId == profile.userId;
        record.status = known ? FriendStatus::Accepted : FriendStatus::NotFriends;
        friendsSearchResults.push_back(std::move(record));
    }
    // Shows filters these records again: on the search tab only those marked NotFriends get a row.
    // Of 5 profiles found, 2 of them already in the cached list, 3 are drawn.
    CreateFriendCells(friendsSearchResults);
}

// References to cells that are already gone are skipped. The list and the cell subscriptions are
// cleared together, so neither keeps entries of removed rows.
void FriendsView::DestroyCells() {
    for (auto& cell : friendCells)
        if (cell) cell->node().Destroy();
    friendCells.clear();
    cellSubscriptions_.Clear();
}

void FriendsView::CreateFriendCells(const std::vector<UserFriend>& records) {
    DestroyCells();
    const int tab = SelectedTab();
    Engine::Node* list = friendsList.Get();
    if (list && world().HasTemplate(friendCellTemplate)) {
        for (const auto& record : records) {
            // Callers pass the whole list; the filter by tab happens here.
            if (!Shows(tab, record)) continue;
            Engine::Node& root = world().Instantiate(friendCellTemplate, list);
            auto* cell = root.GetComponent<FriendCell>();
            if (!cell) continue;
            // Kept apart from subscriptions_, because these end at each rebuild while the others
            // last as long as the view.
            cellSubscriptions_ += cell->OnFriendStateChanged.Subscribe([this](FriendCell& c, FriendAction a) { OnFriendStateChanged(c, a); });
            root.SetActive(true);
            cell->Initialize(record);
            friendCells.emplace_back(cell);
        }
    }
    // The empty hint is for the lists only; a search without a match reports through its own
    // message.
    if (Engine::Node* empty = noFriendsContent.Get()) empty->SetActive(friendCells.empty() && tab != SearchTab);
    // New rows take the last known statuses at once instead of waiting up to 5 s for the next
    // poll.
    if (auto* mm = FriendsUtilities::Matchmaker()) ApplyPlayerStatuses(mm->lastPlayerStatusesReceived);
}

void FriendsView::ApplyPlayerStatuses(const PlayerStatusCollection& statuses) {
    // The shared update works on plain BaseFriendCell pointers, so the live cells are gathered
    // first.
    std::vector<BaseFriendCell*> cells;
    for (auto& c : friendCells)
        if (c) cells.push_back(c.Get());
    FriendsUtilities::UpdateFriendOnlineStatuses(cells, statuses);
}

void FriendsView::OnFriendStateChanged(FriendCell&, FriendAction) {
    // Set without notification, so OnSearchInputChanged does not run; the button is therefore
    // disabled by hand on the next line.
    if (searchFriendsInput) searchFriendsInput->SetTextWithoutNotify("");
    if (searchFriendsButton) searchFriendsButton->SetInteractable(false);
    DestroyCells();
    friendsSearchResults.clear();
    // The list is empty only until the reload answers, so the hint is hidden; CreateFriendCells
    // decides on it again.
    if (Engine::Node* empty = noFriendsContent.Get()) empty->SetActive(false);
    if (auto* api = GameServices::API()) Core::FireAndForget(api->UserFriends().UserFriends().Fetch(true), "friends reload");
}

}  // namespace Velmo::Frontend
