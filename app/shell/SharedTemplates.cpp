/*
 * Assembles three widget trees in code and ties each one to a template name. A builder creates the
 * root under the given parent, adds the view component and stores references to the parts that
 * component drives. The names link the two public functions: Register binds them to builders in
 * one world, while WithSharedTemplates only hands out typed references by name, so that world
 * needs Register before such a reference can be used in it.
 */
#include "app/shell/SharedTemplates.h"

#include "app/shell/ShellStyle.h"
#include "app/state/InfoPanel.h"
#include "kit/Builder.h"
#include "media/Sprites.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/views/LoadingView.h"
#include "engine/Graphics.h"
#include "ui/views/DevelopmentAids.h"

namespace Velmo::Frontend::SharedTemplates {

namespace {

Engine::Node& BuildInfoPanel(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = world.CreateNode(kInfoPanel, parent);
    root.rect().SetSizeDelta({420, 110});
    auto& group = root.AddComponent<Engine::CanvasGroup>();
    group.blocksRaycasts = false;
    auto& panel = root.AddComponent<InfoPanel>();
    panel.canvasGroup = Engine::Ref<Engine::CanvasGroup>(&group);
    for (const char* name : {"Panel", "PanelWithShadow"}) {
        Engine::Node& bg = world.CreateNode(name, &root);
        bg.rect().StretchToParent();
        auto& image = bg.AddComponent<Engine::Image>();
        image.color = {0.1f, 0.12f, 0.16f, 0.95f};
        // Index 5 tells the two names apart: it is 'W' in "PanelWithShadow" and the terminating
        // zero of the five-letter "Panel". Renaming either background means changing this test
        // too.
        if (name[5] == 'W') panel.panelImageSwitcher.object2 = Engine::Ref<Engine::Image>(&image);
        else panel.panelImageSwitcher.object1 = Engine::Ref<Engine::Image>(&image);
    }
    Engine::Node& text = world.CreateNode("Label", &root);
    text.rect().StretchToParent();
    auto& label = text.AddComponent<Engine::TextLabel>();
    label.SetFontSize(30);
    label.horizontalAlignment = Engine::HorizontalAlignment::Center;
    label.verticalAlignment = Engine::VerticalAlignment::Middle;
    label.SetMargins(16, 8, 16, 8);
    panel.label = Engine::Ref<Engine::TextLabel>(&label);
    return root;
}

Engine::Node& BuildStagingIndicator(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = world.CreateNode(kStagingIndicator, parent);
    // Anchors and pivot all sit at the top left, so the position below is the gap between corners:
    // 16 units in from the left edge and 16 down from the top.
    root.rect().SetAnchors({0, 1}, {0, 1});
    root.rect().SetPivot({0, 1});
    root.rect().SetAnchoredPosition({16, -16});
    root.rect().SetSizeDelta({240, 48});
    auto& bg = root.AddComponent<Engine::Image>();
    bg.color = {0.85f, 0.2f, 0.2f, 0.85f};
    bg.raycastTarget = false;
    auto& badge = root.AddComponent<StagingIndicator>();
    Engine::Node& text = world.CreateNode("EnvLabel", &root);
    text.rect().StretchToParent();
    auto& label = text.AddComponent<Engine::TextLabel>();
    label.SetFontSize(28);
    label.raycastTarget = false;
    label.horizontalAlignment = Engine::HorizontalAlignment::Center;
    label.verticalAlignment = Engine::VerticalAlignment::Middle;
    badge.envLabel = Engine::Ref<Engine::TextLabel>(&label);
    return root;
}

// The screen dims, the waiting mark turns in the middle and the bar, when asked for, fills from
// the reading side underneath.
Engine::Node& BuildLoadingView(Engine::World& world, Engine::Node* parent) {
    using namespace ShellStyle;
    Kit::B root = Kit::At(world, kLoadingView, parent).Stretch();
    auto& group = root.Add<Engine::CanvasGroup>();
    Kit::Image(root, {.color = {0.02f, 0.04f, 0.08f, 0.82f}});
    auto& view = root.Add<LoadingView>();
    view.canvas = Engine::Ref<Engine::CanvasGroup>(&group);
    // The view gets the mark's root, not the arc, so what it does to the root does not disturb the
    // arc's own rotation.
    view.loadingAnimationTransform = LoadingMark(root, 120, 11).Pos({0, -190})->Handle();
    Kit::B bar = root.Child("ProgressBar").Pos({0, -320}).Size({720, 26});
    Kit::Image(bar, {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(720, 26, 13, kField, 2, kFieldBorder)),
                     .raycastTarget = false});
    // The inset of 3 on each side leaves 26 - 6 = 20 units of height, which is why the fill sprite
    // is 20 high with a radius of 10. Slicing keeps those round ends in shape while the fill's
    // width changes.
    Kit::B fill = bar.Child("FillArea").Stretch(3).Child("Fill").Stretch();
    Kit::Image(fill, {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(720, 20, 10, kGold), {}, 10),
                      .raycastTarget = false, .type = Engine::ImageType::Sliced});
    auto& slider = bar.Add<Engine::Slider>();
    slider.fillRect = fill->Handle();
    // The bar only displays progress; the player cannot drag it.
    slider.SetInteractable(false);
    bar.Add<LocalizedSlider>()._slider = Engine::Ref<Engine::Slider>(&slider);
    // Hidden until progress is wanted; the view still receives the slider below, so it can reach
    // the bar.
    bar.Active(false);
    view.progressSlider = Engine::Ref<Engine::Slider>(&slider);
    return root;
}

}  // namespace

void Register(Engine::World& world) {
    world.RegisterTemplate(kLoadingView, BuildLoadingView);
    world.RegisterTemplate(kInfoPanel, BuildInfoPanel);
    world.RegisterTemplate(kStagingIndicator, BuildStagingIndicator);
}

// Works on its own copy: the other fields pass through unchanged, and the caller must use the
// returned group. The loading view gets no field here and is reached by its registered name.
SharedAssets WithSharedTemplates(SharedAssets shared) {
    shared.InfoPanel = Template<InfoPanel>(kInfoPanel);
    shared.StagingIndicator = Template<StagingIndicator>(kStagingIndicator);
    return shared;
}

}  // namespace Velmo::Frontend::SharedTemplates
