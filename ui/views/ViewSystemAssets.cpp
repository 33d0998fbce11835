#include "ui/views/ViewSystemAssets.h"

#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "ui/views/FadeLayer.h"
#include "ui/views/LoadingView.h"
#include "ui/views/Scene.h"

namespace Velmo::Frontend::ViewSystemAssets {

namespace {

Engine::Node& Stretched(Engine::World& world, const char* name, Engine::Node* parent) {
    Engine::Node& node = world.CreateNode(name, parent);
    node.rect().StretchToParent();
    return node;
}

Engine::Node& BuildFadeLayer(Engine::World& world, Engine::Node* parent, const char* name, Engine::Color color) {
    Engine::Node& node = Stretched(world, name, parent);
    auto& image = node.AddComponent<Engine::Image>();
    image.color = color;
    image.raycastTarget = true;  // a layer behind a popup also keeps taps from what lies below
    auto& layer = node.AddComponent<FadeLayer>();
    layer.fadeImage = Engine::Ref<Engine::Image>(&image);
    return node;
}

Engine::Node& BuildLoadingView(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = Stretched(world, kLoadingView, parent);
    auto& group = root.AddComponent<Engine::CanvasGroup>();
    auto& background = root.AddComponent<Engine::Image>();
    background.color = {0.02f, 0.05f, 0.09f, 0.85f};
    auto& view = root.AddComponent<LoadingView>();
    view.canvas = Engine::Ref<Engine::CanvasGroup>(&group);

    Engine::Node& mark = world.CreateNode("LoadingMark", &root);
    mark.rect().SetSizeDelta({120, 120});
    mark.AddComponent<Engine::Image>().color = {0.95f, 0.78f, 0.25f, 1};
    view.loadingAnimationTransform = mark.Handle();

    Engine::Node& bar = world.CreateNode("ProgressBar", &root);
    bar.rect().SetAnchors({0.5f, 0.3f}, {0.5f, 0.3f});
    bar.rect().SetSizeDelta({800, 24});
    bar.AddComponent<Engine::Image>().color = {1, 1, 1, 0.2f};
    Engine::Node& fill = Stretched(world, "Fill", &bar);
    fill.AddComponent<Engine::Image>().color = {0.95f, 0.78f, 0.25f, 1};
    auto& slider = bar.AddComponent<Engine::Slider>();
    slider.fillRect = fill.Handle();
    slider.SetInteractable(false);
    bar.SetActive(false);
    view.progressSlider = Engine::Ref<Engine::Slider>(&slider);
    return root;
}

}  // namespace

void RegisterTemplates(Engine::World& world) {
    world.RegisterTemplate(kFadeLayer, [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
        return BuildFadeLayer(w, parent, kFadeLayer, {0, 0, 0, 0.7f});
    });
    world.RegisterTemplate(kSceneFadeLayer, [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
        return BuildFadeLayer(w, parent, kSceneFadeLayer, Engine::Color::Black());
    });
    world.RegisterTemplate(kLoadingView, BuildLoadingView);
}

ViewSystemConfig DefaultConfig() {
    ViewSystemConfig config;
    config.startingScene = Template<Scene>(kStartingScene);
    config.loadingView = Template<LoadingView>(kLoadingView);
    config.fadeLayerTemplate = Template<FadeLayer>(kFadeLayer);
    config.sceneFadeLayerTemplate = Template<FadeLayer>(kSceneFadeLayer);
    return config;
}

}  // namespace Velmo::Frontend::ViewSystemAssets
