#include "engine/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/World.h"

namespace Engine {

namespace {
bool HasRunningGroup(const Node& n) {
    for (auto& c : n.components())
        if (c->roles().layoutGroup && c->isActiveAndEnabled()) return true;
    return false;
}

// The axes (bit 0 horizontal, bit 1 vertical) on which the groups of `parent` read the sizes its
// children report rather than their rectangles: rows and columns where they control a child size,
// grids never; other groups are assumed to on both.
int AxesReadFromChildren(const Node& parent) {
    int axes = 0;
    for (auto& c : parent.components()) {
        if (!c->roles().layoutGroup || !c->isActiveAndEnabled()) continue;
        if (auto* g = dynamic_cast<const HorizontalOrVerticalLayoutGroup*>(c.get()))
            axes |= (g->childControlWidth ? 1 : 0) | (g->childControlHeight ? 2 : 0);
        else if (!dynamic_cast<const GridLayoutGroup*>(c.get()))
            axes |= 3;
    }
    return axes;
}

// What the group above a node sees of it: its rectangle and the sizes it reports on the axes read.
struct SeenFromAbove {
    Vec2 size;
    float sizes[2][3] = {};
    // A layout element that works its sizes out when asked (not a group's totals nor fixed values)
    // may have changed already before a rebuild: never taken as unchanged.
    bool live = false;
    bool operator==(const SeenFromAbove& o) const {
        if (live || o.live || size != o.size) return false;
        for (int a = 0; a < 2; ++a)
            for (int k = 0; k < 3; ++k)
                if (sizes[a][k] != o.sizes[a][k]) return false;
        return true;
    }
};

SeenFromAbove SeeFromAbove(const Node& n, int axes) {
    SeenFromAbove s;
    s.size = n.rect().sizeDelta();
    for (int a = 0; a < 2; ++a) {
        if (!(axes & (1 << a))) continue;
        s.sizes[a][0] = LayoutUtility::GetMinSize(n, a);
        s.sizes[a][1] = LayoutUtility::GetPreferredSize(n, a);
        s.sizes[a][2] = LayoutUtility::GetFlexibleSize(n, a);
    }
    if (axes)
        for (auto& c : n.components())
            if (c->roles().layoutElement && c->isActiveAndEnabled() && !dynamic_cast<const LayoutGroup*>(c.get()) &&
                !dynamic_cast<const LayoutElement*>(c.get()))
                s.live = true;
    return s;
}

void CollectActive(Node& n, std::vector<Node*>& out) {
    out.push_back(&n);
    for (Node* c : n.children())
        if (c->activeInHierarchy()) CollectActive(*c, out);
}
}  // namespace

// ---------------------------------------------------------------- system

void LayoutSystem::MarkDirty(Node& node) {
    if (rebuilding_ || allDirty_) return;
    // The group that places the node, or the node itself; Rebuild climbs further as far as the
    // change turns out to reach.
    Node* root = &node;
    if (root->parent() && HasRunningGroup(*root->parent())) root = root->parent();
    const NodeHandle h = root->Handle();
    if (dirtyKeys_.insert(static_cast<std::uint64_t>(h.generation) << 32 | h.index).second) dirty_.push_back(h);
}

void LayoutSystem::Rebuild() {
    if (!HasDirty()) return;
    std::vector<Node*> roots;
    const bool allRoots = allDirty_;
    if (allDirty_) {
        roots = world_.roots();
    } else {
        for (const NodeHandle& h : dirty_)
            if (Node* n = h.Get()) roots.push_back(n);
    }
    dirty_.clear();
    dirtyKeys_.clear();
    allDirty_ = false;
    // A root inside another dirty root is laid out with it.
    const std::unordered_set<const Node*> dirtyRoots(roots.begin(), roots.end());
    std::vector<Node*> outer;
    for (Node* n : roots) {
        bool inner = false;
        for (const Node* up = n->parent(); up && !inner; up = up->parent()) inner = dirtyRoots.contains(up);
        if (!inner && n->activeInHierarchy()) outer.push_back(n);
    }
    for (Node* start : outer) {
        if (allRoots) {
            RebuildSubtree(*start);
            continue;
        }
        // Up from the dirty subtree while what the parent's group reads of it (its rectangle and
        // the sizes it reports on the axes the group controls) changed: when that stayed, so does
        // the layout around it.
        for (Node* n = start;;) {
            Node* parent = n->parent();
            const bool placedAbove = parent && HasRunningGroup(*parent);
            const int axes = placedAbove ? AxesReadFromChildren(*parent) : 0;
            SeenFromAbove before;
            if (placedAbove) before = SeeFromAbove(*n, axes);
            RebuildSubtree(*n);
            if (!placedAbove || SeeFromAbove(*n, axes) == before) break;
            n = parent;
        }
    }
}

void LayoutSystem::ForceRebuildImmediate(Node& node) {
    Node* root = &node;
    while (root->parent() && HasRunningGroup(*root->parent())) root = root->parent();
    if (root->activeInHierarchy()) RebuildSubtree(*root);
}

void LayoutSystem::RebuildSubtree(Node& root) {
    rebuilding_ = true;
    std::vector<Node*> nodes;
    CollectActive(root, nodes);
    auto input = [&](bool vertical) {
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            for (auto& c : (*it)->components()) {
                if (!c->isActiveAndEnabled()) continue;
                if (auto* e = c->roles().layoutElement) {
                    world_.Guard("layout", [&] {
                        if (vertical) e->CalculateLayoutInputVertical();
                        else e->CalculateLayoutInputHorizontal();
                    });
                }
            }
        }
    };
    auto place = [&](bool vertical) {
        for (Node* n : nodes) {
            // Fitters size the node before its groups place the children.
            for (int pass = 0; pass < 2; ++pass) {
                for (auto& c : n->components()) {
                    if (!c->isActiveAndEnabled()) continue;
                    ILayoutController* ctl = pass == 0 ? static_cast<ILayoutController*>(c->roles().selfController)
                                                       : static_cast<ILayoutController*>(c->roles().layoutGroup);
                    if (!ctl) continue;
                    world_.Guard("layout", [&] {
                        if (vertical) ctl->SetLayoutVertical();
                        else ctl->SetLayoutHorizontal();
                    });
                }
            }
        }
    };
    input(false);
    place(false);
    input(true);
    place(true);
    rebuilding_ = false;
}

