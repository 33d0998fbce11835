#pragma once
// Interactive controls: selectables with visual states, buttons, toggles and toggle groups,
// sliders. A control is interactable when its own flag and every enclosing canvas group allow it.
#include <memory>
#include <vector>

#include "core/Event.h"
#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Graphics.h"
#include "engine/Node.h"

namespace Engine {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
    Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Own flag and the canvas groups above.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    void Select();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    Selectable() = default;
    // The configuration; the pointer and selection state start afresh.
    Selectable(const Selectable& o)
        : Component(o), transition(o.transition), colors(o.colors), spriteState(o.spriteState),
          targetGraphic(o.targetGraphic), interactable_(o.interactable_) {}
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;  // follows canvas-group changes
    // Shows a state; a subclass may add its own visuals.
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransition(bool instant);
    bool isPointerInside_ = false, isPointerDown_ = false, hasSelection_ = false;

private:
    bool interactable_ = true;
    SelectionState shown_ = SelectionState::Normal;
    bool shownOnce_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Button() = default;
    // Run-time subscribers of the original are not copied; builder-set listeners are.
    Button(const Button& o) : Selectable(o), listeners(o.listeners) {}
    Core::Event<> onClick;
    // Builder-set listeners (the engine's editor-set ones): called before onClick's subscribers and,
    // unlike them, copied when the button is cloned. A listener that captures Refs of the template's
    // parts reaches the clone's own parts in a clone.
    std::vector<std::function<void()>> listeners;
    void AddListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
    // Removes every builder-set listener and every subscriber.
    void RemoveAllListeners();
    void OnPointerClick(PointerEventData& e) override;
    // What a click does when active and interactable.
    void Press();
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Toggle() = default;
    Toggle(const Toggle& o) : Selectable(o), graphic(o.graphic), isOn_(o.isOn_), group_(o.group_) {}
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
    Ref<Graphic> graphic;  // the check mark: shown when on
    Core::Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);
    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnTeardown() override;

private:
    void Set(bool value, bool notify);
    void ShowGraphic();
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
public:
    ToggleGroup() = default;
    // A copy starts with no toggles: they register when they are enabled.
    ToggleGroup(const ToggleGroup& o) : Component(o), allowSwitchOff(o.allowSwitchOff) {}
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
    bool allowSwitchOff = false;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    // Turns the others off when `t` turns on.
    void NotifyToggleOn(Toggle* t, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    const std::vector<Toggle*>& toggles() const { return toggles_; }

private:
    std::vector<Toggle*> toggles_;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Slider() = default;
    Slider(const Slider& o)
        : Selectable(o), direction(o.direction), minValue(o.minValue), maxValue(o.maxValue),
          wholeNumbers(o.wholeNumbers), fillRect(o.fillRect), handleRect(o.handleRect), value_(o.value_) {}
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
    Direction direction = Direction::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    NodeHandle fillRect, handleRect;
    Core::Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v) { SetValue(Lerp(minValue, maxValue, Clamp01(v))); }
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

protected:
    void OnEnable() override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateFromPointer(Vec2 screen);
    float value_ = 0;
};

}  // namespace Engine
