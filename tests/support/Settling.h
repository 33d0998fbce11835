#pragma once
// When a window test's view is ready for a pointer: shown, faded in, topmost at its point, and no
// longer moving. Conditions to wait on (see Patience.h), never a count of frames.
#include <string>

#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Node.h"
#include "engine/Selectable.h"
#include "engine/TestInput.h"
#include "engine/World.h"
#include "support/Patience.h"

namespace TestSupport {

// Why a pointer cannot use a node now (empty when it can): shown, faded in and taking touches
// through its canvas groups, an interactable control when it is one, and the topmost hit at a point
// of it. The reason tells a stalled window test where it stopped.
inline std::string WhyNotUsable(Engine::World& world, const Engine::Node& node) {
    if (!node.activeInHierarchy()) return "not shown";
    const Engine::GroupState group = Engine::EffectiveGroupState(node);
    if (group.alpha < 1) return "fading (alpha " + std::to_string(group.alpha) + ")";
    if (!group.interactable || !group.blocksRaycasts) return "its canvas group takes no touches";
    if (const auto* control = node.GetComponent<Engine::Selectable>(); control && !control->IsInteractable()) return "not interactable";
    const Engine::Vec2 centre = Engine::Testing::ScreenCenter(node);
    const auto hit = world.eventSystem().Raycast(centre);
    if (!hit) return "nothing hit at its centre (" + std::to_string(centre.x) + ", " + std::to_string(centre.y) + ")";
    if (hit.node != &node && !hit.node->IsChildOf(node)) return "covered by \"" + hit.node->name + "\"";
    return {};
}
inline bool Usable(Engine::World& world, const Engine::Node& node) { return WhyNotUsable(world, node).empty(); }

// Whether a node has stayed where it is for a span of game time (seconds of the world's clock, so
// a loaded machine's slow frames change nothing): a view that has finished moving in.
class Stillness {
public:
    explicit Stillness(double span = 0.5) : span_(span) {}
    // Looks at the node once per frame; true when it has not moved for the span.
    bool Still(const Engine::World& world, const Engine::Node& node) {
        const Engine::Vec2 at = Engine::Testing::ScreenCenter(node);
        const Engine::Rect r = node.rect().rect();
        const double now = world.clock().Time();
        if (!seen_ || &node != node_ || at.x != at_.x || at.y != at_.y || r.width != size_.x || r.height != size_.y) {
            seen_ = true;
            node_ = &node;
            at_ = at;
            size_ = {r.width, r.height};
            since_ = now;
            return false;
        }
        return now - since_ >= span_;
    }

private:
    double span_;
    bool seen_ = false;
    const Engine::Node* node_ = nullptr;
    Engine::Vec2 at_{}, size_{};
    double since_ = 0;
};

}  // namespace TestSupport
