/*
 * Flattens one world's node tree into a single list of drawables. The walker hands each node it
 * visits to a lambda that files the node's graphics in one bucket per layer, in walk order. The
 * buckets are joined afterwards in the order LayerOrder gives.
 */
#include "engine/Renderer.h"

#include "engine/Graphics.h"
#include "engine/TreeWalk.h"

namespace Engine {

DrawList BuildDrawList(World& world) {
    DrawList list;
    list.screenWidth = world.screen().width();
    list.screenHeight = world.screen().height();
    std::vector<std::vector<DrawItem>> perLayer;
    auto visit = [&](Node& node, const detail::WalkState& s) {
        if (s.group.alpha <= 0) return false;  // an invisible group hides its subtree
        for (auto& c : node.components()) {
            Graphic* g = c->roles().graphic;
            if (!g || !g->isActiveAndEnabled() || g->kind() == GraphicKind::RaycastOnly) continue;
            if (perLayer.size() <= static_cast<std::size_t>(s.layer)) perLayer.resize(s.layer + 1);
            Color col = g->color * g->stateTint;
            col.a *= s.group.alpha;
            perLayer[s.layer].push_back(DrawItem{g, &node, s.world, s.rect, col, s.group.alpha, s.clip, 0});
        }
        return true;
    };
    detail::TreeWalker walker(visit);
    walker.WalkWorld(world);
    // Layers that drew nothing may have no bucket yet; this adds empty ones so the lookup by layer
    // number below stays in range.
    perLayer.resize(walker.layers.size());
    for (int layer : detail::LayerOrder(walker.layers)) {
        for (auto& item : perLayer[layer]) {
            item.sortOrder = walker.layers[layer].sortOrder;
            list.items.push_back(item);
        }
    }
    return list;
}

}  // namespace Engine
