/*
 * Grows the loading mark in and drives an optional progress bar. SetProgress shows the bar on
 * first use and then tweens its value. The value tween has the bar as its id, apart from the
 * view's other tweens, so a new report replaces only the previous value tween.
 */
#include "ui/views/LoadingView.h"

#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "ui/views/ViewHelpers.h"

namespace Velmo::Frontend {

void LoadingView::OnStart() {
    View::OnStart();
    if (Engine::Node* mark = loadingAnimationTransform.Get()) {
        mark->rect().SetLocalScale(Engine::Vec3::Zero());
        Engine::Tweens::Scale(mark->rect(), Engine::Vec3::One(), 0.3).SetId(TweenId());
    }
}

void LoadingView::ShowProgress() {
    if (isProgressShown) return;
    if (Engine::Slider* bar = progressSlider.Get()) {
        Engine::CanvasGroup& group = EnsureCanvasGroup(bar->node());
        group.alpha = 0;
        Engine::Tweens::Fade(group, 1, 0.2).SetId(TweenId());
        bar->node().SetActive(true);
        bar->SetValue(0);
    }
    // Set even without a bar, so later reports do not try to show it again.
    isProgressShown = true;
}

void LoadingView::SetProgress(float progressPercentage) {
    if (!isProgressShown) ShowProgress();
    Engine::Slider* bar = progressSlider.Get();
    if (!bar) return;
    // Two value tweens would pull the bar to different targets. The new one starts from wherever
    // the bar stands, so reports of 0.3 and then 0.6 move on without a jump.
    world().tweens().Kill(bar);
    Engine::Tweens::Value(*bar, progressPercentage, 0.2).SetId(bar);
}

void LoadingView::OnTeardown() {
    View::OnTeardown();
    if (isProgressShown)
        if (Engine::Slider* bar = progressSlider.Get()) world().tweens().Kill(bar);
}

}  // namespace Velmo::Frontend
