#pragma once
// The application state: the one scene host of the process over the root canvas, and the quit state.
// The scene host is a view-framework object; this library only holds it, so that the framework can
// read the application state without a library cycle.
#include <memory>

#include "core/Event.h"
#include "engine/Canvas.h"

namespace Velmo::Frontend {

class SceneState;

class AppState {
public:
    // None before Initialize.
    static SceneState* scene();
    // Creates the scene host over the root canvas (which sets the target frame rate to 60). The
    // caller sees the scene host's definition, so the host is made where the framework is linked.
    template <class Host = SceneState>
    static void Initialize(Engine::Canvas& rootCanvas) {
        Install(std::make_shared<Host>(rootCanvas));
    }
    static void Install(std::shared_ptr<SceneState> sceneHost);
    static bool isQuitting();
    // Sets isQuitting, disposes the match-server client when there is one, then raises
    // OnApplicationQuit.
    static void Quit();
    static Core::Event<>& OnApplicationQuit();
    // Forgets the scene host and the quit state (each test's world has its own canvas).
    static void Reset();
};

}  // namespace Velmo::Frontend
