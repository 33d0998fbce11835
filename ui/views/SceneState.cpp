/*
 * Changes scenes and shows the loading view under one root canvas. With no scene before it, a new
 * scene shows at once; otherwise it waits at alpha 0 until a black fade layer reports that it is
 * shown, and that callback hides the old scene and shows the current one. pending_ carries the
 * change in between, and its live fade reference marks a change as under way.
 */
#include "ui/views/SceneState.h"

#include "core/Memory.h"
#include "engine/World.h"

namespace Velmo::Frontend {

ViewSystemConfig ViewSystem::Config;

SceneState::SceneState(Engine::Canvas& rootCanvas) : canvas(&rootCanvas) { rootCanvas.world().targetFrameRate = 60; }

Engine::World& SceneState::World() const { return CanvasNode().world(); }

Engine::Node& SceneState::CanvasNode() const {
    if (!canvas) throw std::logic_error("The scene host's root canvas is gone");
    return canvas->node();
}

void SceneState::BeginSceneChange(Scene& scene) {
    Engine::Ref<Scene> last = currentScene_;
    currentScene_ = Engine::Ref<Scene>(&scene);
    if (!last) {
        scene.Show();
        return;
    }
    scene.Canvas().alpha = 0;
    if (pending_.fade) {
        // A change is still fading to black: its scene was never shown. Drop it and let the
        // running fade show the newest scene, so nothing is leaked or shown twice.
        if (Scene* abandoned = pending_.entering.Get(); abandoned && abandoned != &scene) abandoned->node().Destroy();
        // With A on screen and B waiting, a call for C destroys B and leaves A as the scene to
        // hide; C appears when the fade already running completes.
        pending_.entering = currentScene_;
        return;
    }
    FadeLayer& fade = ViewSystem::Config.sceneFadeLayerTemplate.Instantiate(World(), &CanvasNode());
    fade.targetColor = Engine::Color::Black();
    std::weak_ptr<int> alive = lifetime_;
    fade.onShown = [this, alive] {
        if (alive.lock()) CompleteSceneChange();
    };
    pending_ = {Engine::Ref<FadeLayer>(&fade), last, currentScene_};
}

void SceneState::CompleteSceneChange() {
    // pending_ is emptied before the hide and show calls, so a scene change begun inside them
    // starts its own fade instead of joining the finished one.
    PendingChange change = std::move(pending_);
    pending_ = {};
    if (change.fade) change.fade->HideThenDestroy();
    if (Scene* leaving = change.leaving.Get()) leaving->Hide();
    // Read from currentScene_ rather than change.entering, so a SetCurrentScene made during the
    // fade decides what is shown.
    if (Scene* entering = currentScene_.Get()) {
        entering->Canvas().alpha = 1;
        entering->Show();
    }
    // Once the leaving scene's hide has run and it is gone, what it held goes back to the system.
    World().loop().Schedule(kReleaseMemoryAfterSceneChange, &Core::ReleaseFreeMemory, Core::TimeKind::Unscaled);
}

LoadingView* SceneState::ShowLoading(bool showProgressBar) {
    if (!isLoading) {
        // Set before the show, because a HideLoading from inside it finds loadingView_ still empty
        // and can only clear this flag.
        isLoading = true;
        LoadingView* view = nullptr;
        if (Scene* scene = currentScene_.Get()) {
            view = &scene->ShowSubView(ViewSystem::Config.loadingView, scene->node().parent());
        } else {
            view = &ViewSystem::Config.loadingView.Instantiate(World(), &CanvasNode());
            view->Show();
        }
        loadingView_ = Engine::Ref<LoadingView>(view);
        if (!isLoading) view->Hide(true);  // a HideLoading from inside the show
    }
    LoadingView* view = loadingView_.Get();
    if (showProgressBar && view) view->ShowProgress();
    return view;
}

void SceneState::HideLoading() {
    isLoading = false;
    if (LoadingView* view = loadingView_.Get()) view->Hide(true);
    loadingView_ = {};
}

std::string SceneState::GetCurrentViewPath() const {
    Scene* scene = currentScene_.Get();
    if (!scene) throw std::logic_error("GetCurrentViewPath needs a current scene");
    std::string path = scene->ClassName();
    BaseView* last = scene;
    // The bound ends the walk even if sub-views form a longer cycle.
    for (int depth = 0; depth < 64; ++depth) {
        BaseView* next = last->GetActiveSubView();
        if (!next || next == last) break;
        path += "/" + next->ClassName();
        last = next;
    }
    return path;
}

}  // namespace Velmo::Frontend
