/*
 * Opens a popup for one player, fills it and runs the friend and report actions started from it.
 * Open creates it on the current scene; the caller then passes a profile to SetProfile, or an id
 * to LoadProfile, which ends in SetProfile once the request succeeds. The stored profile is the
 * state the actions share: until it is set, adding, cancelling and reporting return at once.
 * Reporting also needs EnableReportButton, which reveals the button and supplies the match id and
 * callback.
 */
#include "menu/profile/ProfilePopup.h"

#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "core/Log.h"
#include "engine/World.h"
#include "menu/friends/FriendActions.h"
#include "menu/profile/ReportPlayer.h"
#include "menu/profile/SocialParts.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewTransition.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

using L = Localizations;
using API::Contracts::FriendStatus;

void ProfilePopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<SlideTransition>(SlideDirection::Right, 0.4f, Engine::Ease::InOutExpo);
    // The button and switcher references are read here once, so the template must have filled them
    // by now; a missing one gets no listener. The report button is hidden here, so
    // EnableReportButton has to be called after this method.
    if (reportPlayerButton) {
        reportPlayerButton->AddListener([this] { OnReport(); });
        reportPlayerButton->node().SetActive(false);
    }
    if (auto* add = buttonSwitcher.object1.Get()) add->AddListener([this] { OnAddFriend(); });
    if (auto* remove = buttonSwitcher.object2.Get()) remove->AddListener([this] { OnRemoveRequest(); });
}

ProfilePopup* ProfilePopup::Open() {
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    const TemplateRef& tmpl = GameAssets::Templates.Shared.ProfilePopup;
    // The template is checked both as a reference and as a name registered in this scene's world,
    // since ShowPopup is asked to build from it.
    if (!scene || !tmpl || !scene->world().HasTemplate(tmpl.name())) return nullptr;
    return &scene->ShowPopup(Template<ProfilePopup>(tmpl));
}

ProfilePopup::FriendActionState ProfilePopup::FriendActionFor(std::int32_t userId) {
    auto* api = GameServices::API();
    // The conditional yields a temporary optional that the const reference keeps alive, so the
    // loop below walks a copy of the cached list.
    const auto& friends = api ? api->UserFriends().UserFriends().value() : std::nullopt;
    if (friends)
        for (const auto& f : *friends) {
            // An entry for this user with a status other than accepted or pending does not end the
            // search. No usable entry, or no loaded list, falls through to Add.
            if (f.profile.userId != userId) continue;
            if (f.status == FriendStatus::Accepted) return FriendActionState::Accepted;
            if (f.status == FriendStatus::Pending) return FriendActionState::RemoveRequest;
        }
    return FriendActionState::Add;
}

void ProfilePopup::SetProfile(const API::Contracts::PublicUserProfile& profile) {
    userProfile_ = profile;
    if (playerPanel) playerPanel->SetProfile(profile);
    if (activeRankPanel) activeRankPanel->Set(profile.activeScoreInfo);
    if (highestRankPanel) highestRankPanel->Set(profile.highestScoreInfo);
    // A profile without statistics passes an empty text, which the Zorva panel answers by clearing
    // itself.
    if (statsPanel) statsPanel->SetStatistics(profile.statisticsJson.value_or(""));
    auto* api = GameServices::API();
    const auto& own = api ? api->Profile().UserProfile().value() : std::nullopt;
    // The own profile leaves the switcher untouched, so the three objects stay hidden as the
    // template made them. While the own profile is not loaded the ids can't be compared, and the
    // player is treated as someone else.
    if (!own || own->userId != profile.userId) {
        shownAction_ = FriendActionFor(profile.userId);
        switch (*shownAction_) {
            case FriendActionState::Add: buttonSwitcher.ActivateFirstObject(); break;
            case FriendActionState::RemoveRequest: buttonSwitcher.ActivateSecondObject(); break;
            case FriendActionState::Accepted: buttonSwitcher.ActivateThirdObject(); break;
        }
    }
    // Comes last, so the blocks are revealed with their new content in place.
    SetLoading(false);
}

