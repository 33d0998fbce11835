/*
 * Connects the social screens to the engine in two steps: Register gives the world the builders of
 * the templates, and Fill writes template names into the configuration through which screens are
 * referred to. Both use the names the view classes declare. OpenSeatProfile is separate and
 * chooses what a table seat's profile button shows.
 */
#include "menu/friends/SocialTemplates.h"

#include "app/state/AppState.h"
#include "app/state/GameServices.h"
#include "menu/friends/FriendsView.h"
#include "menu/lobby/FriendlyVenueView.h"
#include "menu/lobby/InvitePlayerPopup.h"
#include "menu/profile/ProfilePopup.h"
#include "menu/profile/ReportPlayer.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend::SocialTemplates {

void Register(Engine::World& world) {
    FriendsView::RegisterTemplate(world);
    ProfilePopup::RegisterTemplate(world);
    FriendlyVenueView::RegisterTemplate(world);
    FriendlyVenuePopup::RegisterTemplate(world);
    InvitePlayerPopup::RegisterTemplate(world);
}

void Fill(TemplateAssetsConfig& templates) {
    templates.MainMenu.FriendsView = TemplateRef(FriendsView::kTemplate);
    templates.Shared.ProfilePopup = TemplateRef(ProfilePopup::kTemplate);
    templates.Shared.FriendVenueView = TemplateRef(FriendlyVenueView::kTemplate);
    templates.Shared.FriendVenuePopup = TemplateRef(FriendlyVenuePopup::kTemplate);
    templates.Shared.InvitePlayerPopup = TemplateRef(InvitePlayerPopup::kTemplate);
    templates.Game.ReportPlayerButtonsPopup = TemplateRef(ReportPlayerButtonsPopup::kTemplate);
}

void OpenSeatProfile(const Game::Common::Player& player, std::function<void()> onReported) {
    auto* api = GameServices::API();
    if (player.type == Game::Common::PlayerType::Local) {
        const auto& own = api ? api->Profile().UserProfile().value() : std::nullopt;
        // The own profile comes from the cache alone; until it is loaded, the button opens
        // nothing.
        if (!own) return;
        if (ProfilePopup* popup = ProfilePopup::Open()) popup->SetProfile(*own);
        return;
    }
    // A seat without a user profile has no id to load, so no popup opens.
    if (!player.userProfile) return;
    ProfilePopup* popup = ProfilePopup::Open();
    if (!popup) return;
    // Loading runs in the background, and the report button is enabled without waiting for it.
    Core::FireAndForget(popup->LoadProfile(player.userProfile->userId()), "seat profile");
    // The seat does not know the online match's id: the report goes without one (-1).
    popup->EnableReportButton(-1, std::move(onReported));
}

}  // namespace Velmo::Frontend::SocialTemplates
