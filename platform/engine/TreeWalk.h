#pragma once
// Internal: one walk of the visible tree in draw order, shared by drawing and raycasting. Each
// visited node gets its world matrix, parent rectangle, combined canvas-group state, mask clip
// and layer (the subtree of a sorting-override canvas is a layer of its own).
#include <optional>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace Engine::detail {

struct WalkState {
    Mat4 world;
    Rect rect;  // the node's own rectangle
    GroupState group;
    std::optional<Rect> clip;
    int layer = 0;  // index into the walk's layers
};

struct Layer {
    int sortOrder = 0;
    std::size_t sequence = 0;
};

inline std::optional<Rect> ScreenBounds(const Mat4& m, const Rect& r) {
    const Vec3 c[4] = {m.MultiplyPoint({r.x, r.y, 0}), m.MultiplyPoint({r.x, r.yMax(), 0}),
                       m.MultiplyPoint({r.xMax(), r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.y, 0})};
    Vec2 mn{c[0].x, c[0].y}, mx = mn;
    for (const auto& p : c) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    return Rect::MinMax(mn, mx);
}

// Visits every active node in draw order within its layer. `visit(node, state)` returns false
// to skip the node's subtree.
template <class Visit>
class TreeWalker {
public:
    explicit TreeWalker(Visit& v) : visit_(v) {}
    std::vector<Layer> layers;

    void WalkWorld(World& world) {
        for (Node* root : world.roots()) {
            if (!root->activeInHierarchy()) continue;
            WalkState s;
            s.layer = NewLayer(Canvas::SortOrderOf(*root));
            // A letterboxed canvas shows and catches nothing in its bars.
            if (auto* canvas = root->GetComponent<Canvas>(); canvas && canvas->isActiveAndEnabled())
                s.clip = canvas->ViewportRect();
            Walk(*root, s, Rect{}, true);
        }
    }

private:
    int NewLayer(int order) {
        layers.push_back({order, layers.size()});
        return static_cast<int>(layers.size() - 1);
    }

    void Walk(Node& node, WalkState parent, const Rect& parentRect, bool layerRoot) {
        WalkState s = parent;
        const RectTransform& rt = node.rect();
        // Same computation as RectTransform::localPosition, with the parent rectangle known.
        const Vec2 aMin = parentRect.min() + Scale(parentRect.size(), rt.anchorMin());
        const Vec2 aMax = parentRect.min() + Scale(parentRect.size(), rt.anchorMax());
        const Vec2 size = (aMax - aMin) + rt.sizeDelta();
        const Vec3 localPos{Lerp(aMin, aMax, rt.pivot()) + rt.anchoredPosition(), rt.localZ()};
        s.world = parent.world * Mat4::TRS(localPos, rt.localRotation(), rt.localScale());
        const Vec2 mn = -Scale(size, rt.pivot());
        s.rect = {mn.x, mn.y, size.x, size.y};
        bool masked = false;
        for (auto& c : node.components()) {
            if (!c->isActiveAndEnabled()) continue;
            const ComponentRoles& roles = c->roles();
            if (auto* g = roles.canvasGroup) {
                if (g->ignoreParentGroups) s.group = GroupState{};
                s.group.alpha *= g->alpha;
                s.group.interactable = s.group.interactable && g->interactable;
                s.group.blocksRaycasts = s.group.blocksRaycasts && g->blocksRaycasts;
            } else if (auto* cv = roles.canvas) {
                if (cv->overrideSorting && !layerRoot) {
                    WalkState layered = parent;
                    layered.layer = NewLayer(cv->sortingOrder);
                    Walk(node, layered, parentRect, true);
                    return;
                }
            } else if (roles.mask) {
                masked = true;
            }
        }
        if (masked) {
            auto b = ScreenBounds(s.world, s.rect);
            s.clip = s.clip ? s.clip->Intersect(*b) : *b;
        }
        if (!visit_(node, s)) return;
        const Rect own = s.rect;
        for (Node* child : node.children()) {
            if (child->activeInHierarchy()) Walk(*child, s, own, false);
        }
    }

    Visit& visit_;
};

// Layers in back-to-front order.
inline std::vector<int> LayerOrder(const std::vector<Layer>& layers) {
    std::vector<int> order(layers.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return layers[a].sortOrder < layers[b].sortOrder; });
    return order;
}

}  // namespace Engine::detail
