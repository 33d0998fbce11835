#pragma once
// The application state: the one scene host of the process over the root canvas, and the quit state.
#include <memory>

#include "core/Event.h"
#include "engine/Canvas.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

class AppState {
public:
    // None before Initialize.
    static SceneState* scene();
    // Creates the scene host over the root canvas (which sets the target frame rate to 60).
    static void Initialize(Engine::Canvas& rootCanvas);
    static bool isQuitting();
    // Sets isQuitting, then raises OnApplicationQuit.
    static void Quit();
    static Core::Event<>& OnApplicationQuit();
    // Forgets the scene host and the quit state (each test's world has its own canvas).
    static void Reset();
};

}  // namespace Velmo::Frontend
