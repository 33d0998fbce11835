/*
 * Keeps the look and value of interactive controls in step with pointer, selection and enabled
 * state. Handlers in Selectable set flags, EvaluateAndTransition turns them into one state, and
 * DoStateTransition shows it as a tint or sprite. Button, Toggle and Slider build on this: a click
 * runs listeners or flips a value, and a press or drag sets the slider. Toggles in a group switch
 * each other off through ToggleGroup, which holds plain pointers and so depends on toggles
 * unregistering.
 */
#include "engine/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Tween.h"
#include "engine/World.h"

namespace Engine {

// ---------------------------------------------------------------- Selectable

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    // A control that can no longer be used gives up the selection before its new state is worked
    // out.
    if (!value && world().eventSystem().currentSelected() == &node()) world().eventSystem().SetSelected(nullptr);
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const { return interactable_ && EffectiveGroupState(node()).interactable; }

SelectionState Selectable::currentSelectionState() const {
    // The order of these tests is the priority: a selected control under the pointer shows
    // Selected, not Highlighted, and Disabled wins over everything.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (IsInteractable()) world().eventSystem().SetSelected(&node());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (IsInteractable()) Select();
    // The press is recorded even while the control is not interactable. The state stays Disabled
    // then, but turns to Pressed if interaction is allowed before the button is released.
    isPointerDown_ = true;
    EvaluateAndTransition(false);
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    isPointerDown_ = false;
    EvaluateAndTransition(false);
}
void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    EvaluateAndTransition(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    EvaluateAndTransition(false);
}
void Selectable::OnSelect() {
    hasSelection_ = true;
    EvaluateAndTransition(false);
}
void Selectable::OnDeselect() {
    hasSelection_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnEnable() {
    // Forgetting the last shown state and asking for an instant change makes the control appear in
    // its current look without a fade.
    shownOnce_ = false;
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    isPointerDown_ = isPointerInside_ = hasSelection_ = false;
    // A fade still running would overwrite the tint that is reset below.
    world().tweens().Kill(this);
    // A disabled control shows its authored look, not the state it was in.
    if (Graphic* g = targetGraphic.Get()) {
        if (transition == Transition::ColorTint) g->stateTint = Color::White();
        else if (transition == Transition::SpriteSwap)
            if (auto* img = dynamic_cast<Image*>(g)) img->overrideSprite = nullptr;
    }
}

void Selectable::OnUpdate() {
    // A canvas group can change whether this control is interactable without calling it, so the
    // state is compared on each update.
    if (currentSelectionState() != shown_) EvaluateAndTransition(false);
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!isActiveAndEnabled()) return;
    const SelectionState s = currentSelectionState();
    // Showing the same state again would restart its fade, so repeats are dropped unless an
    // instant change is asked for.
    if (shownOnce_ && s == shown_ && !instant) return;
    shown_ = s;
    shownOnce_ = true;
    DoStateTransition(s, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (transition == Transition::ColorTint) {
        Color c;
        switch (state) {
            case SelectionState::Normal: c = colors.normalColor; break;
            case SelectionState::Highlighted: c = colors.highlightedColor; break;
            case SelectionState::Pressed: c = colors.pressedColor; break;
            case SelectionState::Selected: c = colors.selectedColor; break;
            case SelectionState::Disabled: c = colors.disabledColor; break;
        }
        c = c * colors.colorMultiplier;
        // The earlier fade is found by the id given to it below. Without this, two fades would
        // write the same tint.
        world().tweens().Kill(this);
        if (instant || colors.fadeDuration <= 0) {
            g->stateTint = c;
            return;
        }
        // The fade can outlive the graphic, so both callbacks test this reference before they
        // touch it.
        Ref<Graphic> ref(g);
        world()
            .tweens()
            .To([ref] { return ref ? ref->stateTint : Color{}; }, [ref](Color v) { if (ref) ref->stateTint = v; }, c,
                colors.fadeDuration)
            .SetEase(Ease::Linear)
            .SetUpdate(true)
            .SetId(this)
            .SetTarget(g->node());
    } else if (transition == Transition::SpriteSwap) {
        // Sprites can be swapped on an Image alone; for other graphics the state has no visible
        // effect.
        auto* img = dynamic_cast<Image*>(g);
        if (!img) return;
        switch (state) {
            case SelectionState::Normal: img->overrideSprite = nullptr; break;
            case SelectionState::Highlighted: img->overrideSprite = spriteState.highlightedSprite; break;
            case SelectionState::Pressed: img->overrideSprite = spriteState.pressedSprite; break;
            case SelectionState::Selected: img->overrideSprite = spriteState.selectedSprite; break;
            case SelectionState::Disabled: img->overrideSprite = spriteState.disabledSprite; break;
        }
    }
}

// ---------------------------------------------------------------- Button

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::Press() {
    // Code can call this without a click, so the checks are made here rather than in
    // OnPointerClick.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    const auto copy = listeners;  // a listener may change the list
    // A listener may destroy this button. The handle is a local copy, so it can be tested after
    // each call without reading a member of a destroyed object.
    const NodeHandle self = nodeHandle();
    for (const auto& fn : copy) {
        if (!self.Get()) return;
        if (fn) world().Guard("button listener", fn);
    }
    if (self.Get()) onClick.Raise();
}

void Button::RemoveAllListeners() {
    listeners.clear();
    onClick.Clear();
}

// ---------------------------------------------------------------- Toggle

void Toggle::SetGroup(ToggleGroup* g) {
    // The old group is left before the new one is joined. A toggle that is not active just stores
    // the group, and OnEnable registers it later.
    if (ToggleGroup* old = group_.Get()) old->Unregister(this);
    group_ = Ref<ToggleGroup>(g);
    if (g && isActiveAndEnabled()) {
        g->Register(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) {
        g->Register(this);
        // Joining on enable may switch other toggles off, but without raising their change events.
        if (isOn_) g->NotifyToggleOn(this, false);
    }
    ShowGraphic();
}

void Toggle::OnTeardown() {
    // The group keeps a plain pointer to this toggle, which would dangle if it stayed listed after
    // teardown.
    if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    ToggleGroup* g = group_.Get();
    // The last toggle of a group that forbids switching off stays on.
    if (!value && g && isActiveAndEnabled() && !g->allowSwitchOff) {
        bool otherOn = false;
        for (Toggle* t : g->toggles())
            if (t != this && t->isOn_) otherOn = true;
        if (!otherOn) return;
    }
    // The new value must be stored before the group is told. When A is on and B is switched on,
    // the group asks A to go off, and A agrees only because it finds B already on. With the old
    // order, A would refuse as the last one on.
    isOn_ = value;
    if (value && g && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
    ShowGraphic();
    // The toggles switched off by the group raise their events before this one does.
    if (notify) onValueChanged.Raise(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetAlpha(isOn_ ? 1.0f : 0.0f);
}

void ToggleGroup::Register(Toggle* t) {
    // OnEnable registers on every enable, so a toggle already listed is not added again.
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}
void ToggleGroup::Unregister(Toggle* t) { std::erase(toggles_, t); }

void ToggleGroup::NotifyToggleOn(Toggle* t, bool notify) {
    // Listeners called during the loop may register or unregister toggles, so it runs over a copy.
    auto list = toggles_;
    for (Toggle* other : list) {
        if (other == t || !other->isOn()) continue;
        if (notify) other->SetIsOn(false);
        else other->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_)
        if (t->isOn()) out.push_back(t);
    return out;
}

// ---------------------------------------------------------------- Slider

float Slider::ClampValue(float v) const {
    // The limits may be given in reverse, and std::clamp needs them in order. With minValue 10 and
    // maxValue 0, a value of 7 is kept and normalizes to 0.3.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero, so the slider then sits at its start.
    if (std::fabs(maxValue - minValue) < 1e-9f) return 0;
    return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::Set(float v, bool notify) {
    v = ClampValue(v);
    if (v == value_) {
        // The visuals are refreshed even for an unchanged value, since the limits or the direction
        // may have changed; no event is raised.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Raise(value_);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // The value is written directly rather than through Set, so correcting it on enable raises no
    // event.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const float n = normalizedValue();
    if (Node* fill = fillRect.Get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        // The fill grows from the starting end. At 0.25 its anchors run from 0 to 0.25 along the
        // axis, or from 0.75 to 1 when reversed; across the axis they span the full width.
        if (reverse) mn[axis] = 1 - n;
        else mx[axis] = n;
        fill->rect().SetAnchors(mn, mx);
        if (auto* img = fill->GetComponent<Image>(); img && img->type == ImageType::Filled) img->SetFillAmount(n);
    }
    if (Node* handle = handleRect.Get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        // Both anchors meet at one point on the axis, so the handle moves without being stretched.
        mn[axis] = mx[axis] = reverse ? 1 - n : n;
        handle->rect().SetAnchors(mn, mx);
    }
}

void Slider::UpdateFromPointer(Vec2 screen) {
    Vec2 local;
    if (!rectTransform().ScreenPointToLocalPoint(screen, local)) return;
    const Rect r = rectTransform().rect();
    const int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    const float len = r.size()[axis];
    if (len <= 0) return;
    // In a rectangle 200 wide starting at -100, a pointer at -50 gives 0.25, or 0.75 in a reversed
    // direction. Positions beyond either end are held at that end.
    float t = Clamp01((local[axis] - r.min()[axis]) / len);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base handler runs first to select the control and show it pressed; the value then jumps
    // to the pointer without waiting for a drag.
    Selectable::OnPointerDown(e);
    if (e.button == PointerButton::Left && IsInteractable()) UpdateFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsInteractable()) UpdateFromPointer(e.position);
}

}  // namespace Engine
