#pragma once
// The glyphs of the navigation bar's tabs: white shapes on a clear square (chat bubble, shopping
// bag, two playing cards, trophy, two people), tinted by each tab's button. Drawn once from
// distance functions, anti-aliased over one pixel.
#include <memory>

#include "engine/Graphics.h"
#include "ui/views/MainMenuNavigation.h"

namespace Velmo::Frontend::TabIcons {

using Tab = IMainMenuScene::NavigationTab;

std::shared_ptr<Engine::Texture> Draw(Tab tab, int size = 96);

// Signed distance (in units of the icon's side, negative inside) of the tab's glyph at a point of
// the unit square (y down): what Draw rasterizes.
float Distance(Tab tab, float x, float y);

}  // namespace Velmo::Frontend::TabIcons
