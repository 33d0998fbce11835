#pragma once
// Test helpers: inject pointer and key input and run the frames that deliver it. The helpers that
// span frames are what a finger does: a tap is a press in one frame and a release in the next, a
// drag delivers several platform moves per frame (which the event system combines), and a press
// lands on a point of the node that is visible, not on its centre that a neighbour may cover.
#include <algorithm>
#include <optional>
#include <vector>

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

constexpr double kFrame = 1.0 / 60.0;

inline void PressAt(World& world, Vec2 p, double frame = kFrame) {
    world.input().PointerDown(p);
    world.RunFrame(frame);
}
inline void ReleaseAt(World& world, Vec2 p, double frame = kFrame) {
    world.input().PointerUp(p);
    world.RunFrame(frame);
}
// Platform moves delivered in one frame.
inline void MovesInOneFrame(World& world, const std::vector<Vec2>& points, double frame = kFrame) {
    for (Vec2 p : points) world.input().PointerMove(p);
    world.RunFrame(frame);
}

// A press in one frame and the release in the next.
inline void Tap(World& world, Vec2 p, double frame = kFrame) {
    PressAt(world, p, frame);
    ReleaseAt(world, p, frame);
}

// Two taps whose presses are `interval` seconds apart (frames of `frame` seconds in between).
inline void DoubleTap(World& world, Vec2 p, double interval, double frame = kFrame) {
    Tap(world, p, frame);
    const double wait = interval - 2 * frame;  // the first tap's two frames are part of the interval
    if (wait > 1e-9) world.AdvanceTime(wait, frame);
    Tap(world, p, frame);
}

// A press at `from`, then `frames` frames with `movesPerFrame` evenly spaced platform moves each
// toward `to`, then the release at `to` in a frame of its own.
inline void DragInFrames(World& world, Vec2 from, Vec2 to, int frames, int movesPerFrame, double frame = kFrame) {
    PressAt(world, from, frame);
    const int total = std::max(1, frames * movesPerFrame);
    int done = 0;
    for (int f = 0; f < frames; ++f) {
        std::vector<Vec2> moves;
        for (int m = 0; m < movesPerFrame; ++m) {
            ++done;
            moves.push_back(from + (to - from) * (static_cast<float>(done) / static_cast<float>(total)));
        }
        MovesInOneFrame(world, moves, frame);
    }
    ReleaseAt(world, to, frame);
}

// A screen point inside the node's rectangle where a press reaches the node (or a child of it):
// the sampled point nearest the centre that nothing else covers. None when it is covered everywhere.
inline std::optional<Vec2> VisiblePoint(World& world, const Node& node, int samples = 15) {
    const Rect r = node.rect().rect();
    std::vector<Vec2> points;
    for (int iy = 0; iy < samples; ++iy)
        for (int ix = 0; ix < samples; ++ix) {
            const Vec2 local{r.x + r.width * (static_cast<float>(ix) + 0.5f) / static_cast<float>(samples),
                             r.y + r.height * (static_cast<float>(iy) + 0.5f) / static_cast<float>(samples)};
            points.push_back(local);
        }
    const Vec2 c = r.center();
    std::stable_sort(points.begin(), points.end(), [c](Vec2 a, Vec2 b) { return (a - c).Length() < (b - c).Length(); });
    for (Vec2 local : points) {
        const Vec2 screen = node.rect().TransformPoint({local, 0}).xy();
        const RaycastHit hit = world.eventSystem().Raycast(screen);
        if (hit && hit.node->IsChildOf(node)) return screen;
    }
    return std::nullopt;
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
