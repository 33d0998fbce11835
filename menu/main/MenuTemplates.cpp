#include "menu/main/MenuTemplates.h"

#include "menu/inbox/InboxMessagePopup.h"
#include "menu/inbox/InboxPopup.h"
#include "menu/main/MainMenuScene.h"
#include "menu/play/MatchmakingPopup.h"
#include "menu/play/PlayView.h"
#include "menu/play/SingleplayerView.h"
#include "menu/play/VenueView.h"
#include "menu/settings/SettingsTemplates.h"
#include "menu/support/SupportTemplates.h"

namespace Velmo::Frontend::MenuTemplates {

void Register(Engine::World& world) {
    MainMenuScene::RegisterTemplate(world);
    PlayView::RegisterTemplate(world);
    VenueScoreView::RegisterTemplate(world);
    MenuSingleplayerView::RegisterTemplate(world);
    MatchmakingPopup::RegisterTemplate(world);
    InboxPopup::RegisterTemplate(world);
    SupportTemplates::Register(world);
    SettingsTemplates::Register(world);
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
}

}  // namespace Velmo::Frontend::MenuTemplates
