/*
 * Raises and removes one input-catching node, with blockerEnabled and the node handle kept in
 * step.
 */
#include "ui/views/InteractivityBlocker.h"

#include "engine/Graphics.h"
#include "engine/World.h"

namespace Velmo::Frontend {

void InteractivityBlocker::EnableBlocker(Engine::Node& parent) {
    if (blockerEnabled) return;
    Engine::Node& node = parent.world().CreateNode("InteractivityBlocker", &parent);
    // Last among the siblings, so it lies over those present now; children added later are not
    // covered.
    node.SetAsLastSibling();
    node.AddComponent<Engine::RaycastGraphic>().raycastTarget = true;
    node.rect().StretchToParent();
    blocker = node.Handle();
    blockerEnabled = true;
}

void InteractivityBlocker::DisableBlocker() {
    // The handle yields null if the parent took the blocker with it.
    if (Engine::Node* node = blocker.Get()) node->Destroy();
    blocker = {};
    blockerEnabled = false;
}

}  // namespace Velmo::Frontend
