#pragma once
// Pointer and key dispatch. A pointer event raycasts the tree front to back (active nodes,
// raycast targets, groups that block raycasts, masks) and goes to the nearest node, from the hit
// upwards, with a running component that handles it; every such component on that node is
// called. Click is an up on the press target without a drag; a drag begins once the pointer has
// moved pixelDragThreshold pixels from the press. Moves are combined as the engine's input module
// reads them, once per frame: a run of move events becomes one move to the last position, whose
// delta is the run's sum, so a drag handler sees one drag event per frame. Only the primary
// button presses (the pointer is a touch); other buttons dispatch nothing.
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Node.h"

namespace Engine {

class World;
class Graphic;

struct PointerEventData {
    PointerButton button = PointerButton::Left;
    Vec2 position, delta, pressPosition, scrollDelta;
    NodeHandle pointerEnter;     // innermost hovered node (the raycast hit)
    NodeHandle pointerPress;     // the node that took the down (or the click handler)
    NodeHandle rawPointerPress;  // the hit at the press
    NodeHandle pointerDrag;      // the drag handler found at the press
    NodeHandle pointerCurrentRaycast;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = -1;
    bool used = false;
    void Use() { used = true; }
};

struct KeyEventData {
    Key key = Key::Unknown;
    Modifiers modifiers;
    bool used = false;
};

class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData&) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
class IScrollHandler { public: virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };
class ISelectHandler { public: virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
class IDeselectHandler { public: virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };
// Keys and typed text go to the selected node.
class IKeyHandler { public: virtual ~IKeyHandler() = default; virtual void OnKey(KeyEventData&) = 0; };
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    // An input method's pending text, shown but not yet typed; committed text arrives as OnTextInput.
    virtual void OnTextComposition(const std::string& /*utf8*/, int /*cursor*/) {}
};

struct RaycastHit {
    Node* node = nullptr;
    Graphic* graphic = nullptr;
    int sortOrder = 0;
    explicit operator bool() const { return node != nullptr; }
};

class EventSystem {
public:
    explicit EventSystem(World& world) : world_(world) {}

    int pixelDragThreshold = 10;

    // The topmost graphic under a screen point.
    RaycastHit Raycast(Vec2 screen) const;
    // Every graphic under the point, front to back.
    std::vector<RaycastHit> RaycastAll(Vec2 screen) const;
    bool IsPointerOverNode(const Node& node) const;

    Node* currentSelected() const { return selected_.Get(); }
    void SetSelected(Node* node);
    const PointerEventData& pointer() const { return pointer_; }
    PointerEventData& pointer() { return pointer_; }

    // The nearest node from `n` upwards with a running component of interface I.
    template <class I>
    static Node* GetEventHandler(Node* n);
    // Calls `fn(I&)` on every running component of `n` implementing I (inside the exception
    // boundary). Returns whether any did.
    template <class I, class F>
    bool Execute(Node* n, F&& fn);
    template <class I, class F>
    Node* ExecuteHierarchy(Node* n, F&& fn) {
        Node* h = GetEventHandler<I>(n);
        if (h) Execute<I>(h, fn);
        return h;
    }

    // Dispatches this frame's input events (called by the frame loop).
    void Process();

private:
    void ProcessPointerDown(const InputEvent& e);
    void ProcessPointerUp(const InputEvent& e);
    void ProcessMove(const InputEvent& e);
    void ProcessWheel(const InputEvent& e);
    void ProcessKey(const InputEvent& e);
    void ProcessText(const InputEvent& e);
    void UpdateHover(Node* hit);
    void ProcessDrag();

    World& world_;
    PointerEventData pointer_;
    NodeHandle selected_;
    bool pressHeld_ = false;
    std::vector<NodeHandle> hovered_;  // the hovered chain, innermost first
};

template <class I>
Node* EventSystem::GetEventHandler(Node* n) {
    for (; n; n = n->parent()) {
        for (auto& c : n->components())
            if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return n;
    }
    return nullptr;
}

}  // namespace Engine

#include "engine/World.h"

namespace Engine {
template <class I, class F>
bool EventSystem::Execute(Node* n, F&& fn) {
    if (!n) return false;
    bool any = false;
    const NodeHandle h = n->Handle();
    for (std::size_t i = 0; i < n->components().size(); ++i) {
        if (!h.Get()) break;  // a handler destroyed the node
        Component* c = n->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* target = dynamic_cast<I*>(c)) {
            any = true;
            world_.Guard("pointer event", [&] { fn(*target); });
        }
    }
    return any;
}
}  // namespace Engine
