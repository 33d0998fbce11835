/*
 * Switches between tab views and moves the highlight and icons to match. Start-up connects the
 * buttons, waits a frame for layout and selects the default tab; clicks then take the same
 * SelectTab path. SelectTab tries restrictions first, then reselection, then validity, and only
 * after that hides the old view and shows the new one. selectedTabIndex and currentView are
 * updated together after the show. The animated kind starts its icon tweens before handing over to
 * the base selection.
 */
#include "ui/views/TabControl.h"

#include <algorithm>

#include "core/Log.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "ui/views/NavigationRootView.h"

namespace Velmo::Frontend {

namespace {
constexpr double kHighlightDuration = 0.25;
constexpr float kTabSlideDuration = 0.3f;
}  // namespace

// SelectTab calls this twice with the arguments swapped, so the two views use opposite sides:
// going from tab 0 to 2, the old view gets (0, 2), Left, and the new one (2, 0), Right.
std::shared_ptr<ViewTransition> TabControl::TabTransition(int v, int w) {
    if (w == -1) return nullptr;
    return std::make_shared<SlideTransition>(v >= w ? SlideDirection::Right : SlideDirection::Left, kTabSlideDuration,
                                             Engine::Ease::InOutExpo);
}

Engine::Graphic* TabControl::IconOf(int tabIndex) const {
    if (!IsValidTab(tabIndex)) return nullptr;
    Engine::Button* b = tabButtons[static_cast<std::size_t>(tabIndex)].button.Get();
    return b ? b->targetGraphic.Get() : nullptr;
}

void TabControl::OnStart() {
    Element::OnStart();
    Engine::StartRoutine(*this, StartRoutine());
}

Engine::Routine TabControl::StartRoutine() {
    Engine::Ref<TabControl> self(this);
    for (std::size_t i = 0; i < tabButtons.size(); ++i) {
        if (Engine::Button* b = tabButtons[i].button.Get()) {
            // Taken from the position in tabButtons, so an entry without a button is skipped
            // without shifting the later tabs.
            const int index = static_cast<int>(i);
            b->onClick.SubscribeForever([self, index] {
                if (self) self->SelectTab(index);
            });
        }
    }
    co_await Engine::WaitFrame{};  // the layouts place the buttons first
    // The control may have been destroyed during the wait, so no member is touched before this
    // check.
    if (!self) co_return;
    Engine::Image* highlight = selectedTabImage.Get();
    Engine::Button* first = tabButtons.empty() ? nullptr : tabButtons.front().button.Get();
    if (highlight && first) {
        // Only y is aligned here; the selection below then glides the highlight to the button's x.
        auto& rt = highlight->node().rect();
        rt.SetAnchoredPosition({rt.anchoredPosition().x, first->node().rect().anchoredPosition().y});
    }
    SelectTab(defaultTabIndex);
}

BaseView* TabControl::SelectTab(int tabIndex) {
    // Checked first, so a restricted tab runs its callback even when it is already selected, and
    // the selection stays as it was.
    if (auto it = restrictedTabCallbacks_.find(tabIndex); it != restrictedTabCallbacks_.end()) {
        if (it->second) it->second();
        return currentView.Get();
    }
    // Choosing the current tab again returns its navigation view to the root. The flag also brings
    // calls made from inside ShowSubView here, so a nested selection cannot start halfway through
    // this one; currentView is still the previous view then.
    if (tabIndex == selectedTabIndex || isSelectingTab) {
        if (auto* root = dynamic_cast<NavigationRootView*>(currentView.Get())) root->NavigateToRoot();
        return currentView.Get();
    }
    if (!IsValidTab(tabIndex)) {
        Core::Log::Error("TabControl: there is no tab " + std::to_string(tabIndex));
        return currentView.Get();
    }
    const int previous = selectedTabIndex;
    if (BaseView* old = currentView.Get()) {
        // Assigned before Hide, so that the hide can use the direction of this switch.
        old->viewTransition = TabTransition(previous, tabIndex);
        old->Hide();
    }
    isSelectingTab = true;
    const TabButton& tab = tabButtons[static_cast<std::size_t>(tabIndex)];
    Engine::Image* highlight = selectedTabImage.Get();
    Engine::Button* button = tab.button.Get();
    if (highlight && button) {
        auto& rt = highlight->node().rect();
        rt.SetSizeWithCurrentAnchors(Engine::Axis::Horizontal, button->node().rect().size().x);
        Engine::Tweens::AnchorPos(rt, button->node().rect().anchoredPosition(), kHighlightDuration);
    }
    BaseView* shown = nullptr;
    // Without a target view the tab still becomes selected and the highlight moves, but
    // currentView and the result are null.
    if (View* target = targetView.Get()) shown = &target->ShowSubView(tab.viewAddress, nullptr, TabTransition(tabIndex, previous));
    currentView = Engine::Ref<BaseView>(shown);
    selectedTabIndex = tabIndex;
    isSelectingTab = false;
    return shown;
}

// The callback is stored for any index, even one without a button; a view already on screen stays
// there.
void TabControl::SetGuestRestrictedTab(int tabIndex, std::function<void()> onRestrictedClick) {
    restrictedTabCallbacks_[tabIndex] = std::move(onRestrictedClick);
    // A non-null icon implies a valid index and an existing button, which the colour lookup relies
    // on.
    if (Engine::Graphic* icon = IconOf(tabIndex))
        icon->color = tabButtons[static_cast<std::size_t>(tabIndex)].button->colors.disabledColor;
}

void TabControl::ClearGuestRestrictedTab(int tabIndex) {
    // A tab that was not restricted keeps its icon colour.
    if (restrictedTabCallbacks_.erase(tabIndex) == 0) return;
    if (Engine::Graphic* icon = IconOf(tabIndex))
        icon->color = tabButtons[static_cast<std::size_t>(tabIndex)].button->colors.normalColor;
}

void TabControl::SetTabViewAddress(int tabIndex, Template<BaseView> tmpl) {
    if (!IsValidTab(tabIndex)) {
        Core::Log::Error("TabControl: there is no tab " + std::to_string(tabIndex));
        return;
    }
    // Takes effect at the tab's next selection; a view already shown is not replaced.
    tabButtons[static_cast<std::size_t>(tabIndex)].viewAddress = std::move(tmpl);
}

void AnimatedTabControl::OnCreate() {
    TabControl::OnCreate();
    originalTabImageYPositions.clear();
    for (std::size_t i = 0; i < tabButtons.size(); ++i) {
        Engine::Graphic* icon = IconOf(static_cast<int>(i));
        // The 0 for a missing icon keeps this list in step with tabButtons.
        originalTabImageYPositions.push_back(icon ? icon->node().rect().anchoredPosition().y : 0.0f);
    }
}

BaseView* AnimatedTabControl::SelectTab(int tabIndex) {
    for (std::size_t i = 0; i < tabButtons.size() && i < originalTabImageYPositions.size(); ++i) {
        Engine::Graphic* icon = IconOf(static_cast<int>(i));
        if (!icon) continue;
        const bool selected = static_cast<int>(i) == tabIndex;
        const Engine::Ease ease = selected ? animateInIconEase : animateOutIconEase;
        // Measured from the recorded rest height, so repeated selections do not add up: with a
        // rest y of 10 and the default offset, the selected icon goes to 16 and the others return
        // to 10.
        const float y = originalTabImageYPositions[i] + (selected ? animateIconPositionYOffset : 0.0f);
        const float scale = selected ? animateIconScale : 1.0f;
        auto& rt = icon->node().rect();
        Engine::Sequence seq = world().tweens().NewSequence();
        seq.Insert(0, Engine::Tweens::AnchorPosY(rt, y, duration).SetEase(ease, amplitude));
        seq.Insert(0, Engine::Tweens::Scale(rt, Engine::Vec3{scale, scale, scale}, duration).SetEase(ease, amplitude));
        seq.SetTarget(icon->node());
    }
    return TabControl::SelectTab(tabIndex);
}

void AnimatedTabControl::SetTabEnabled(int tabIndex, bool tabEnabled) {
    if (!IsValidTab(tabIndex)) return;
    if (Engine::Button* b = tabButtons[static_cast<std::size_t>(tabIndex)].button.Get()) b->SetInteractable(tabEnabled);
}

// The list is the full set: tabs it does not name are disabled, and an empty list disables every
// tab.
void AnimatedTabControl::SetEnabledTabs(const std::vector<int>& enabledTabIndexes) {
    for (std::size_t i = 0; i < tabButtons.size(); ++i) {
        const int index = static_cast<int>(i);
        SetTabEnabled(index, std::find(enabledTabIndexes.begin(), enabledTabIndexes.end(), index) != enabledTabIndexes.end());
    }
}

}  // namespace Velmo::Frontend
