#pragma once
#include "engine/Canvas.h"
#include "engine/Node.h"

namespace Velmo::Frontend {

// The canvas group of a node, added when it has none.
inline Engine::CanvasGroup& EnsureCanvasGroup(Engine::Node& node) {
    if (auto* g = node.GetComponent<Engine::CanvasGroup>()) return *g;
    return node.AddComponent<Engine::CanvasGroup>();
}

}  // namespace Velmo::Frontend
