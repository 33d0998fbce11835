/*
 * Keeps the scene host, the quit flag and the quit event in one function-local static, built on
 * first use and shared by the accessors.
 */
#include "app/shell/AppState.h"

namespace Velmo::Frontend {

namespace {
struct State {
    std::unique_ptr<SceneState> scene;
    bool isQuitting = false;
    Core::Event<> onApplicationQuit;
};
State& Instance() {
    static State state;
    return state;
}
}  // namespace

SceneState* AppState::scene() { return Instance().scene.get(); }

void AppState::Initialize(Engine::Canvas& rootCanvas) { Instance().scene = std::make_unique<SceneState>(rootCanvas); }

bool AppState::isQuitting() { return Instance().isQuitting; }

void AppState::Quit() {
    State& s = Instance();
    // Set before the event is raised, so a handler that asks isQuitting() already gets true.
    s.isQuitting = true;
    s.onApplicationQuit.Raise();
}

Core::Event<>& AppState::OnApplicationQuit() { return Instance().onApplicationQuit; }

void AppState::Reset() {
    State& s = Instance();
    s.scene.reset();
    // The quit event is left alone, so its subscriptions outlive a reset.
    s.isQuitting = false;
}

}  // namespace Velmo::Frontend
