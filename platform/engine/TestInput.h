#pragma once
// Test helpers: inject pointer and key input and run the frame that delivers it.
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/World.h"

namespace Engine::Testing {

// The screen point of a node's rectangle centre.
inline Vec2 ScreenCenter(const Node& node) {
    const Rect r = node.rect().rect();
    return node.rect().TransformPoint({r.center(), 0}).xy();
}

// Presses and releases at the node's centre in one frame. Returns whether the press hit the node
// or something inside it (false: something else lies on top, or nothing catches rays there).
inline bool ClickNode(World& world, const Node& node) {
    const Vec2 p = ScreenCenter(node);
    const RaycastHit hit = world.eventSystem().Raycast(p);
    world.input().PointerDown(p);
    world.input().PointerUp(p);
    world.RunFrame(1.0 / 60.0);
    return hit && hit.node->IsChildOf(node);
}

inline void ClickAt(World& world, Vec2 p) {
    world.input().PointerDown(p);
    world.input().PointerUp(p);
    world.RunFrame(1.0 / 60.0);
}

// A press at `from`, moves in `steps` frames to `to`, then a release.
inline void Drag(World& world, Vec2 from, Vec2 to, int steps = 5, double frame = 1.0 / 60.0) {
    world.input().PointerDown(from);
    world.RunFrame(frame);
    for (int i = 1; i <= steps; ++i) {
        world.input().PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        world.RunFrame(frame);
    }
    world.input().PointerUp(to);
    world.RunFrame(frame);
}

inline void PressKey(World& world, Key key, Modifiers m = {}) {
    world.input().KeyPress(key, m);
    world.RunFrame(1.0 / 60.0);
}

inline void TypeText(World& world, const std::string& utf8) {
    world.input().Text(utf8);
    world.RunFrame(1.0 / 60.0);
}

}  // namespace Engine::Testing
