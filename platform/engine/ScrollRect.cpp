/*
 * Moves a content rectangle within a view in answer to drags, the wheel and leftover velocity. The
 * handlers and the late update measure both rectangles in the view's local space with
 * UpdateBounds, ask CalculateOffset how far the content is out of place, and move it through
 * SetContentAnchoredPosition. Dragging sets the position directly, while OnLateUpdate handles
 * coasting, spring-back and the change event. CalculateOffset relies on the stored bounds, so they
 * must be refreshed first.
 */
#include "engine/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/Layout.h"
#include "engine/World.h"

namespace Engine {

RectTransform* ScrollRect::ViewRect() {
    Node* v = viewport.Get();
    return v ? &v->rect() : &rectTransform();
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = ViewRect();
    viewBounds_ = view->rect();
    Node* c = content.Get();
    if (!c) {
        contentBounds_ = {};
        return;
    }
    Vec3 corners[4];
    c->rect().GetWorldCorners(corners);
    const Mat4 toView = view->WorldToLocal();
    Vec2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    // The box starts inside out, so the first corner sets both ends.
    Vec2 mx{-mn.x, -mn.y};
    for (const auto& w : corners) {
        const Vec3 p = toView.MultiplyPoint(w);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // Content smaller than the view sits at the view's edge the content's pivot points to.
    const Vec2 pivot = c->rect().pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = viewBounds_.size()[axis] - (mx[axis] - mn[axis]);
        // The measured box is padded to the view's size. With a view 100 high, content 60 high and
        // pivot y 1, the excess of 40 all goes below, which keeps the content at the top.
        if (excess > 0) {
            mn[axis] -= excess * pivot[axis];
            mx[axis] += excess * (1 - pivot[axis]);
        }
    }
    contentBounds_ = Rect::MinMax(mn, mx);
}

// Returns the correction to add after a move by delta so that the content covers the view again,
// or zero where it already does. With a view from 0 to 100 and content from 0 to 300, a delta of
// 20 leaves a gap on the left and gives -20.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vec2 mn = contentBounds_.min(), mx = contentBounds_.max();
    if (horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        const float maxOffset = viewBounds_.xMax() - mx.x;
        const float minOffset = viewBounds_.x - mn.x;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        const float maxOffset = viewBounds_.yMax() - mx.y;
        const float minOffset = viewBounds_.y - mn.y;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
    Node* c = content.Get();
    if (!c) return;
    const Vec2 cur = c->rect().anchoredPosition();
    // An axis that may not scroll keeps its present value, whatever the caller computed.
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) {
        c->rect().SetAnchoredPosition(p);
        UpdateBounds();
    }
}

float ScrollRect::NormalizedAxis(int axis) {
    UpdateBounds();
    const float cs = contentBounds_.size()[axis], vs = viewBounds_.size()[axis];
    // Content that fits has no hidden length to divide by, so the result is just one end or the
    // other.
    if (cs <= vs + 1e-4f) return viewBounds_.min()[axis] > contentBounds_.min()[axis] + 1e-4f ? 1.0f : 0.0f;
    // With a view from 0 to 100 and content from -50 to 250, this gives 50 / 200 = 0.25.
    return (viewBounds_.min()[axis] - contentBounds_.min()[axis]) / (cs - vs);
}

float ScrollRect::horizontalNormalizedPosition() { return NormalizedAxis(0); }
float ScrollRect::verticalNormalizedPosition() { return NormalizedAxis(1); }
Vec2 ScrollRect::normalizedPosition() { return {NormalizedAxis(0), NormalizedAxis(1)}; }
void ScrollRect::SetNormalizedPosition(Vec2 v) {
    SetNormalizedPositionAxis(v.x, 0);
    SetNormalizedPositionAxis(v.y, 1);
}

void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
    Node* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    // This inverts NormalizedAxis: a value of 0.25 with 200 hidden puts the content's lower edge
    // 50 below the view's. The anchored position then shifts by the distance that edge has to
    // travel.
    const float contentMin = viewBounds_.min()[axis] - value * hidden;
    Vec2 pos = c->rect().anchoredPosition();
    const float next = pos[axis] + contentMin - contentBounds_.min()[axis];
    if (std::fabs(pos[axis] - next) > 0.01f) {
        pos[axis] = next;
        c->rect().SetAnchoredPosition(pos);
        // Remaining speed would carry the content away from the position just set.
        velocity[axis] = 0;
        UpdateBounds();
    }
}

