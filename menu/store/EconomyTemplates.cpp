/*
 * Gathers the economy screens' template registrations behind one call and writes their template
 * names into a main-menu asset group.
 */
#include "menu/store/EconomyTemplates.h"

#include "menu/missions/MissionsButton.h"
#include "menu/rewards/RewardButtons.h"
#include "menu/store/StoreView.h"
#include "menu/store/WalletPanel.h"

namespace Velmo::Frontend::EconomyTemplates {

void Register(Engine::World& world) {
    StoreView::RegisterTemplates(world);
    WalletPanel::RegisterTemplates(world);
    MissionsButton::RegisterTemplates(world);
    RewardTemplates::Register(world);
}

void RegisterCurrencySprites(Media::SpriteLibrary& sprites, const std::filesystem::path& staticFolder) {
    // The registered name must equal the one in the price text's sprite tag, whatever the file is
    // called.
    if (auto coin = sprites.Load(staticFolder, "coin")) sprites.Register("Coin", coin);
    if (auto gem = sprites.Load(staticFolder, "gem")) sprites.Register("Gem", gem);
}

// The group is taken by value, so fields not set here pass through unchanged.
MainMenuAssets WithEconomyTemplates(MainMenuAssets mainMenu) {
    mainMenu.StoreView = TemplateRef(StoreView::kTemplate);
    mainMenu.MissionsPopup = TemplateRef(ActiveMissionSetPopup::kTemplate);
    mainMenu.MissionSetsPopup = TemplateRef(MissionSetsPopup::kTemplate);
    return mainMenu;
}

}  // namespace Velmo::Frontend::EconomyTemplates
