#pragma once
// A full-stretch, invisible ray catcher raised over a view while it must not take input.
#include "engine/Node.h"

namespace Velmo::Frontend {

struct InteractivityBlocker {
    bool blockerEnabled = false;
    Engine::NodeHandle blocker;

    // Nothing when already enabled; otherwise creates "InteractivityBlocker" as the last child of `parent`.
    void EnableBlocker(Engine::Node& parent);
    void DisableBlocker();
};

}  // namespace Velmo::Frontend
