#pragma once
// Slide, fade and punch tweens used by the transitions and by screens, and the panel swap of
// two canvas groups.
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

class BaseView;

namespace TransitionExtensions {

// Places the rectangle off screen on `direction`'s side at once (ignoring the offset) and returns a
// tween of its anchored position to (offsetX, offsetY). W and H are the size delta of the root
// of the rectangle's hierarchy (the root canvas).
Engine::Tween DoSlideFrom(BaseView& view, SlideDirection direction, float duration, float offsetX, float offsetY, float margin);
Engine::Tween DoSlideFrom(Engine::Node& rect, SlideDirection direction, float duration, float offsetX, float offsetY, float margin);
// A tween from where the rectangle is to off screen on `direction`'s side plus the offset; a
// value outside the four named ones leaves to the left.
Engine::Tween DoSlideTo(BaseView& view, SlideDirection direction, float duration, float offsetX, float offsetY, float margin);
Engine::Tween DoSlideTo(Engine::Node& rect, SlideDirection direction, float duration, float offsetX, float offsetY, float margin);
// The view's canvas-group alpha to `to` (no id, default ease).
Engine::Tween DoFadeTo(BaseView& view, float to, float duration);
Engine::Tween PunchScaleY(Engine::Node& transform, float targetYScale, float duration, bool initialize);
Engine::Tween SlideUp(Engine::Node& rect, float slideUpAmount, float duration, Engine::Ease ease);
Engine::Tween PunchSlideIn(Engine::TextLabel& text);
Engine::Tween PunchSlideIn(Engine::Node& rect, float slideUpAmount);
Engine::Tween PunchSlideIn(Engine::Node& rect, float scaleDuration, float scaleDelay, float slideUpDuration, float slideUpAmount);

}  // namespace TransitionExtensions

namespace CanvasGroupExtensions {
// Fades `group` out and `other` in, 0.2 s each; with an id, earlier swaps of that id are killed.
Engine::Sequence ReplaceWith(Engine::CanvasGroup& group, Engine::CanvasGroup& other, Engine::TweenKey id = nullptr);
}  // namespace CanvasGroupExtensions

}  // namespace Velmo::Frontend
