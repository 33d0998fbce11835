#include "ui/views/TransitionExtensions.h"

#include "engine/World.h"
#include "ui/views/BaseView.h"
#include "engine/TweenShortcuts.h"

namespace Velmo::Frontend {

namespace {
Engine::Vec2 RootSize(const Engine::Node& node) {
    const Engine::Node* root = &node;
    while (root->parent()) root = root->parent();
    return root->rect().sizeDelta();
}
}  // namespace

namespace TransitionExtensions {

Engine::Tween DoSlideFrom(BaseView& view, SlideDirection direction, float duration, float offsetX, float offsetY,
                          float margin) {
    return DoSlideFrom(view.node(), direction, duration, offsetX, offsetY, margin);
}

Engine::Tween DoSlideFrom(Engine::Node& rect, SlideDirection direction, float duration, float offsetX, float offsetY,
                          float margin) {
    const Engine::Vec2 size = RootSize(rect);
    Engine::Vec2 start;
    switch (direction) {
        case SlideDirection::Left: start = {-size.x - margin, 0}; break;
        case SlideDirection::Right: start = {size.x + margin, 0}; break;
        case SlideDirection::Top: start = {0, size.y + margin}; break;
        case SlideDirection::Bottom: start = {0, -size.y - margin}; break;
        default: start = rect.rect().anchoredPosition(); break;
    }
    rect.rect().SetAnchoredPosition(start);
    return Engine::Tweens::AnchorPos(rect.rect(), {offsetX, offsetY}, duration);
}

Engine::Tween DoSlideTo(BaseView& view, SlideDirection direction, float duration, float offsetX, float offsetY,
                        float margin) {
    return DoSlideTo(view.node(), direction, duration, offsetX, offsetY, margin);
}

Engine::Tween DoSlideTo(Engine::Node& rect, SlideDirection direction, float duration, float offsetX, float offsetY,
                        float margin) {
    const Engine::Vec2 size = RootSize(rect);
    Engine::Vec2 end{offsetX, offsetY};
    switch (direction) {
        case SlideDirection::Right: end += Engine::Vec2{size.x + margin, 0}; break;
        case SlideDirection::Top: end += Engine::Vec2{0, size.y + margin}; break;
        case SlideDirection::Bottom: end += Engine::Vec2{0, -size.y - margin}; break;
        default: end += Engine::Vec2{-size.x - margin, 0}; break;
    }
    return Engine::Tweens::AnchorPos(rect.rect(), end, duration);
}

Engine::Tween DoFadeTo(BaseView& view, float to, float duration) { return Engine::Tweens::Fade(view.Canvas(), to, duration); }

Engine::Tween PunchScaleY(Engine::Node& transform, float targetYScale, float duration, bool initialize) {
    if (initialize) {
        auto s = transform.rect().localScale();
        transform.rect().SetLocalScale({s.x, 0, s.z});
    }
    return Engine::Tweens::ScaleY(transform.rect(), targetYScale, duration).SetEase(Engine::Ease::OutBack);
}

Engine::Tween SlideUp(Engine::Node& rect, float slideUpAmount, float duration, Engine::Ease ease) {
    const Engine::Vec2 p = rect.rect().anchoredPosition();
    rect.rect().SetAnchoredPosition({p.x, p.y - slideUpAmount});
    return Engine::Tweens::AnchorPosY(rect.rect(), p.y, duration).SetEase(ease);
}

Engine::Tween PunchSlideIn(Engine::TextLabel& text) { return PunchSlideIn(text.node(), text.fontSize() * 2); }

Engine::Tween PunchSlideIn(Engine::Node& rect, float slideUpAmount) { return PunchSlideIn(rect, 0.3f, 0.2f, 0.5f, slideUpAmount); }

Engine::Tween PunchSlideIn(Engine::Node& rect, float scaleDuration, float scaleDelay, float slideUpDuration,
                           float slideUpAmount) {
    Engine::Sequence seq = rect.world().tweens().NewSequence();
    seq.Insert(scaleDelay, PunchScaleY(rect, 1, scaleDuration, true));
    seq.Insert(0, SlideUp(rect, slideUpAmount, slideUpDuration, Engine::Ease::OutBack));
    seq.SetTarget(rect);
    return seq;
}

}  // namespace TransitionExtensions

namespace CanvasGroupExtensions {

Engine::Sequence ReplaceWith(Engine::CanvasGroup& group, Engine::CanvasGroup& other, Engine::TweenKey id) {
    group.interactable = false;
    group.blocksRaycasts = false;
    auto& tweens = group.world().tweens();
    if (id) tweens.Kill(id);
    Engine::Ref<Engine::CanvasGroup> from(&group), to(&other);
    Engine::Sequence seq = tweens.NewSequence();
    seq.Append(Engine::Tweens::Fade(group, 0, 0.2));
    seq.AppendCallback([from, to] {
        if (from) from->node().SetActive(false);
        if (!to) return;
        to->interactable = true;
        to->blocksRaycasts = true;
        to->alpha = 0;
        to->node().SetActive(true);
    });
    seq.Append(Engine::Tweens::Fade(other, 1, 0.2));
    if (id) seq.SetId(id);
    return seq;
}

}  // namespace CanvasGroupExtensions

}  // namespace Velmo::Frontend
