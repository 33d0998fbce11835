#pragma once
// A scroll view: its content moves inside the viewport by drag and wheel, with inertia after a
// drag and elastic (or clamped) edges. Positions are in canvas units; the normalized position is
// 0 at the left / bottom end and 1 at the right / top end.
#include "core/Event.h"
#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Math.h"
#include "engine/Node.h"

namespace Engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    ScrollRect() = default;
    ScrollRect(const ScrollRect& o)
        : Component(o), content(o.content), viewport(o.viewport), horizontal(o.horizontal), vertical(o.vertical),
          movementType(o.movementType), elasticity(o.elasticity), inertia(o.inertia),
          decelerationRate(o.decelerationRate), scrollSensitivity(o.scrollSensitivity) {}
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

    NodeHandle content;
    NodeHandle viewport;  // unset: the scroll view's own rectangle
    bool horizontal = true, vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    Vec2 velocity;
    Core::Event<Vec2> onValueChanged;

    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 v);
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }
    void StopMovement() { velocity = {}; }
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    // Smoothly moves `current` toward `target` (critically damped spring), as elastic edges do.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime);
    static float RubberDelta(float overStretching, float viewSize);

protected:
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* ViewRect();
    void UpdateBounds();
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 p);
    void SetNormalizedPositionAxis(float v, int axis);
    float NormalizedAxis(int axis);
    Rect viewBounds_, contentBounds_, prevViewBounds_, prevContentBounds_;
    Vec2 prevPosition_;
    bool hasPrev_ = false;
    bool dragging_ = false, scrolling_ = false;
    Vec2 pointerStartLocal_, contentStartPosition_;
};

}  // namespace Engine
