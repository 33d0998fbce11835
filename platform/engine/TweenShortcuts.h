/*
 * Declares one function per animated property, so screen code starts a tween with a single call
 * and gets the Tween back by value. Most take the object, an end value and a duration; the shakes
 * and punches take an amplitude instead of an end value. Several tweens can run on one object
 * under the same key, so a kill by that key does not choose between, say, a move and a scale.
 */
#pragma once
// Tweens of the properties screens animate. Each targets the node it animates (destroying the
// node kills the tween) with the animated object as the target key, so Kill(&object) stops it.
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/ScrollRect.h"
#include "engine/Selectable.h"
#include "engine/Tween.h"

namespace Engine::Tweens {

Tween AnchorPos(RectTransform& rt, Vec2 to, double duration);
Tween AnchorPosX(RectTransform& rt, float to, double duration);
Tween AnchorPosY(RectTransform& rt, float to, double duration);
Tween AnchorMaxY(RectTransform& rt, float to, double duration);
Tween SizeDelta(RectTransform& rt, Vec2 to, double duration);
// The end value is in world space here, while LocalMove and LocalMoveX take one in the parent's
// space.
Tween Move(RectTransform& rt, Vec3 worldTo, double duration);
Tween LocalMove(RectTransform& rt, Vec3 to, double duration);
Tween LocalMoveX(RectTransform& rt, float to, double duration);
Tween Scale(RectTransform& rt, Vec3 to, double duration);
Tween Scale(RectTransform& rt, float to, double duration);
Tween ScaleY(RectTransform& rt, float to, double duration);
Tween LocalRotate(RectTransform& rt, Vec3 eulerTo, double duration, RotateMode mode = RotateMode::Fast);
Tween Rotate(RectTransform& rt, Vec3 worldEulerTo, double duration, RotateMode mode = RotateMode::Fast);
// Shakes and punches about the value the tween starts from; they end where they began.
Tween ShakeAnchorPos(RectTransform& rt, double duration, Vec2 strength, int vibrato = 10, float randomness = 90,
                     bool snapping = false, bool fadeOut = true);
// The shakes take the duration before the strength; the punches take the vector first and the
// duration second.
Tween ShakeLocalPosition(RectTransform& rt, double duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                         bool snapping = false, bool fadeOut = true);
Tween ShakeScale(RectTransform& rt, double duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
Tween ShakeRotation(RectTransform& rt, double duration, Vec3 strengthDegrees, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween PunchAnchorPos(RectTransform& rt, Vec2 punch, double duration, int vibrato = 10, float elasticity = 1,
                     bool snapping = false);
Tween PunchScale(RectTransform& rt, Vec3 punch, double duration, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(RectTransform& rt, Vec3 punchDegrees, double duration, int vibrato = 10, float elasticity = 1);
// The type is written Engine::Color because the function's own name hides it for unqualified
// lookup in this namespace.
Tween Color(Graphic& g, Engine::Color to, double duration);
Tween Fade(Graphic& g, float to, double duration);
// CanvasGroup has its own overload, so the argument's static type selects which Fade runs.
Tween Fade(CanvasGroup& g, float to, double duration);
Tween FillAmount(Image& img, float to, double duration);
Tween Value(Slider& s, float to, double duration);
Tween NormalizedPos(ScrollRect& s, Vec2 to, double duration);
Tween HorizontalNormalizedPos(ScrollRect& s, float to, double duration);
Tween VerticalNormalizedPos(ScrollRect& s, float to, double duration);

}  // namespace Engine::Tweens
