/*
 * Works out a node's rectangle, matrices and screen hits on demand from its stored anchors, pivot,
 * position, size, rotation and scale. Nothing derived is cached: queries climb the parents to the
 * root, so they follow a parent's change at once but cost more in deep trees. Setters that can
 * alter the rectangle end in Changed, which marks the layout dirty and tells the node's
 * components.
 */
#include "engine/RectTransform.h"

#include "engine/Node.h"
#include "engine/World.h"

namespace Engine {

void RectTransform::Changed(bool sizeMayChange) {
    if (!sizeMayChange) return;
    World& w = node_->world();
    w.MarkLayoutDirty(*node_);
    // The hooks run inside the setter. Indexing and rereading the size lets a hook add a component
    // without breaking the loop, and the equality checks in setters such as SetSizeDelta end the
    // recursion when a hook sets the same value again.
    for (std::size_t i = 0; i < node_->components_.size(); ++i) {
        Component* c = node_->components_[i].get();
        if (c->isActiveAndEnabled())
            w.Guard("OnRectTransformDimensionsChange", [&] { c->OnRectTransformDimensionsChange(); });
    }
}

void RectTransform::SetAnchorMin(Vec2 v) {
    if (anchorMin_ == v) return;
    anchorMin_ = v;
    Changed(true);
}
void RectTransform::SetAnchorMax(Vec2 v) {
    if (anchorMax_ == v) return;
    anchorMax_ = v;
    Changed(true);
}
void RectTransform::SetAnchors(Vec2 mn, Vec2 mx) {
    if (anchorMin_ == mn && anchorMax_ == mx) return;
    anchorMin_ = mn;
    anchorMax_ = mx;
    Changed(true);
}
void RectTransform::SetPivot(Vec2 v) {
    if (pivot_ == v) return;
    pivot_ = v;
    // The size stays the same, but rect() is measured from the pivot and so shifts.
    Changed(true);
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    anchoredPosition_ = v;
    Changed(false);
}
void RectTransform::SetSizeDelta(Vec2 v) {
    if (sizeDelta_ == v) return;
    sizeDelta_ = v;
    Changed(true);
}
// Moves the lower-left corner and keeps the upper-right one. With size 100, pivot 0.5 and position
// 0, going from -50 to -30 gives size 80 and position 10, so the other edge stays at 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 d = v - offsetMin();
    sizeDelta_ -= d;
    anchoredPosition_ += Scale(d, Vec2::One() - pivot_);
    Changed(true);
}
void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 d = v - offsetMax();
    sizeDelta_ += d;
    anchoredPosition_ += Scale(d, pivot_);
    Changed(true);
}
void RectTransform::StretchToParent() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    anchoredPosition_ = {0, 0};
    sizeDelta_ = {0, 0};
    Changed(true);
}
void RectTransform::SetLocalScale(Vec3 s) { localScale_ = s; }
void RectTransform::SetLocalRotation(const Quat& q) { localRotation_ = q; }
void RectTransform::SetLocalZ(float z) { localZ_ = z; }

Rect RectTransform::ParentRect() const {
    const Node* p = node_->parent();
    // A root gets an empty rectangle, so its anchors have no effect and its size is the size
    // delta.
    return p ? p->rect().rect() : Rect{};
}

Vec3 RectTransform::localPosition() const {
    const Rect pr = ParentRect();
    const Vec2 aMin = pr.min() + Scale(pr.size(), anchorMin_);
    const Vec2 aMax = pr.min() + Scale(pr.size(), anchorMax_);
    // The pivot picks the reference point between the anchors. In a parent spanning -100 to 100
    // with anchors 0 and 1, a pivot of 0.25 gives -50, to which the anchored position is added.
    return {Lerp(aMin, aMax, pivot_) + anchoredPosition_, localZ_};
}

