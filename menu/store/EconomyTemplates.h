#pragma once
// Registration of the economy screens' templates (store, wallet panel, missions, reward buttons) and
// their names in the asset registry's main-menu group.
#include "app/state/GameAssets.h"
#include <filesystem>

#include "engine/World.h"
#include "media/Sprites.h"

namespace Velmo::Frontend::EconomyTemplates {

void Register(Engine::World& world);
// The coin and gem pictures of prices ("<sprite name=Coin>", "<sprite name=Gem>") from the static
// sprites folder; a missing file leaves that tag without a picture.
void RegisterCurrencySprites(Media::SpriteLibrary& sprites, const std::filesystem::path& staticFolder);
// The main-menu group with the store and mission popup templates named.
MainMenuAssets WithEconomyTemplates(MainMenuAssets mainMenu);

}  // namespace Velmo::Frontend::EconomyTemplates
