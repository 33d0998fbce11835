/*
 * Turns the frame's input events into handler calls on nodes. Pointer events are ray cast against
 * the tree through HitCollector, and the hit drives hover, press, click, drag and scroll; key and
 * text events go to the selected node instead. The state of one gesture lives in pointer_ and
 * pressHeld_: a press fills it, moves may turn it into a drag, and the release reads and then
 * clears it. Nodes are kept between events as handles and looked up again after handlers run,
 * because a handler may destroy them.
 */
#include "engine/EventSystem.h"

#include <algorithm>

#include "engine/Graphics.h"
#include "engine/TreeWalk.h"

namespace Engine {

namespace {
// Visitor for the tree walk that gathers the graphics under a point. Returning false from the call
// operator keeps the walk out of the node's subtree, so a blocked group or a missed clip rules out
// everything below it.
struct HitCollector {
    Vec2 point;
    bool all = false;
    std::vector<std::vector<RaycastHit>> perLayer;  // in draw order within each layer

    bool operator()(Node& node, const detail::WalkState& s) {
        if (!s.group.blocksRaycasts) return false;  // nothing below can catch the ray
        if (s.clip && !s.clip->Contains(point)) return false;
        for (auto& c : node.components()) {
            Graphic* g = c->roles().graphic;
            if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
            if (!Hits(s, g)) continue;
            // The list grows only as far as the highest layer with a hit, which is why both ray
            // casts resize it to the full layer count before indexing.
            if (perLayer.size() <= static_cast<std::size_t>(s.layer)) perLayer.resize(s.layer + 1);
            auto& list = perLayer[s.layer];
            if (!all) list.clear();  // a later hit in draw order is in front
            list.push_back({&node, g, 0});
            // One hit per node is enough, so further graphics on the same node are not tested.
            break;
        }
        return true;
    }

    // Tests the point against the node's rectangle in local space. Text is settled by the
    // rectangle alone, while other kinds also ask their own IsRaycastHit.
    bool Hits(const detail::WalkState& s, const Graphic* g) const {
        const auto& m = s.world.m;
        // Column 3 holds the translation. With scale 2 and translation 100, a point at x = 150
        // becomes local x = 25. The non-zero tests protect the divisions; a node scaled to zero
        // falls through to the general case.
        if (m[0][1] == 0 && m[0][2] == 0 && m[1][0] == 0 && m[1][2] == 0 && m[0][0] != 0 && m[1][1] != 0) {
            // Unrotated: undo the scale and translation directly.
            const Vec2 local{(point.x - m[3][0]) / m[0][0], (point.y - m[3][1]) / m[1][1]};
            if (!s.rect.Contains(local)) return false;
            return g->kind() == GraphicKind::Text || g->IsRaycastHit(point);
        }
        Mat4 inv;
        if (!s.world.InverseAffine(inv)) return false;
        // The screen point becomes a ray along z, carried into local space as origin a and
        // direction b.
        const Vec3 a = inv.MultiplyPoint({point.x, point.y, 0});
        const Vec3 b = inv.MultiplyVector({0, 0, 1});
        if (std::fabs(b.z) < 1e-6f) return false;
        // Finds where the ray meets the local plane z = 0: a.z = 4 and b.z = -2 give t = 2. A ray
        // nearly parallel to the plane was rejected above, as its b.z would make t meaningless.
        const float t = -a.z / b.z;
        if (!s.rect.Contains({a.x + b.x * t, a.y + b.y * t})) return false;
        // A graphic with its own hit shape (non-rectangular) has the last word.
        return g->kind() == GraphicKind::Text || g->IsRaycastHit(point);
    }
};
}  // namespace

std::vector<RaycastHit> EventSystem::RaycastAll(Vec2 screen) const {
    HitCollector collector{screen, true, {}};
    detail::TreeWalker walker(collector);
    walker.WalkWorld(world_);
    collector.perLayer.resize(walker.layers.size());
    std::vector<RaycastHit> out;
    auto order = detail::LayerOrder(walker.layers);
    // Layers and the hits in them are stored back to front, so both loops run in reverse. Layers
    // drawn as [a, b] and then [c] come out as c, b, a.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto& list = collector.perLayer[*it];
        for (auto h = list.rbegin(); h != list.rend(); ++h) {
            h->sortOrder = walker.layers[*it].sortOrder;
            out.push_back(*h);
        }
    }
    return out;
}

// Returns the frontmost hit only. The collector keeps just the last hit of each layer, so the
// first non-empty layer from the front decides, and a miss gives an empty hit.
RaycastHit EventSystem::Raycast(Vec2 screen) const {
    HitCollector collector{screen, false, {}};
    detail::TreeWalker walker(collector);
    walker.WalkWorld(world_);
    collector.perLayer.resize(walker.layers.size());
    auto order = detail::LayerOrder(walker.layers);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto& list = collector.perLayer[*it];
        if (!list.empty()) {
            RaycastHit hit = list.back();
            hit.sortOrder = walker.layers[*it].sortOrder;
            return hit;
        }
    }
    return {};
}

