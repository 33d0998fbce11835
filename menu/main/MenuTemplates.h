#pragma once
// The menu's templates: registered with the world by name and filled into the asset registry's
// main-menu and shared groups, as the shell does with its own.
#include <filesystem>

#include "app/state/GameAssets.h"
#include "engine/World.h"
#include "media/Sprites.h"

namespace Velmo::Frontend::MenuTemplates {

void Register(Engine::World& world);
// The groups with the menu's templates filled in (other entries are kept).
void Fill(TemplateAssetsConfig& templates);
// The menu's pictures from the art set's static sprites folder: currencies, season art, the other games.
void RegisterArt(Media::SpriteLibrary& sprites, const std::filesystem::path& staticFolder);

}  // namespace Velmo::Frontend::MenuTemplates