void RectTransform::SetLocalPosition(Vec3 p) {
    const Rect pr = ParentRect();
    const Vec2 aMin = pr.min() + Scale(pr.size(), anchorMin_);
    const Vec2 aMax = pr.min() + Scale(pr.size(), anchorMax_);
    // Solves localPosition() for the anchored position, so changing the anchors or pivot
    // afterwards moves the node.
    anchoredPosition_ = p.xy() - Lerp(aMin, aMax, pivot_);
    localZ_ = p.z;
    Changed(false);
}

Rect RectTransform::rect() const {
    const Rect pr = ParentRect();
    // The size delta is added to the anchored span: a parent 200 wide, anchors 0 and 1 and a delta
    // of -20 give 180.
    const Vec2 size = Scale(pr.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    const Vec2 mn = -Scale(size, pivot_);
    return {mn.x, mn.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect pr = ParentRect();
    Vec2 sd = sizeDelta_;
    // The reverse of rect(): for a width of 150 over a stretched span of 200, the delta becomes
    // -50.
    sd[i] = size - pr.size()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float a = fromEnd ? 1.0f : 0.0f;
    anchorMin_[i] = a;
    anchorMax_[i] = a;
    sizeDelta_[i] = size;
    // Insets from the top or right count inward, hence the minus. Right, inset 10, size 50 and
    // pivot 0.5 give -35, which puts the right edge 10 inside the parent's.
    anchoredPosition_[i] = fromEnd ? -inset - size * (1 - pivot_[i]) : inset + size * pivot_[i];
    Changed(true);
}

Mat4 RectTransform::LocalMatrix() const { return Mat4::TRS(localPosition(), localRotation_, localScale_); }

Mat4 RectTransform::LocalToWorld() const {
    const Node* p = node_->parent();
    return p ? p->rect().LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Mat4 RectTransform::WorldToLocal() const {
    Mat4 inv;
    // A transform that cannot be inverted, such as one scaled to zero, yields a default matrix
    // with no sign of failure; ScreenPointToLocalPoint inverts for itself so that it can return
    // false.
    if (!LocalToWorld().InverseAffine(inv)) return Mat4{};
    return inv;
}

void RectTransform::SetPosition(Vec3 world) {
    const Node* p = node_->parent();
    if (!p) {
        SetLocalPosition(world);
        return;
    }
    Mat4 inv;
    if (!p->rect().LocalToWorld().InverseAffine(inv)) return;  // a zero-scaled parent places nothing
    SetLocalPosition(inv.MultiplyPoint(world));
}

Quat RectTransform::rotation() const {
    const Node* p = node_->parent();
    return p ? p->rect().rotation() * localRotation_ : localRotation_;
}

void RectTransform::SetRotation(const Quat& world) {
    const Node* p = node_->parent();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = p ? p->rect().rotation().Inverse() * world : world;
}

Vec3 RectTransform::lossyScale() const {
    const Node* p = node_->parent();
    // Scales multiply per axis and ignore rotation, so under a rotated, unevenly scaled parent
    // this is only an approximation.
    return p ? Scale(p->rect().lossyScale(), localScale_) : localScale_;
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    const Rect r = rect();
    const Mat4 m = LocalToWorld();
    out[0] = m.MultiplyPoint({r.x, r.y, 0});
    out[1] = m.MultiplyPoint({r.x, r.yMax(), 0});
    out[2] = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
    out[3] = m.MultiplyPoint({r.xMax(), r.y, 0});
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const {
    Mat4 inv;
    if (!LocalToWorld().InverseAffine(inv)) return false;
    // The view looks along +z; intersect that ray with the rectangle's plane (local z = 0).
    const Vec3 a = inv.MultiplyPoint({screen.x, screen.y, 0});
    const Vec3 b = inv.MultiplyVector({0, 0, 1});
    if (std::fabs(b.z) < 1e-6f) return false;
    // Solves a.z + t * b.z = 0, so tilted rectangles are hit where they appear on screen.
    const float t = -a.z / b.z;
    local = {a.x + b.x * t, a.y + b.y * t};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    // The conversion must come first: local is set only when it succeeds.
    return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

}  // namespace Engine
