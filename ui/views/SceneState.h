#pragma once
// The scene host: the root canvas, the current scene and the loading view. It changes scenes
// with a short cross-fade through black and names the chain of visible views for diagnostics.
#include <string>

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "ui/views/FadeLayer.h"
#include "ui/views/LoadingView.h"
#include "ui/views/Scene.h"
#include "ui/views/ViewSystem.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

class SceneState {
public:
    // Stores the root canvas and sets the engine's target frame rate to 60.
    explicit SceneState(Engine::Canvas& rootCanvas);
    // Seconds (unscaled) after a scene change completes until the freed heap is handed back: the
    // leaving scene's hide is over by then.
    static constexpr double kReleaseMemoryAfterSceneChange = 3;

    Engine::Ref<Engine::Canvas> canvas;
    bool isLoading = false;

    bool IsInitialized() const { return static_cast<bool>(canvas); }
    // The camera of the root canvas: in this engine the root canvas itself maps screen points.
    Engine::Canvas* canvasCamera() const { return canvas.Get(); }
    Scene* currentScene() const { return currentScene_.Get(); }
    void SetCurrentScene(Scene* scene) { currentScene_ = Engine::Ref<Scene>(scene); }

    // Makes a new scene current; the transition argument is not used. The new scene exists (and
    // may be filled) from the return on; a later one shows after the black fade has covered the old.
    template <class T>
    T& ShowScene(const Template<T>& tmpl, std::shared_ptr<ViewTransition> transition = nullptr) {
        (void)transition;
        T& scene = tmpl.Instantiate(World(), &CanvasNode());
        BeginSceneChange(scene);
        return scene;
    }

    LoadingView* ShowLoading(bool showProgressBar = false);
    void HideLoading();
    LoadingView* loadingView() const { return loadingView_.Get(); }
    bool IsSceneChangePending() const { return static_cast<bool>(pending_.fade); }

    // The short class names of the current scene and its chain of active sub-views, joined by "/".
    std::string GetCurrentViewPath() const;

private:
    struct PendingChange {
        Engine::Ref<FadeLayer> fade;
        Engine::Ref<Scene> leaving;
        Engine::Ref<Scene> entering;
    };
    Engine::World& World() const;
    Engine::Node& CanvasNode() const;
    void BeginSceneChange(Scene& scene);
    void CompleteSceneChange();

    Engine::Ref<Scene> currentScene_;
    Engine::Ref<LoadingView> loadingView_;
    PendingChange pending_;
    // Callbacks of the fade layer hold a weak reference: the host may go first in tests.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace Velmo::Frontend
