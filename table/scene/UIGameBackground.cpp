/*
 * Puts a theme's two pictures, card tilt and table height onto widgets wired up elsewhere,
 * skipping those that are unset. LoadCurrentTheme looks up the profile's theme item, ThemeOf
 * flattens it into a plain Theme, and one SetTheme overload applies that. The theme itself is not
 * stored, so showing it again means passing it again.
 */
#include "table/scene/UIGameBackground.h"

#include "api/QzCoreAPI.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "ui/widgets/LayoutFitters.h"

namespace Velmo::Frontend {

UIGameBackground::Theme UIGameBackground::ThemeOf(const ThemeGameItem& item) {
    return {item.backgroundSprite(), item.tableSprite(), item.cardTilt(), item.tableYPosition()};
}

void UIGameBackground::SetTheme(const Theme& theme, bool showMinified) {
    if (backgroundImage) backgroundImage->SetSprite(theme.backgroundSprite);
    if (tableImage) tableImage->SetSprite(theme.tableSprite);
    for (auto& handle : pileCardParents)
        if (auto* slot = handle.Get()) {
            Engine::Vec3 e = slot->rect().localEulerAngles();
            // Slots lean by half the theme's angle: a cardTilt of 30 gives x = 15 degrees, with y
            // and z unchanged.
            e.x = static_cast<float>(theme.cardTilt) * 0.5f;
            slot->rect().SetLocalEulerAngles(e);
        }
    if (aspectRatioFitter) {
        aspectRatioFitter->aspectMode = Engine::AspectRatioFitter::AspectMode::EnvelopeParent;
        // A missing or zero-height sprite yields no ratio, so the fitter keeps its previous one.
        if (theme.backgroundSprite && theme.backgroundSprite->size().y > 0)
            aspectRatioFitter->aspectRatio = theme.backgroundSprite->size().x / theme.backgroundSprite->size().y;
        aspectRatioFitter->SetDirty();
    }
    if (tableImage) {
        auto& rt = tableImage->rectTransform();
        // Percent becomes an anchor fraction, 50 giving 0.5. Both anchors share it, so the table
        // sits on one horizontal line at that height.
        const float y = theme.tableYPosition * 0.01f;
        rt.SetAnchorMin({rt.anchorMin().x, y});
        rt.SetAnchorMax({rt.anchorMax().x, y});
        rt.SetAnchoredPosition({0, 0});
        const float s = AspectCanvasScaler::DeviceSpecificScale();
        rt.SetLocalScale({s, s, 0});
        if (!showMinified) UpdateTableSize();
    }
}

void UIGameBackground::LoadCurrentTheme() {
    int themeId = 0;
    if (auto* api = GameServices::API())
        if (const auto& profile = api->Profile().UserProfile().value()) themeId = profile->themeId;
    if (auto item = GameItemCatalog::Shared().GetThemeGameItem(themeId)) SetTheme(*item, false);
}

void UIGameBackground::UpdateTableSize() {
    if (tableImage && tableImage->sprite()) tableImage->SetNativeSize();
}

}  // namespace Velmo::Frontend