bool EventSystem::IsPointerOverNode(const Node& node) const {
    // Casts afresh at the current pointer position instead of using the stored hover chain, so it
    // reflects the tree as it is now.
    RaycastHit hit = Raycast(world_.input().pointerPosition());
    return hit && hit.node->IsChildOf(node);
}

void EventSystem::SetSelected(Node* node) {
    Node* current = selected_.Get();
    if (current == node) return;
    // Emptied before OnDeselect, so a handler that asks for the selection finds none, and one that
    // clears it again returns at once without recursion.
    selected_ = {};
    if (current) Execute<IDeselectHandler>(current, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (node) {
        selected_ = node->Handle();
        Execute<ISelectHandler>(node, [](ISelectHandler& h) { h.OnSelect(); });
    }
}

void EventSystem::Process() {
    const auto events = world_.input().frameEvents();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const InputEvent& e = events[i];
        const bool primary = e.button == PointerButton::Left;
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                if (primary) ProcessPointerDown(e);
                break;
            case InputEvent::Type::PointerUp:
                if (primary) ProcessPointerUp(e);
                break;
            // A run of moves collapses into its last one, but other events end the run. Move,
            // move, down, move is handled as move, down, move, so the press still sees the hover
            // state before it.
            case InputEvent::Type::PointerMove:
                while (i + 1 < events.size() && events[i + 1].type == InputEvent::Type::PointerMove) ++i;
                ProcessMove(events[i]);
                break;
            case InputEvent::Type::Wheel: ProcessWheel(e); break;
            case InputEvent::Type::KeyDown: ProcessKey(e); break;
            case InputEvent::Type::KeyUp: break;
            case InputEvent::Type::Text:
            case InputEvent::Type::Composition: ProcessText(e); break;
            // Touch gestures are read from the input's touch state; a tap reaches the views
            // through the pointer events the platform makes of it.
            case InputEvent::Type::TouchDown:
            case InputEvent::Type::TouchUp: break;
        }
    }
}

// Compares the old and new chains from the hit node up to its root and notifies only the
// difference. Going from child B to child C of A sends an exit to B and an enter to C, and nothing
// to A. Exits run from the innermost node outwards, enters from the outermost inwards.
void EventSystem::UpdateHover(Node* hit) {
    std::vector<NodeHandle> chain;
    for (Node* n = hit; n; n = n->parent()) chain.push_back(n->Handle());
    auto contains = [](const std::vector<NodeHandle>& v, const NodeHandle& h) {
        return std::find(v.begin(), v.end(), h) != v.end();
    };
    const auto old = hovered_;
    // Stored before any handler runs, so handlers meet the new hover state; the loops work on the
    // local copies.
    hovered_ = chain;
    pointer_.pointerEnter = hit ? hit->Handle() : NodeHandle{};
    for (const NodeHandle& h : old) {
        if (contains(chain, h)) continue;
        if (Node* n = h.Get()) Execute<IPointerExitHandler>(n, [&](IPointerExitHandler& x) { x.OnPointerExit(pointer_); });
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (contains(old, *it)) continue;
        if (Node* n = it->Get()) Execute<IPointerEnterHandler>(n, [&](IPointerEnterHandler& x) { x.OnPointerEnter(pointer_); });
    }
}

void EventSystem::ProcessMove(const InputEvent& e) {
    pointer_.delta = e.position - pointer_.position;
    pointer_.position = e.position;
    RaycastHit hit = Raycast(e.position);
    pointer_.pointerCurrentRaycast = hit ? hit.node->Handle() : NodeHandle{};
    UpdateHover(hit.node);
    ProcessDrag();
}

void EventSystem::ProcessDrag() {
    Node* drag = pointer_.pointerDrag.Get();
    if (!drag || !pressHeld_) return;
    if (!pointer_.dragging) {
        // Measured from the press, not from the last move, so slow movement adds up. With a
        // threshold of 10, an offset of (6, 8) has length 10 and starts the drag.
        const float moved = (pointer_.position - pointer_.pressPosition).Length();
        if (pointer_.useDragThreshold && moved < static_cast<float>(pixelDragThreshold)) return;
        pointer_.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
        // A press target other than the dragged one is released without a click.
        Node* press = pointer_.pointerPress.Get();
        if (press && press != drag)
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
        pointer_.eligibleForClick = false;
        // Forgetting the press target here keeps the release from sending it a second OnPointerUp.
        if (press != drag) pointer_.pointerPress = {};
        // OnBeginDrag may have removed the node, so the handle is resolved again before OnDrag.
        drag = pointer_.pointerDrag.Get();
        if (!drag) return;
    }
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(pointer_); });
}

