#pragma once
// The table's backdrop: the background and table pictures of a table theme, the pile's card slots
// tilted to the theme's angle and the table placed at the theme's height. The store previews themes
// with it too.
#include <memory>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "engine/Node.h"

namespace Velmo::Frontend {

class ThemeGameItem;

class UIGameBackground : public Engine::Component {
public:
    Engine::Ref<Engine::Image> backgroundImage;
    Engine::Ref<Engine::Image> tableImage;
    Engine::Ref<Engine::AspectRatioFitter> aspectRatioFitter;
    std::vector<Engine::NodeHandle> pileCardParents;

    // What a theme supplies (the theme item's values).
    struct Theme {
        std::shared_ptr<Engine::Sprite> backgroundSprite, tableSprite;
        int cardTilt = 0;            // degrees
        float tableYPosition = 50;   // percent of the parent's height
    };
    static Theme ThemeOf(const ThemeGameItem& item);

    void SetTheme(const ThemeGameItem& themeItem, bool showMinified) { SetTheme(ThemeOf(themeItem), showMinified); }
    void SetTheme(const Theme& theme, bool showMinified);
    // The theme of the user profile's themeId (the first theme for an unknown id), not minified.
    void LoadCurrentTheme();
    void UpdateTableSize();

    std::unique_ptr<Engine::Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace Velmo::Frontend
