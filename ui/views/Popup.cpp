/*
 * Gives a popup its fade layer and takes the layer away again when the popup hides. OnCreate
 * places the layer just behind the popup and, for the tap styles, routes its click to
 * HideIfVisible. With style None no layer exists, and the hide path skips it.
 */
#include "ui/views/Popup.h"

#include "engine/Canvas.h"
#include "ui/views/FadeLayer.h"
#include "ui/views/ViewSystem.h"

namespace Velmo::Frontend {

void Popup::OnCreate() {
    View::OnCreate();
    if (fadeStyle == PopupFadeStyle::None) return;
    Engine::Node* parent = node().parent();
    FadeLayer& layer = ViewSystem::Config.fadeLayerTemplate.Instantiate(world(), parent);
    fadeLayer = Engine::Ref<FadeLayer>(&layer);
    if (auto* own = GetComponent<Engine::Canvas>(); own && own->overrideSorting) {
        Engine::Canvas* layerCanvas = layer.GetComponent<Engine::Canvas>();
        if (!layerCanvas) layerCanvas = &layer.node().AddComponent<Engine::Canvas>();
        // A popup that sorts by its own canvas ignores sibling order, so the layer needs a canvas
        // one step lower: 10 for the popup gives 9 for the layer.
        layerCanvas->overrideSorting = true;
        layerCanvas->sortingOrder = own->sortingOrder - 1;
    }
    // Invisible, but the layer still has to exist to receive the tap.
    if (fadeStyle == PopupFadeStyle::HideOnInteract) layer.SetAlpha(0);
    layer.node().SetSiblingIndex(node().GetSiblingIndex());
    if (fadeStyle == PopupFadeStyle::FadeBackgroundAndHideOnInteract || fadeStyle == PopupFadeStyle::HideOnInteract) {
        Engine::Ref<Popup> self(this);
        layer.SetInteractAction([self] {
            if (self) self->HideIfVisible();
        });
    }
}

void Popup::HideIfVisible() {
    // Taps during the show or hide transition have no effect.
    if (state == ViewState::Visible) Hide(true);
}

void Popup::ViewWillHide() {
    View::ViewWillHide();
    if (fadeLayer) fadeLayer->HideThenDestroy();
}

}  // namespace Velmo::Frontend