// Turns a pull past the edge into a smaller visible one that approaches the view size without
// reaching it. A pull of 100 in a view of 100 shows about 35; the sign is kept.
float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / ((std::fabs(over) * 0.55f / viewSize) + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

float ScrollRect::SmoothDamp(float current, float target, float& v, float smoothTime, float dt) {
    if (dt <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // A polynomial stands in for exp(-x), the decay of the spring over this time step.
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float originalTo = target;
    target = current - change;
    const float temp = (v + omega * change) * dt;
    v = (v - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that reaches or passes the target ends exactly on it with zero velocity, so the
    // spring does not swing back.
    if ((originalTo - current > 0) == (out > originalTo)) {
        out = originalTo;
        v = (out - originalTo) / dt;
    }
    return out;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !content.Get()) return;
    UpdateBounds();
    if (!ViewRect()->ScreenPointToLocalPoint(e.position, pointerStartLocal_)) return;
    // OnDrag measures from these two starting values rather than from the last event, so
    // resistance at the edges does not build up from one event to the next.
    contentStartPosition_ = content.Get()->rect().anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    Node* c = content.Get();
    if (!dragging_ || e.button != PointerButton::Left || !c) return;
    Vec2 local;
    if (!ViewRect()->ScreenPointToLocalPoint(e.position, local)) return;
    UpdateBounds();
    Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    const Vec2 offset = CalculateOffset(position - c->rect().anchoredPosition());
    // The position is first brought back to the edge, then the elastic branch returns part of the
    // excess. In a view 200 wide, dragging 100 past the left edge leaves the content about 43 past
    // it.
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    Node* c = content.Get();
    if (!c) return;
    UpdateBounds();
    Vec2 delta = e.scrollDelta;
    delta.y *= -1;
    // With a single scrolling axis, the stronger wheel direction drives it: a delta of (3, -1) on
    // a vertical view becomes (0, 3).
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vec2 position = c->rect().anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may overshoot here; OnLateUpdate pulls it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->rect().anchoredPosition());
    SetContentAnchoredPosition(position);
    scrolling_ = true;
}

void ScrollRect::OnDisable() {
    dragging_ = scrolling_ = false;
    velocity = {};
    // The first late update after enabling then records the state without raising a change event.
    hasPrev_ = false;
}

void ScrollRect::OnLateUpdate() {
    Node* c = content.Get();
    if (!c) return;
    // Pending layout work comes first, so that the bounds reflect the content's new size.
    if (world().layout().HasDirty()) world().layout().ForceRebuildImmediate(*c);
    UpdateBounds();
    const float dt = static_cast<float>(world().clock().UnscaledDeltaTime());
    const Vec2 offset = CalculateOffset({});
    if (!dragging_ && (offset != Vec2{} || velocity != Vec2{}) && dt > 0) {
        Vec2 position = c->rect().anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity[axis];
                float smooth = elasticity;
                // Wheel input in this frame triples the smoothing time, so the spring resists the
                // scroll less.
                if (scrolling_) smooth *= 3.0f;
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, smooth, dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocity[axis] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a
                // speed of 1000 falls to 135 after one second, before the cutoff below 1 matters.
                velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity[axis]) < 1) velocity[axis] = 0;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            UpdateBounds();
            position += CalculateOffset(position - c->rect().anchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        // This needs the previous frame's position, so it must run before prevPosition_ is updated
        // below. Blending, 20% at a dt of 0.02, smooths out jerky pointer movement before the
        // speed is used for coasting.
        const Vec2 newVelocity = (c->rect().anchoredPosition() - prevPosition_) / dt;
        velocity = velocity + (newVelocity - velocity) * std::min(1.0f, dt * 10);
    }
    const Vec2 pos = c->rect().anchoredPosition();
    if (!hasPrev_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ || pos != prevPosition_) {
        if (hasPrev_) onValueChanged.Raise(normalizedPosition());
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        prevPosition_ = pos;
        hasPrev_ = true;
    }
    scrolling_ = false;
}

}  // namespace Engine
