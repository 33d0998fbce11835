#pragma once
// What the season and leaderboard templates share: keyed labels, the popup frame with its close
// button, and the pictures of the chest and the medals (the art set's, or drawn stand-ins).
#include <filesystem>
#include <memory>
#include <vector>

#include "kit/Builder.h"
#include "media/Sprites.h"
#include "menu/store/EconomyStyle.h"
#include "ui/text/Term.h"

namespace Velmo::Frontend::CompetitionStyle {

using EconomyStyle::Keyed;
// Keeps the button's caption on a text key.
void KeyedCaption(TextButton& button, const Term& term);
// A round close button at the frame's top-right corner (top-left in right-to-left languages).
Engine::Button& CloseButton(Kit::B frame);
// A dimmed full-screen root with a centred panel of `size`; returns the panel.
Kit::B PopupFrame(Kit::B root, Engine::Vec2 size);

struct Art {
    std::shared_ptr<Engine::Sprite> chestClosed, chestOpen;
    std::vector<std::shared_ptr<Engine::Sprite>> medals;  // first, second and third place
};
// Loads "chest-closed", "chest-open" and "medal-1".."medal-3" from the static sprites folder.
void RegisterArt(Media::SpriteLibrary& sprites, const std::filesystem::path& staticFolder);
// The loaded pictures, with drawn stand-ins for any that are missing.
const Art& Pictures();

}  // namespace Velmo::Frontend::CompetitionStyle
