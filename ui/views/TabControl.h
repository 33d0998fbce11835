#pragma once
// A row of tab buttons with a highlight that slides under the selected tab. Selecting a tab shows
// its view as a sub-view of the target view and slides the previous tab's view out.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Routine.h"
#include "engine/Selectable.h"
#include "ui/views/Element.h"
#include "ui/views/View.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

struct TabButton {
    // Its target graphic is the tab's icon.
    Engine::Ref<Engine::Button> button;
    Template<BaseView> viewAddress;
};

class TabControl : public Element {
public:
    Engine::Ref<View> targetView;
    std::vector<TabButton> tabButtons;
    Engine::Ref<Engine::Image> selectedTabImage;
    int defaultTabIndex = 0;
    int selectedTabIndex = -1;
    Engine::Ref<BaseView> currentView;
    bool isSelectingTab = false;

    // Selects a tab and returns the current tab view.
    virtual BaseView* SelectTab(int tabIndex);
    void SetGuestRestrictedTab(int tabIndex, std::function<void()> onRestrictedClick);
    void ClearGuestRestrictedTab(int tabIndex);
    void SetTabViewAddress(int tabIndex, Template<BaseView> tmpl);
    bool IsRestricted(int tabIndex) const { return restrictedTabCallbacks_.count(tabIndex) > 0; }

    // None for the first selection (from -1), else a slide from the right when v >= w, else the left.
    static std::shared_ptr<ViewTransition> TabTransition(int v, int w);

protected:
    void OnStart() override;
    bool IsValidTab(int tabIndex) const { return tabIndex >= 0 && tabIndex < static_cast<int>(tabButtons.size()); }
    Engine::Graphic* IconOf(int tabIndex) const;

private:
    Engine::Routine StartRoutine();
    std::map<int, std::function<void()>> restrictedTabCallbacks_;
};

// The main menu's navigation bar: the selected tab's icon lifts and grows.
class AnimatedTabControl : public TabControl {
public:
    float animateIconPositionYOffset = 6;
    float animateIconScale = 1.12f;
    float duration = 0.25f;
    Engine::Ease animateInIconEase = Engine::Ease::OutBack;
    Engine::Ease animateOutIconEase = Engine::Ease::OutExpo;
    float amplitude = 6;
    std::vector<float> originalTabImageYPositions;

    BaseView* SelectTab(int tabIndex) override;
    void SetTabEnabled(int tabIndex, bool tabEnabled);
    void SetEnabledTabs(const std::vector<int>& enabledTabIndexes);

protected:
    void OnCreate() override;
};

}  // namespace Velmo::Frontend
