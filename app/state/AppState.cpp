/*
 * Keeps the application state in one function-local static, built on first use, which the static
 * AppState methods share to hold the scene host and to run the quit sequence.
 */
#include "app/state/AppState.h"

#include "app/state/GameServices.h"

namespace Velmo::Frontend {

namespace {
struct State {
    std::shared_ptr<SceneState> scene;
    bool isQuitting = false;
    Core::Event<> onApplicationQuit;
};
State& Instance() {
    static State state;
    return state;
}
}  // namespace

SceneState* AppState::scene() { return Instance().scene.get(); }

void AppState::Install(std::shared_ptr<SceneState> sceneHost) { Instance().scene = std::move(sceneHost); }

bool AppState::isQuitting() { return Instance().isQuitting; }

void AppState::Quit() {
    State& s = Instance();
    // Set first, so that code run by the dispose or by a quit subscriber already reads isQuitting
    // as true.
    s.isQuitting = true;
    // The client goes first: the quit subscribers (analytics, network) must not see it connected.
    if (auto* client = GameServices::GameClient()) client->Dispose();
    s.onApplicationQuit.Raise();
}

Core::Event<>& AppState::OnApplicationQuit() { return Instance().onApplicationQuit; }

void AppState::Reset() {
    State& s = Instance();
    s.scene.reset();
    s.isQuitting = false;
}

}  // namespace Velmo::Frontend
