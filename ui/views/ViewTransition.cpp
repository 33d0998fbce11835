#include "ui/views/ViewTransition.h"

#include "engine/World.h"
#include "ui/views/BaseView.h"
#include "ui/views/TransitionExtensions.h"
#include "engine/TweenShortcuts.h"

namespace Velmo::Frontend {

void ViewTransition::Prepare(BaseView& view) { view.world().tweens().Kill(view.TweenId()); }

Engine::Tween& ViewTransition::Own(BaseView& view, Engine::Tween& tween, const std::optional<float>& delay) {
    tween.SetId(view.TweenId());
    if (delay) tween.SetDelay(*delay);
    return tween;
}

Core::Task<void> FadeTransition::TransitionIn(BaseView& view) {
    Prepare(view);
    auto& group = view.Canvas();
    if (initializeBeforeAnimatingIn) group.alpha = 0;
    auto tween = Engine::Tweens::Fade(group, 1, duration).SetEase(ease);
    return Own(view, tween, inDelay).AwaitCompletion();
}

Core::Task<void> FadeTransition::TransitionOut(BaseView& view) {
    Prepare(view);
    auto tween = Engine::Tweens::Fade(view.Canvas(), 0, duration).SetEase(ease);
    return Own(view, tween, outDelay).AwaitCompletion();
}

Core::Task<void> PopUpTransition::TransitionIn(BaseView& view) {
    Prepare(view);
    auto& group = view.Canvas();
    if (initializeBeforeAnimatingIn) group.alpha = 0;
    Engine::Sequence seq = view.world().tweens().NewSequence();
    seq.Insert(0, Engine::Tweens::Fade(group, 1, 0.3 * duration).SetEase(ease));
    view.node().rect().SetLocalScale({0.8f, 0.8f, 0.8f});
    seq.Insert(0, Engine::Tweens::Scale(view.node().rect(), Engine::Vec3::One(), duration).SetEase(scaleEase));
    seq.SetTarget(view.node());
    Engine::Tween& tween = seq;
    return Own(view, tween, inDelay).AwaitCompletion();
}

Core::Task<void> PopUpTransition::TransitionOut(BaseView& view) {
    Prepare(view);
    Engine::Sequence seq = view.world().tweens().NewSequence();
    seq.Insert(0, Engine::Tweens::Scale(view.node().rect(), Engine::Vec3{0.8f, 0.8f, 0.8f}, duration).SetEase(scaleEase));
    seq.Insert(0, Engine::Tweens::Fade(view.Canvas(), 0, 0.4 * duration).SetEase(ease));
    seq.SetTarget(view.node());
    Engine::Tween& tween = seq;
    return Own(view, tween, outDelay).AwaitCompletion();
}

Core::Task<void> SlideTransition::TransitionIn(BaseView& view) {
    Prepare(view);
    auto tween = TransitionExtensions::DoSlideFrom(view, fromDirection, duration, slideOffset.x, slideOffset.y, kMargin)
                     .SetEase(ease);
    return Own(view, tween, inDelay).AwaitCompletion();
}

Core::Task<void> SlideTransition::TransitionOut(BaseView& view) {
    Prepare(view);
    auto tween = TransitionExtensions::DoSlideTo(view, fromDirection, duration, slideOffset.x, slideOffset.y, kMargin)
                     .SetEase(ease);
    return Own(view, tween, outDelay).AwaitCompletion();
}

Core::Task<void> CustomTransition::TransitionIn(BaseView&) {
    if (!inTweener) return Core::CompletedTask();
    return inTweener().AwaitCompletion();
}

Core::Task<void> CustomTransition::TransitionOut(BaseView&) {
    if (!outTweener) return Core::CompletedTask();
    return outTweener().AwaitCompletion();
}

std::string CustomTransition::ToString() const {
    // A missing factory formats as the empty text, as a null argument does.
    return std::string("[CustomTransition] in ") + (inTweener ? "Tweener" : "") + " out " + (outTweener ? "Tweener" : "");
}

}  // namespace Velmo::Frontend
