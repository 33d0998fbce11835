#pragma once
// What the Parts call the main camera and the canvas camera. The canvas is drawn in screen space,
// so world space is the screen in pixels (origin bottom-left): a screen point and its world point
// share x and y, whatever depth is asked for (the Parts turn the pointer into a world point "at a
// depth of 1.5 × the field of view"; the depth has no effect here). A letterboxed canvas is
// positioned inside the screen by its own transform, so the conversion stays the identity.
#include "engine/Math.h"

namespace Engine {

class World;
class RectTransform;

class Camera {
public:
    explicit Camera(World& world) : world_(&world) {}

    float fieldOfView = 60;  // degrees; read by code that computes a depth, used for nothing else

    Vec3 ScreenToWorldPoint(Vec3 screen) const { return {screen.x, screen.y, 0}; }
    Vec2 WorldToScreenPoint(Vec3 world) const { return world.xy(); }
    // Screen width over height.
    float aspect() const;
    // The part of the screen the canvas occupies (the whole screen, or the letterboxed area of
    // the first letterboxed root canvas), in pixels from the bottom-left.
    Rect pixelRect() const;

private:
    World* world_;
};

// The utility functions the Parts call with a camera argument.
namespace RectTransformUtility {
inline Vec2 WorldToScreenPoint(const Camera& camera, Vec3 world) { return camera.WorldToScreenPoint(world); }
// The point of `rect`'s plane under a screen point, in its local space; false when edge-on.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera& camera, Vec2& local);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen, const Camera& camera);
}  // namespace RectTransformUtility

}  // namespace Engine
