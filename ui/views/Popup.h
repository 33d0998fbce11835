#pragma once
// A view shown above the others, with a fade layer directly below it that darkens what lies
// behind and, for some styles, hides the popup when tapped.
#include <cstdint>

#include "ui/views/View.h"

namespace Velmo::Frontend {

class FadeLayer;

enum class PopupFadeStyle : std::int32_t { None = 0, FadeBackground = 1, FadeBackgroundAndHideOnInteract = 2, HideOnInteract = 3 };

class Popup : public View {
public:
    PopupFadeStyle fadeStyle = PopupFadeStyle::FadeBackground;
    Engine::Ref<FadeLayer> fadeLayer;

    // Hide(true) when the popup is Visible; otherwise nothing.
    void HideIfVisible();

protected:
    // Creates the fade layer; popup subclasses with their own creation hook call this first.
    void OnCreate() override;
    void ViewWillHide() override;
};

}  // namespace Velmo::Frontend
