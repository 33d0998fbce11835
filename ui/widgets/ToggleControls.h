/*
 * Declares three controls that share one pattern: public fields for the parts, an event for the
 * choice, and a private SubscriptionBag for the click handlers. Callers set a state through
 * SetIsOn, SetButtonSelected or SelectTab. These differ in what they report: SetIsOn is silent,
 * SetButtonSelected raises its event on request, and SelectTab raises it on each real change.
 */
#pragma once
// Small selection controls: an on/off switch with a sliding knob, a segmented selector with a
// sliding highlight, and a tab strip that only reports the chosen index.
#include <memory>
#include <optional>
#include <vector>

#include "core/Event.h"
#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "engine/Tween.h"
#include "ui/views/Element.h"

namespace Velmo::Frontend {

class ToggleButton : public Engine::Component {
public:
    Engine::Ref<Engine::Button> button;
    Engine::NodeHandle toggleKnob;
    // Distance of the knob from the centre, empty until the first SetIsOn that finds a knob.
    std::optional<float> originalPos;
    Core::Event<bool> onToggleChanged;

    bool IsOn() const { return isOn_; }
    // Without the event.
    void SetIsOn(bool value) {
        // Setting the current value does nothing at all, so SetIsOn(false) on a new button leaves
        // the knob where it was placed.
        if (value != isOn_) SetIsOn(value, false);
    }
    // Moves the knob even when the value is unchanged, and raises no event.
    void SetIsOn(bool value, bool animated);

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    bool isOn_ = false;
    Core::SubscriptionBag subscriptions_;
};

class ToggleSwitch : public Element {
public:
    // Entries may be empty; OnCreate skips those.
    std::vector<Engine::Ref<Engine::Button>> buttons;
    Engine::Ref<Engine::Image> selectionImage;
    Core::Event<Engine::Button*> OnButtonSelected;

    const std::vector<Engine::Ref<Engine::Button>>& Buttons() const { return buttons; }
    void SetButtonSelected(Engine::Button* button, bool triggerEvent);
    void AddToggleButton(Engine::Button* button);
    void SetSelectionImageSprite(std::shared_ptr<Engine::Sprite> sprite);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void Wire(Engine::Button* button);
    Core::SubscriptionBag subscriptions_;
};

struct Tab {
    std::string title;
    Engine::Ref<Engine::Button> button;
    // When null, the panel's defaultSelectedButtonSprite is shown instead.
    std::shared_ptr<Engine::Sprite> selectedButtonSprite;
};

class TabsPanel : public Engine::Component {
public:
    static constexpr double indicatorMoveDuration = 0.3;
    static constexpr Engine::Ease indicatorMoveEase = Engine::Ease::OutExpo;

    std::vector<Tab> tabs;
    Engine::Ref<Engine::Image> tabSelectedButtonImage;
    // OnCreate overwrites this with the indicator's own sprite if the indicator exists.
    std::shared_ptr<Engine::Sprite> defaultSelectedButtonSprite;
    int defaultTabIndex = 0;
    Core::Event<int> OnTabSelected;

    int selectedTabIndex() const { return selectedTabIndex_; }
    void SelectTab(int tabIndex);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnTeardown() override;

private:
    // -1 means no tab chosen yet; once a tab is selected, SelectTab never returns to it.
    int selectedTabIndex_ = -1;
    Core::SubscriptionBag subscriptions_;
};

}  // namespace Velmo::Frontend