void ProfilePopup::SetLoading(bool loading) {
    // Spinner and content swap places: the player block, statistics and ranks are hidden exactly
    // while the spinner shows. The friend and report buttons are not part of the swap.
    loading_ = loading;
    if (Engine::Node* n = loadingSpinner.Get()) n->SetActive(loading);
    if (playerPanel) playerPanel->node().SetActive(!loading);
    if (statsPanel) statsPanel->node().SetActive(!loading);
    if (Engine::Node* n = rankInfoRoot.Get()) n->SetActive(!loading);
}

Core::Task<void> ProfilePopup::LoadProfile(std::int32_t userId) {
    SetLoading(true);
    auto* api = GameServices::API();
    if (!api) co_return;
    // The popup can be gone by the time the request returns. The tracked reference lives in the
    // coroutine and is tested before anything is written to the popup.
    Engine::Ref<ProfilePopup> self(this);
    auto result = co_await api->Profile().GetUserProfile(userId, CancellationToken());
    // A failed load shows nothing: the popup stays in its loading state until it is closed.
    if (self && result.IsSuccess()) self->SetProfile(result.Value());
}

void ProfilePopup::EnableReportButton(std::int32_t matchId, std::function<void()> onReported) {
    // Both values are kept until a report is made: the id goes to the reasons popup, the callback
    // runs after a successful report.
    reportInMatchId_ = matchId;
    onReported_ = std::move(onReported);
    if (reportPlayerButton) reportPlayerButton->node().SetActive(true);
}

void ProfilePopup::OnAddFriend() { RunFriendAction(true); }
void ProfilePopup::OnRemoveRequest() { RunFriendAction(false); }

void ProfilePopup::RunFriendAction(bool add) {
    if (!userProfile_) return;
    const std::int32_t target = userProfile_->userId;
    // The profile popup is hidden before the confirmation is asked for, so the two are not on
    // screen together.
    Hide();
    FriendActions::ConfirmAndSend(add ? FriendAction::Add : FriendAction::Cancel, target,
                                  FrontendExtensions::GetFriendlyUsername(*userProfile_), nullptr, [](bool ok) {
                                      if (!ok) return;
                                      // The friends list is marked dirty after a successful
                                      // request because its cached entry for this player no longer
                                      // fits. The handler captures nothing and looks the API up
                                      // again, so it depends on neither this popup nor an earlier
                                      // pointer.
                                      if (auto* api = GameServices::API()) api->UserFriends().UserFriends().SetDirty(true);
                                  });
}

void ProfilePopup::OnReport() {
    if (!userProfile_) return;
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    const TemplateRef& tmpl = GameAssets::Templates.Game.ReportPlayerButtonsPopup;
    if (!scene || !tmpl || !scene->world().HasTemplate(tmpl.name())) return;
    auto& popup = scene->ShowPopup(Template<ReportPlayerButtonsPopup>(tmpl));
    // The reasons popup is placed relative to the add-friend button, or to this popup's own node
    // when there is no such button.
    Engine::Node* anchor = buttonSwitcher.object1 ? &buttonSwitcher.object1->node() : &node();
    // Without a match id from EnableReportButton, -1 is passed on.
    popup.Initialize(userProfile_->userId, reportInMatchId_.value_or(-1), anchor);
    Engine::Ref<ProfilePopup> self(this);
    // The name is copied into the handler, so the message names the player being reported even if
    // another profile is set on this popup meanwhile.
    const std::string name = FrontendExtensions::GetFriendlyUsername(*userProfile_);
    popup.OnPlayerReported.Subscribe([self, name] {
        if (!self) return;
        // The caller's callback runs first, then the success message is shown, and the popup hides
        // last. Without a scene state the message is skipped and the other two steps still happen.
        if (self->onReported_) self->onReported_();
        if (SceneState* h = AppState::scene())
            SceneStateExtensions::ShowMessage(*h, L::Misc::ReportPlayersTitle(),
                                              L::Misc::ReportSuccessfulMessageForX().WithArgs(TextUtility::EscapeRichText(name)));
        self->Hide();
    }).Release();
}

}  // namespace Velmo::Frontend
