/*
 * Turns button clicks into selection state, a sliding graphic and an event. Each control
 * subscribes in OnCreate, and its handler goes through the same public method that code can call
 * directly. ToggleButton and TabsPanel remember their state, while ToggleSwitch only moves its
 * highlight and passes the button on. Slides start from laid-out positions, so TabsPanel rebuilds
 * its layout before the first selection.
 */
#include "ui/widgets/ToggleControls.h"

#include <cmath>

#include "engine/Layout.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"

namespace Velmo::Frontend {

void ToggleButton::OnCreate() {
    if (Engine::Button* b = button.Get())
        subscriptions_ += b->onClick.Subscribe([this] {
            // The state changes before the event, so a listener that reads IsOn sees the new
            // value. SetIsOn itself raises nothing; only a click does.
            SetIsOn(!isOn_, true);
            onToggleChanged.Raise(isOn_);
        });
}

void ToggleButton::OnTeardown() {
    // SetIsOn tags its slide with the knob as id, which is how this call finds it.
    if (Engine::Node* knob = toggleKnob.Get()) world().tweens().Kill(knob);
    subscriptions_.Clear();
}

void ToggleButton::SetIsOn(bool value, bool animated) {
    isOn_ = value;
    Engine::Node* knob = toggleKnob.Get();
    if (!knob) return;
    Engine::RectTransform& rt = knob->rect();
    // Taken once, because a later reading could catch the knob in mid-slide and shorten its
    // travel. The sign is dropped so either side may be the starting one: a knob placed at x = -24
    // gives 24 for on and -24 for off.
    if (!originalPos) originalPos = std::fabs(rt.anchoredPosition().x);
    const Engine::Vec2 target{value ? *originalPos : -*originalPos, rt.anchoredPosition().y};
    if (animated) Engine::Tweens::AnchorPos(rt, target, 0.3).SetEase(Engine::Ease::InOutExpo).SetId(knob);
    else rt.SetAnchoredPosition(target);
}

void ToggleSwitch::OnCreate() {
    Element::OnCreate();
    for (auto& b : buttons)
        if (b) Wire(b.Get());
}

void ToggleSwitch::Wire(Engine::Button* button) {
    Engine::Ref<Engine::Button> ref(button);
    // The handler keeps a Ref, not the raw pointer, and looks the button up again on each click.
    subscriptions_ += button->onClick.Subscribe([this, ref] {
        if (Engine::Button* b = ref.Get()) SetButtonSelected(b, true);
    });
}

void ToggleSwitch::OnStart() {
    Engine::Image* img = selectionImage.Get();
    if (!img) return;
    img->color = Engine::Color{1, 1, 1, 0};
    Engine::Tweens::Fade(*img, 1.0f, 0.3).SetDelay(0.1);
}

// Copies the button's anchored position, so the highlight lines up only if both share the same
// parent space and anchors. Nothing is remembered: choosing the same button twice raises the event
// twice.
void ToggleSwitch::SetButtonSelected(Engine::Button* button, bool triggerEvent) {
    if (!button) return;
    if (Engine::Image* img = selectionImage.Get())
        Engine::Tweens::AnchorPos(img->rectTransform(), button->rectTransform().anchoredPosition(), 0.2)
            .SetEase(Engine::Ease::InOutSine);
    if (triggerEvent) OnButtonSelected.Raise(button);
}

void ToggleSwitch::AddToggleButton(Engine::Button* button) {
    if (!button) return;
    // OnCreate wires only the buttons listed at that time, so one added afterwards gets its click
    // handler here.
    buttons.emplace_back(button);
    Wire(button);
}

void ToggleSwitch::SetSelectionImageSprite(std::shared_ptr<Engine::Sprite> sprite) {
    if (Engine::Image* img = selectionImage.Get()) img->SetSprite(std::move(sprite));
}

void TabsPanel::OnCreate() {
    if (Engine::Image* img = tabSelectedButtonImage.Get()) defaultSelectedButtonSprite = img->sprite();
    // The handler captures the index, not the tab, so the order of tabs must stay fixed after this
    // loop.
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (Engine::Button* b = tabs[i].button.Get())
            subscriptions_ += b->onClick.Subscribe([this, i] { SelectTab(static_cast<int>(i)); });
}

void TabsPanel::OnStart() {
    // Positions must be final before SelectTab reads one for the indicator. A tab chosen before
    // the start is kept, and the default applies only while the index is still -1.
    world().layout().ForceRebuildImmediate(node());
    if (selectedTabIndex_ == -1) SelectTab(defaultTabIndex);
}

void TabsPanel::OnTeardown() {
    world().tweens().Kill(this);
    subscriptions_.Clear();
}

void TabsPanel::SelectTab(int tabIndex) {
    if (!IsStarted()) world().layout().ForceRebuildImmediate(node());
    if (tabIndex == selectedTabIndex_) return;
    if (tabIndex < 0 || static_cast<std::size_t>(tabIndex) >= tabs.size()) return;  // not a tab of this strip
    const Tab& tab = tabs[static_cast<std::size_t>(tabIndex)];
    if (Engine::Image* img = tabSelectedButtonImage.Get()) {
        img->SetSprite(tab.selectedButtonSprite ? tab.selectedButtonSprite : defaultSelectedButtonSprite);
        Engine::Button* b = tab.button.Get();
        if (b && b->node().parent()) {
            // The x comes from the button's parent, not the button, so the indicator must be
            // placed in the same space as that parent.
            const float x = b->node().parent()->rect().anchoredPosition().x;
            Engine::Tweens::AnchorPosX(img->rectTransform(), x, indicatorMoveDuration)
                .SetEase(indicatorMoveEase)
                .SetId(this);
        }
    }
    // Stored before the event, so listeners read the new index. This happens even when there is no
    // indicator image.
    selectedTabIndex_ = tabIndex;
    OnTabSelected.Raise(tabIndex);
}

}  // namespace Velmo::Frontend
