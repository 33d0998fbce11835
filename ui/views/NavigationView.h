#pragma once
// A page of a navigation stack. Pages push further pages onto their root's stack.
#include <functional>

#include "core/Event.h"
#include "engine/Selectable.h"
#include "ui/views/NavigationRootView.h"

namespace Velmo::Frontend {

class NavigationView : public NavigationRootView {
public:
    Engine::Ref<Engine::Button> backButton;
    // Run when the page navigates back; the root adds its back step after the page's own handlers.
    Core::Event<> onBack;
    Engine::Ref<NavigationRootView> rootView;

    virtual void OnBackButtonClicked() { NavigateBack(); }
    void NavigateBack();

protected:
    // Wires the back button; page subclasses with their own creation hook call this first.
    void OnCreate() override;
    BaseView& PushNavigationView(const TemplateRef& tmpl) override;
};

}  // namespace Velmo::Frontend
