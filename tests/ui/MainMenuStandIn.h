#pragma once
// A stand-in for the main menu scene until the main menu exists: a scene with an animated tab bar
// of the five tabs whose NavigateToTab selects a tab through SelectTab.
#include <string>

#include "UiTestSupport.h"
#include "ui/views/MainMenuNavigation.h"
#include "ui/views/NavigationView.h"
#include "ui/views/TabControl.h"

namespace UiTest {

class StandInTabView : public Velmo::Frontend::NavigationRootView {
public:
    std::string ClassName() const override { return "StandInTabView"; }
};

class MainMenuStandIn : public Velmo::Frontend::Scene, public Velmo::Frontend::IMainMenuScene {
public:
    Engine::Ref<Velmo::Frontend::AnimatedTabControl> navigationBar;
    int navigations = 0;
    std::string ClassName() const override { return "MainMenuStandIn"; }
    Velmo::Frontend::BaseView* NavigateToTab(NavigationTab tab) override {
        ++navigations;
        return navigationBar ? navigationBar->SelectTab(static_cast<int>(tab)) : nullptr;
    }
};

// A tab bar of `count` buttons 200 wide along the bottom of `parent`, showing its views in `target`.
template <class Control>
Control& MakeTabBar(Engine::World& world, Engine::Node& parent, Velmo::Frontend::View& target, int count, int defaultTab) {
    Engine::Node& bar = world.CreateNode("TabBar", &parent);
    bar.rect().SetAnchors({0, 0}, {0, 0});
    bar.rect().SetPivot({0, 0});
    bar.rect().SetSizeDelta({200.0f * static_cast<float>(count), 120});
    Engine::Node& highlight = world.CreateNode("Highlight", &bar);
    highlight.rect().SetSizeDelta({10, 10});
    auto& highlightImage = highlight.AddComponent<Engine::Image>();
    highlightImage.raycastTarget = false;
    std::vector<Velmo::Frontend::TabButton> buttons;
    for (int i = 0; i < count; ++i) {
        Engine::Node& b = world.CreateNode("Tab" + std::to_string(i), &bar);
        b.rect().SetAnchors({0, 0}, {0, 0});
        b.rect().SetPivot({0, 0});
        b.rect().SetSizeDelta({200, 120});
        b.rect().SetAnchoredPosition({200.0f * static_cast<float>(i), 0});
        Engine::Node& icon = world.CreateNode("Icon", &b);
        icon.rect().SetAnchoredPosition({0, 10});
        auto& image = icon.AddComponent<Engine::Image>();
        image.raycastTarget = false;
        b.AddComponent<Engine::Image>().color = {1, 1, 1, 0.01f};
        auto& button = b.AddComponent<Engine::Button>();
        button.targetGraphic = Engine::Ref<Engine::Graphic>(&image);
        button.transition = Engine::Selectable::Transition::None;
        buttons.push_back({Engine::Ref<Engine::Button>(&button),
                           MakeTemplate<StandInTabView>("TabView" + std::to_string(i))});
    }
    // The control's fields are template values, set before its creation hook runs.
    Engine::Node& holder = world.CreateNode("Control", &bar);
    holder.SetActive(false);
    Control& control = holder.AddComponent<Control>();
    control.tabButtons = std::move(buttons);
    control.targetView = Engine::Ref<Velmo::Frontend::View>(&target);
    control.selectedTabImage = Engine::Ref<Engine::Image>(&highlightImage);
    control.defaultTabIndex = defaultTab;
    holder.SetActive(true);
    return control;
}

}  // namespace UiTest
