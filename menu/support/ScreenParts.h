#pragma once
// The parts the support and settings screens are built from with the kit's builders, in the menus'
// colours (MenuStyle): the menu background, rounded panels and rows, pill buttons, labels bound to a text key, and the marks that
// mirror a part for right-to-left languages.
#include <string>

#include "app/shell/ShellStyle.h"
#include "engine/Graphics.h"
#include "kit/Builder.h"
#include "menu/main/MenuStyle.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/views/TextControls.h"

namespace Velmo::Frontend::ScreenParts {

using MenuStyle::kBorder;
using MenuStyle::kCell;
using MenuStyle::kGold;
using MenuStyle::kMuted;
using MenuStyle::kPanel;
using MenuStyle::kText;
inline constexpr Engine::Color kOnGold{0x1C / 255.0f, 0x1C / 255.0f, 0x1C / 255.0f, 1};

// The night-blue gradient behind a full page.
Engine::Image& Background(Kit::B on);
// A rounded plate (radius 24 panel, 16 cell) with the lighter border.
Engine::Image& Plate(Kit::B on, Engine::Vec2 size, Engine::Color fill, float radius);
// A pill button of `size` under `parent`, placed by the caller; `primary` is gold.
TextButton& Pill(Kit::B parent, const std::string& name, Engine::Vec2 size, bool primary, float captionSize = 32);
// A label whose text follows the key and the language.
using ShellStyle::KeyLabel;
// Binds an existing label to a key.
void BindKey(Engine::TextLabel& label, const std::string& group, const std::string& term);
// The node's horizontal placement mirrors in right-to-left languages.
LocalizedLayout& Mirror(Kit::B on);
// The same for a node with a label, whose start alignment follows too.
LocalizedTextLayout& MirrorText(Kit::B on);
// A grid whose cells start at the reading side: its start corner swaps for right-to-left languages.
class MirroredGrid : public LocalizedLayout {
public:
    Engine::Ref<Engine::GridLayoutGroup> grid;

protected:
    void FlipLayout() override;
};
MirroredGrid& MirrorGrid(Kit::B on, Engine::GridLayoutGroup& grid);

// A round button with a drawn glyph (back arrow, plus, cross) on it.
Engine::Button& IconButton(Kit::B parent, const std::string& name, float size, const std::string& glyph, Engine::Color fill,
                           Engine::Color glyphColor);

}  // namespace Velmo::Frontend::ScreenParts