void EventSystem::ProcessPointerDown(const InputEvent& e) {
    pointer_.delta = e.position - pointer_.position;
    pointer_.position = e.position;
    pointer_.button = e.button;
    pointer_.pressPosition = e.position;
    pressHeld_ = true;
    // The gesture flags are reset before any handler is called, so nothing from the previous press
    // leaks into this one.
    pointer_.used = false;
    pointer_.dragging = false;
    pointer_.eligibleForClick = true;
    pointer_.useDragThreshold = true;
    RaycastHit hit = Raycast(e.position);
    Node* over = hit.node;
    pointer_.pointerCurrentRaycast = over ? over->Handle() : NodeHandle{};
    UpdateHover(over);

    // Pressing elsewhere ends the current selection.
    if (Node* sel = selected_.Get()) {
        // Only clears the selection; choosing a new one is left to whoever calls SetSelected.
        if (GetEventHandler<ISelectHandler>(over) != sel) SetSelected(nullptr);
    }

    Node* press = ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
    // Without a press handler, the click handler's node becomes the press target, so a node that
    // handles only clicks can still get one on release.
    if (!press) press = GetEventHandler<IPointerClickHandler>(over);
    const double now = world_.clock().UnscaledTime();
    if (press && press->Handle() == pointer_.pointerPress && now - pointer_.clickTime < 0.3) ++pointer_.clickCount;
    else pointer_.clickCount = 1;
    pointer_.clickTime = now;
    pointer_.pointerPress = press ? press->Handle() : NodeHandle{};
    pointer_.rawPointerPress = over ? over->Handle() : NodeHandle{};
    // The drag target is looked up separately from the press target, so the two may be different
    // nodes.
    Node* drag = GetEventHandler<IDragHandler>(over);
    pointer_.pointerDrag = drag ? drag->Handle() : NodeHandle{};
    if (drag)
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pointer_); });
}

void EventSystem::ProcessPointerUp(const InputEvent& e) {
    pointer_.delta = e.position - pointer_.position;
    pointer_.position = e.position;
    RaycastHit hit = Raycast(e.position);
    Node* over = hit.node;
    pointer_.pointerCurrentRaycast = over ? over->Handle() : NodeHandle{};
    if (pointer_.delta.x != 0 || pointer_.delta.y != 0) {
        // The release point may be a move the platform folded into the up.
        if (Node* drag = pointer_.pointerDrag.Get()) {
            if (!pointer_.dragging) {
                const float moved = (pointer_.position - pointer_.pressPosition).Length();
                if (moved >= static_cast<float>(pixelDragThreshold)) {
                    pointer_.dragging = true;
                    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
                    pointer_.eligibleForClick = false;
                }
            }
            // A short move leaves dragging false and sends nothing. The handle is read again
            // because OnBeginDrag may have removed the node.
            if (pointer_.dragging && (drag = pointer_.pointerDrag.Get()))
                Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(pointer_); });
        }
    }
    Node* press = pointer_.pointerPress.Get();
    // The pressed node gets its release even when the pointer has left it.
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    Node* clickHandler = GetEventHandler<IPointerClickHandler>(over);
    press = pointer_.pointerPress.Get();
    // A click needs the release point to lead to the same node that was pressed, and no drag in
    // between.
    if (press && press == clickHandler && pointer_.eligibleForClick && !pointer_.dragging)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    if (Node* drag = pointer_.pointerDrag.Get(); drag && pointer_.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    // Cleared only after the up, click and end-drag handlers, which still read the gesture from
    // pointer_.
    pressHeld_ = false;
    pointer_.eligibleForClick = false;
    pointer_.pointerPress = {};
    pointer_.rawPointerPress = {};
    pointer_.pointerDrag = {};
    pointer_.dragging = false;
    UpdateHover(over);
}

void EventSystem::ProcessWheel(const InputEvent& e) {
    pointer_.position = e.position;
    pointer_.scrollDelta = e.wheel;
    RaycastHit hit = Raycast(e.position);
    ExecuteHierarchy<IScrollHandler>(hit.node, [&](IScrollHandler& h) { h.OnScroll(pointer_); });
    // Reset so that later pointer events do not carry this wheel step.
    pointer_.scrollDelta = {};
}

void EventSystem::ProcessKey(const InputEvent& e) {
    Node* sel = selected_.Get();
    // Without a selection, or once the selected node is gone, key events are dropped.
    if (!sel) return;
    KeyEventData data{e.key, e.modifiers, false};
    Execute<IKeyHandler>(sel, [&](IKeyHandler& h) { h.OnKey(data); });
}

void EventSystem::ProcessText(const InputEvent& e) {
    Node* sel = selected_.Get();
    if (!sel) return;
    if (e.type == InputEvent::Type::Composition)
        Execute<ITextInputHandler>(sel, [&](ITextInputHandler& h) { h.OnTextComposition(e.text, e.compositionCursor); });
    else
        Execute<ITextInputHandler>(sel, [&](ITextInputHandler& h) { h.OnTextInput(e.text); });
}

}  // namespace Engine
