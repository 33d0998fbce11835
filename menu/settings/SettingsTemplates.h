#pragma once
// The templates of the settings popups, the rating popup and the more-games page, registered with
// a world by name and named in the asset registry.
#include <filesystem>

#include "app/state/GameAssets.h"
#include "engine/World.h"
#include "media/Sprites.h"

namespace Velmo::Frontend::SettingsTemplates {

constexpr const char* kSettingsPopup = "SettingsPopup";
constexpr const char* kAudioSettingsPopup = "AudioSettingsPopup";
constexpr const char* kRatingPopup = "RatingPopup";
constexpr const char* kMoreGamesView = "MoreGamesView";

void Register(Engine::World& world);
// Names the four templates in the asset groups (other entries are kept).
void Fill(TemplateAssetsConfig& templates);
// Loads the "More games" emblems ("more-games-<game>") from the static sprites folder; a game
// without one keeps a drawn tile with its initial.
void RegisterArt(Media::SpriteLibrary& sprites, const std::filesystem::path& staticFolder);

}  // namespace Velmo::Frontend::SettingsTemplates
