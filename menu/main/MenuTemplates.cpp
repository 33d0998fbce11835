/*
 * Gathers the templates of the menu's screens and popups for the application. Register makes them
 * known to the world, and Fill writes references to them into the asset groups, using the same
 * kTemplate constants for the views named directly here. The store, social, season, settings and
 * support areas bring their own templates, and both functions pass the work on to them. Register
 * also supplies the avatar list for the matchmaking carousels, unless one is already set.
 */
#include "menu/main/MenuTemplates.h"

#include "app/state/GameItemCatalog.h"
#include "menu/inbox/InboxMessagePopup.h"
#include "menu/main/MenuStyle.h"
#include "ui/widgets/Avatars.h"
#include "ui/widgets/GeneratedArt.h"
#include "menu/inbox/InboxPopup.h"
#include "menu/main/MainMenuScene.h"
#include "menu/play/MatchmakingPopup.h"
#include "menu/play/PlayView.h"
#include "menu/play/SingleplayerView.h"
#include "menu/play/VenueView.h"
#include "menu/settings/SettingsTemplates.h"
#include "menu/support/SupportTemplates.h"
#include "menu/store/EconomyTemplates.h"
#include "menu/friends/SocialTemplates.h"
#include "menu/season/CompetitionStyle.h"
#include "menu/season/SeasonView.h"

namespace Velmo::Frontend::MenuTemplates {

void Register(Engine::World& world) {
    // The matchmaking carousels turn through the catalogue's avatars (drawn faces before it loads).
    if (!RotatingAvatar::CatalogAvatars())
        RotatingAvatar::CatalogAvatars() = [] {
            // The list is built when the function is called, not when it is registered, so it
            // reflects what the catalogue holds at that moment.
            std::vector<AvatarRefPtr> avatars;
            for (const auto& item : GameItemCatalog::Shared().GetAvatarGameItems())
                if (item && item->avatarReference().faceSprite) avatars.push_back(MenuStyle::AvatarOf(item->id()));
            // A few faces turn round again; drawn faces only stand in when the catalogue has none.
            const std::size_t faces = avatars.size();
            // The number of real faces is taken before the loop, so the index wraps over those
            // alone: four faces give 0, 1, 2, 3, 0, 1. Testing faces > 0 first also keeps the
            // remainder from dividing by zero. A catalogue with more than six faces keeps them
            // all.
            for (std::size_t i = 0; faces > 0 && avatars.size() < 6; ++i) avatars.push_back(avatars[i % faces]);
            // Reached with fewer than six entries only when there were no faces, so drawn and
            // catalogue avatars are never mixed in one list.
            for (int i = 0; avatars.size() < 6; ++i) avatars.push_back(GeneratedArt::Avatar(i));
            return avatars;
        };
    MainMenuScene::RegisterTemplate(world);
    PlayView::RegisterTemplate(world);
    VenueScoreView::RegisterTemplate(world);
    MenuSingleplayerView::RegisterTemplate(world);
    MatchmakingPopup::RegisterTemplate(world);
    InboxPopup::RegisterTemplate(world);
    SupportTemplates::Register(world);
    SettingsTemplates::Register(world);
    EconomyTemplates::Register(world);
    SocialTemplates::Register(world);
    SeasonTemplates::Register(world);
}

void Fill(TemplateAssetsConfig& templates) {
    templates.MainMenu.Scene = TemplateRef(MainMenuScene::kTemplate);
    templates.MainMenu.PlayView = TemplateRef(PlayView::kTemplate);
    templates.MainMenu.VenueView = TemplateRef(VenueScoreView::kTemplate);
    templates.MainMenu.SingleplayerView = TemplateRef(MenuSingleplayerView::kTemplate);
    templates.MainMenu.InboxPopup = TemplateRef(InboxPopup::kTemplate);
    templates.Shared.MatchmakingPopup = TemplateRef(MatchmakingPopup::kTemplate);
    SupportTemplates::Fill(templates);
    SettingsTemplates::Fill(templates);
    // The group as filled so far goes in and the result replaces it, so the entries set above have
    // to come through this call. The season call below works on the result in the same way.
    templates.MainMenu = EconomyTemplates::WithEconomyTemplates(templates.MainMenu);
    SocialTemplates::Fill(templates);
    templates.MainMenu = SeasonTemplates::WithSeasonTemplates(templates.MainMenu);
}

void RegisterArt(Media::SpriteLibrary& sprites, const std::filesystem::path& staticFolder) {
    EconomyTemplates::RegisterCurrencySprites(sprites, staticFolder);
    CompetitionStyle::RegisterArt(sprites, staticFolder);
    SettingsTemplates::RegisterArt(sprites, staticFolder);
}

}  // namespace Velmo::Frontend::MenuTemplates
