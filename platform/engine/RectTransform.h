#pragma once
// The placement of a node inside its parent's rectangle. Positions are in the parent's
// pivot-relative space; a root canvas maps canvas units to screen pixels, so world space is the
// screen in pixels with the origin at the bottom-left.
#include "engine/Math.h"

namespace Engine {

class Node;

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

class RectTransform {
public:
    explicit RectTransform(Node& owner) : node_(&owner) {}
    Node& node() const { return *node_; }

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    // Edges relative to the anchors (lower-left and upper-right corners).
    Vec2 offsetMin() const { return anchoredPosition_ - Scale(sizeDelta_, pivot_); }
    Vec2 offsetMax() const { return anchoredPosition_ + Scale(sizeDelta_, Vec2::One() - pivot_); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Stretch over the parent: anchors (0,0)-(1,1), position and size delta zero.
    void StretchToParent();

    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    float localZ() const { return localZ_; }
    void SetLocalZ(float z);

    // The pivot's position in the parent's space (z = localZ).
    Vec3 localPosition() const;
    void SetLocalPosition(Vec3 p);

    // Own rectangle in own local space (the pivot at the origin).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().MultiplyPoint(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().MultiplyPoint(world); }

    Vec3 position() const { return LocalToWorld().Translation(); }
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    Vec3 lossyScale() const;

    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 out[4]) const;
    // The screen point (pixels, bottom-left origin) of a world position under the orthographic view.
    static Vec2 WorldToScreenPoint(Vec3 world) { return world.xy(); }
    Vec2 PivotScreenPoint() const { return WorldToScreenPoint(position()); }
    // The point of this rectangle's plane under a screen point; false when the plane is edge-on.
    bool ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // The parent's rectangle in the parent's space (zero-sized at the origin for a root).
    Rect ParentRect() const;

private:
    void Changed(bool sizeMayChange);
    Node* node_;
    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{}, sizeDelta_{100, 100};
    Vec3 localScale_{1, 1, 1};
    Quat localRotation_{};
    float localZ_ = 0;
};

// Whether a rectangle contains a screen point (the usual utility's name).
inline bool RectangleContainsScreenPoint(const RectTransform& rt, Vec2 screen) { return rt.ContainsScreenPoint(screen); }

}  // namespace Engine