// ---------------------------------------------------------------- utility

namespace LayoutUtility {
namespace {
template <class Get>
float Property(const Node& node, Get get, float fallback) {
    float value = fallback;
    int best = INT_MIN;
    for (auto& c : node.components()) {
        const ILayoutElement* e = c->roles().layoutElement;
        if (!e || !c->isActiveAndEnabled()) continue;
        const int priority = e->layoutPriority();
        if (priority < best) continue;
        const float v = get(*e);
        if (v < 0) continue;
        if (priority > best) {
            value = v;
            best = priority;
        } else if (v > value) {
            value = v;
        }
    }
    return value;
}
}  // namespace

float GetMinSize(const Node& n, int axis) {
    return axis == 0 ? Property(n, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                     : Property(n, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

float GetPreferredSize(const Node& n, int axis) {
    const float pref = axis == 0 ? Property(n, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0)
                                 : Property(n, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0);
    return std::max(GetMinSize(n, axis), pref);
}

float GetFlexibleSize(const Node& n, int axis) {
    return axis == 0 ? Property(n, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : Property(n, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

bool IgnoresLayout(const Node& n) {
    for (auto& c : n.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* i = c->roles().layoutIgnorer; i && i->ignoreLayout()) return true;
    }
    return false;
}
}  // namespace LayoutUtility

// ---------------------------------------------------------------- groups

void LayoutGroup::SetDirty() { node().world().MarkLayoutDirty(node()); }

void LayoutGroup::CollectRectChildren() {
    rectChildren_.clear();
    for (Node* c : node().children())
        if (c->activeInHierarchy() && !LayoutUtility::IgnoresLayout(*c)) rectChildren_.push_back(c);
    if (reverseArrangement) std::reverse(rectChildren_.begin(), rectChildren_.end());
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    const float available = rectTransform().rect().size()[axis];
    const float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(Node& child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, child.rect().sizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(Node& child, int axis, float pos, float size) {
    RectTransform& rt = child.rect();
    rt.SetAnchors({0, 1}, {0, 1});
    Vec2 sd = rt.sizeDelta();
    sd[axis] = size;
    rt.SetSizeDelta(sd);
    Vec2 ap = rt.anchoredPosition();
    ap[axis] = axis == 0 ? pos + size * rt.pivot()[axis] : -pos - size * (1 - rt.pivot()[axis]);
    rt.SetAnchoredPosition(ap);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const Node& child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& pref, float& flex) const {
    if (!controlSize) {
        min = pref = child.rect().sizeDelta()[axis];
        flex = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        pref = LayoutUtility::GetPreferredSize(child, axis);
        flex = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (forceExpand) flex = std::max(flex, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = RectChildren();
    for (Node* child : children) {
        float min, pref, flex;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, pref, flex);
        if (useScale) {
            const float s = axis == 0 ? child->rect().localScale().x : child->rect().localScale().y;
            min *= s;
            pref *= s;
            flex *= s;
        }
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(pref + combinedPadding, totalPreferred);
            totalFlexible = std::max(flex, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += pref + spacing;
            totalFlexible += flex;
        }
    }
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = rectTransform().rect().size()[axis];
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = RectChildren();
    auto scaleOf = [&](const Node& c) {
        if (!useScale) return 1.0f;
        return axis == 0 ? c.rect().localScale().x : c.rect().localScale().y;
    };
    if (alongOtherAxis) {
        const float innerSize = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (Node* child : children) {
            float min, pref, flex;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, pref, flex);
            const float scale = scaleOf(*child);
            const float required = std::clamp(innerSize, min, flex > 0 ? size : pref);
            const float start = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                const float offsetInCell = (required - child->rect().sizeDelta()[axis]) * alignmentOnAxis;
                SetChildAlongAxis(*child, axis, start + offsetInCell * scale);
            }
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float itemFlexibleMultiplier = 0;
    const float surplus = size - totalPreferred_[axis];
    if (surplus > 0) {
        if (totalFlexible_[axis] == 0)
            pos = GetStartOffset(axis, totalPreferred_[axis] - (axis == 0 ? padding.horizontal() : padding.vertical()));
        else
            itemFlexibleMultiplier = surplus / totalFlexible_[axis];
    }
    float minMaxLerp = 0;
    if (totalMin_[axis] != totalPreferred_[axis])
        minMaxLerp = Clamp01((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]));
    for (Node* child : children) {
        float min, pref, flex;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, pref, flex);
        const float scale = scaleOf(*child);
        const float childSize = Lerp(min, pref, minMaxLerp) + flex * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child->rect().sizeDelta()[axis]) * alignmentOnAxis;
            SetChildAlongAxis(*child, axis, pos + offsetInCell * scale);
        }
        pos += childSize * scale + spacing;
    }
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    CollectRectChildren();
    const int count = static_cast<int>(RectChildren().size());
    int minColumns, preferredColumns;
    const int k = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = k;
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = static_cast<int>(std::ceil(count / static_cast<float>(k) - 0.001f));
    } else {
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    SetLayoutInputForAxis(padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x,
                          padding.horizontal() + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(RectChildren().size());
    const int k = std::max(1, constraintCount);
    int minRows;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(count / static_cast<float>(k) - 0.001f));
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = k;
    } else {
        const float width = rectTransform().rect().width;
        const int cellCountX = std::max(
            1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        minRows = static_cast<int>(std::ceil(count / static_cast<float>(cellCountX)));
    }
    const float minSpace = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = RectChildren();
    const int count = static_cast<int>(children.size());
    if (axis == 0) {
        for (Node* c : children) {
            c->rect().SetAnchors({0, 1}, {0, 1});
            c->rect().SetSizeDelta(cellSize);
        }
        return;
    }
    if (count == 0) return;
    const Vec2 size = rectTransform().rect().size();
    const int k = std::max(1, constraintCount);
    int cellCountX = 1, cellCountY = 1;
    auto fit = [](float avail, float pad, float cell, float space) {
        if (cell + space <= 0) return INT_MAX;
        return std::max(1, static_cast<int>(std::floor((avail - pad + space + 0.001f) / (cell + space))));
    };
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = k;
        cellCountY = count > cellCountX ? static_cast<int>(std::ceil(count / static_cast<float>(cellCountX) - 0.001f)) : 1;
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = k;
        cellCountX = count > cellCountY ? static_cast<int>(std::ceil(count / static_cast<float>(cellCountY) - 0.001f)) : 1;
    } else {
        cellCountX = fit(size.x, padding.horizontal(), cellSize.x, spacing.x);
        cellCountY = fit(size.y, padding.vertical(), cellSize.y, spacing.y);
    }
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis == StartAxis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
    }
    const Vec2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
    const Vec2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int px, py;
        if (startAxis == StartAxis::Horizontal) {
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// ---------------------------------------------------------------- elements and fitters

void LayoutElement::SetDirty() {
    Node& n = node();
    n.world().MarkLayoutDirty(n.parent() ? *n.parent() : n);
}

void ContentSizeFitter::SetDirty() { node().world().MarkLayoutDirty(node()); }

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
    if (fit == FitMode::Unconstrained) return;
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(node(), axis)
                                               : LayoutUtility::GetPreferredSize(node(), axis);
    rectTransform().SetSizeWithCurrentAnchors(axis == 0 ? Axis::Horizontal : Axis::Vertical, size);
}

void AspectRatioFitter::SetDirty() { node().world().MarkLayoutDirty(node()); }

void AspectRatioFitter::UpdateRect() {
    RectTransform& rt = rectTransform();
    if (aspectRatio <= 0) return;
    switch (aspectMode) {
        case AspectMode::None: return;
        case AspectMode::WidthControlsHeight: rt.SetSizeWithCurrentAnchors(Axis::Vertical, rt.rect().width / aspectRatio); return;
        case AspectMode::HeightControlsWidth: rt.SetSizeWithCurrentAnchors(Axis::Horizontal, rt.rect().height * aspectRatio); return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            const Vec2 parent = rt.ParentRect().size();
            rt.SetAnchors({0, 0}, {1, 1});
            rt.SetAnchoredPosition({0, 0});
            Vec2 sd{0, 0};
            const bool widthLimited = parent.y * aspectRatio < parent.x;
            if (widthLimited != (aspectMode == AspectMode::FitInParent)) sd.y = parent.x / aspectRatio - parent.y;
            else sd.x = parent.y * aspectRatio - parent.x;
            rt.SetSizeDelta(sd);
            return;
        }
    }
}

}  // namespace Engine
