#pragma once
#include "engine/Input.h"
#include "engine/World.h"

namespace UiTest {

// A press and release at a screen point, delivered in one frame.
inline void TapAt(Engine::World& world, Engine::Vec2 p) {
    world.input().PointerDown(p);
    world.input().PointerUp(p);
    world.RunFrame(1.0 / 60.0);
}

}  // namespace UiTest
