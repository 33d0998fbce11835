/*
 * Gives a disabled button its own press and release, while an enabled one passes both to ButtonEx.
 * Pressing plays the click and shrinks the button; releasing restores the scale recorded in
 * OnStart and opens the info bubble if a term is set and none is shown.
 */
#include "ui/views/ButtonExWithDisabledInteraction.h"

#include "app/state/GameAssets.h"
#include "core/Log.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "ui/text/LanguageExtensions.h"

namespace Velmo::Frontend {

void ButtonExWithDisabledInteraction::OnStart() {
    ButtonEx::OnStart();
    originalScale_ = node().rect().localScale().x;
}

void ButtonExWithDisabledInteraction::OnPointerDown(Engine::PointerEventData& e) {
    if (IsInteractable()) {
        ButtonEx::OnPointerDown(e);
        return;
    }
    if (!showInfoPanelWhenDisabled) return;
    PlayClickSound();
    // Press and release share one tween key, so a quick release stops the shrinking before it
    // starts growing back.
    world().tweens().Kill(PressTweenId());
    // An animateScale of 0.9 is used as it is; the default of 1 gives 0.96, so a disabled press
    // still shows.
    const float to = animateScale < 1 ? animateScale : 0.96f;
    Engine::Tweens::Scale(node().rect(), Engine::Vec3{to, to, to}, colors.fadeDuration).SetId(PressTweenId());
}

void ButtonExWithDisabledInteraction::OnPointerUp(Engine::PointerEventData& e) {
    if (IsInteractable()) {
        ButtonEx::OnPointerUp(e);
        return;
    }
    if (!showInfoPanelWhenDisabled) return;
    world().tweens().Kill(PressTweenId());
    const float s = originalScale_;
    Engine::Tweens::Scale(node().rect(), Engine::Vec3{s, s, s}, colors.fadeDuration).SetId(PressTweenId());
    if (disabledTranslationTerm && !isInfoPanelShown) ShowInfoPanel();
}

// Dereferences disabledTranslationTerm unchecked, so callers must test it first, as OnPointerUp
// does.
void ButtonExWithDisabledInteraction::ShowInfoPanel() {
    const auto& tmpl = GameAssets::Templates.Shared.InfoPanel;
    if (!tmpl) {
        Core::Log::Warning("ButtonExWithDisabledInteraction: no info panel template is registered");
        return;
    }
    InfoPanel& panel = tmpl.Instantiate(world(), &node());
    panel.ShowAtTransform(node(), infoPanelPosition, true);
    if (Engine::TextLabel* label = panel.label.Get()) LanguageExtensions::SetTranslationTerm(*label, *disabledTranslationTerm);
    isInfoPanelShown = true;
    Engine::Ref<ButtonExWithDisabledInteraction> self(this);
    panel.OnWillHide.SubscribeForever([self] {
        // The flag drops when hiding begins, so a release during the bubble's exit can already
        // open another.
        if (self) self->isInfoPanelShown = false;
    });
}

void ButtonExWithDisabledInteraction::OnTeardown() {
    world().tweens().Kill(PressTweenId());
    ButtonEx::OnTeardown();
}

}  // namespace Velmo::Frontend
