#pragma once
// The menu's glyphs: white shapes on a clear square, tinted where they are shown. The navigation
// bar's tabs (chat bubble, shopping bag, two playing cards, trophy, two people) and the missions
// button's checklist. Drawn once from distance functions, anti-aliased over one pixel.
#include <memory>

#include "engine/Graphics.h"
#include "ui/views/MainMenuNavigation.h"

namespace Velmo::Frontend::MenuGlyphs {

using Tab = IMainMenuScene::NavigationTab;

std::shared_ptr<Engine::Texture> Draw(Tab tab, int size = 96);

// A checklist: a sheet with three ticked lines.
std::shared_ptr<Engine::Texture> DrawChecklist(int size = 96);

}  // namespace Velmo::Frontend::MenuGlyphs
