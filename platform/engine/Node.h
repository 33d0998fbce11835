#pragma once
// A node of the object tree: a name, an active flag, a parent, ordered children (sibling order is
// draw order and hit order), a rect transform and attached components. The world owns every node;
// code that keeps a node across a frame or an await holds a NodeHandle and checks it first.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/RectTransform.h"

namespace Engine {

class World;
class Node;

namespace detail {
// While a subtree is cloned, copies of handles and references that point into the original
// subtree are redirected to the clone's own parts (see World::Clone).
struct CloneMap;
extern thread_local constinit const CloneMap* t_cloneMap;
void RemapHandle(NodeHandle& h);
}  // namespace detail

// Generation-checked reference: reads as null once the node is destroyed.
struct NodeHandle {
    World* world = nullptr;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    NodeHandle() = default;
    NodeHandle(World* w, std::uint32_t i, std::uint32_t g) : world(w), index(i), generation(g) {}
    NodeHandle(const NodeHandle& o) : world(o.world), index(o.index), generation(o.generation) {
        if (detail::t_cloneMap) detail::RemapHandle(*this);
    }
    NodeHandle& operator=(const NodeHandle&) = default;

    Node* Get() const;
    Node* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    bool operator==(const NodeHandle& o) const {
        return world == o.world && index == o.index && generation == o.generation;
    }
};

// A component reference that reads as null once its node is destroyed or the component removed.
// Copied while a subtree is cloned, a reference into that subtree names the clone's counterpart.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* c);  // NOLINT: implicit from a pointer, like the engine's object references
    Ref(T& c) : Ref(&c) {}  // NOLINT
    Ref(const Ref& o);
    Ref& operator=(const Ref& o) = default;
    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }

private:
    NodeHandle node_;
    mutable T* ptr_ = nullptr;
    mutable std::uint64_t serial_ = 0;      // the component's serial, against address reuse
    mutable std::uint32_t epoch_ = 0;       // the node's component epoch when last checked
    mutable std::int32_t pendingIndex_ = -1;  // a clone's component not resolved yet
};

class Node {
public:
    Node(World& world, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;

    World& world() const { return *world_; }
    NodeHandle Handle() const { return handle_; }
    RectTransform& rect() { return rect_; }
    const RectTransform& rect() const { return rect_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Node* GetChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Moves the node under `parent` (null: a root) as its last child. With worldPositionStays the
    // world position, rotation and scale are kept; otherwise the local values are.
    void SetParent(Node* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Node& ancestor) const;  // true for itself too
    // Finds a descendant by a path of names separated by '/'.
    Node* Find(std::string_view path) const;
    // The path of names from the root, e.g. "Canvas/Popup/Button".
    std::string Path() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Removes a component at the end of the frame (its disable and teardown hooks run then).
    void RemoveComponent(Component& c);
    // Removes it now. References to it read as null afterwards.
    void RemoveComponentImmediate(Component& c);
    template <class T>
    bool RemoveComponent() {
        T* c = GetComponent<T>();
        if (c) RemoveComponent(*c);
        return c != nullptr;
    }
    // Bumped whenever a component leaves the node (references check it).
    std::uint32_t componentEpoch() const { return componentEpoch_; }

    // Destroyed at the end of the frame (disable and teardown hooks run then, once).
    void Destroy();
    // Destroyed now.
    void DestroyImmediate();
    bool IsDestroyPending() const { return destroyPending_; }

private:
    friend class World;
    friend class RectTransform;
    void AttachComponent(std::unique_ptr<Component> c);
    template <class T, class F>
    void VisitSubtree(bool includeInactive, F&& f) const;

    World* world_;
    NodeHandle handle_;
    RectTransform rect_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    std::uint32_t componentEpoch_ = 0;
};

template <class T, class... Args>
T& Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AttachComponent(std::move(owned));
    return ref;
}

template <class T>
T* Node::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T, class F>
void Node::VisitSubtree(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) f(t);
    for (Node* child : children_) child->VisitSubtree<T>(includeInactive, f);
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitSubtree<T>(includeInactive, [&](T* t) {
        if (!found) found = t;
    });
    return found;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitSubtree<T>(includeInactive, [&](T* t) { out.push_back(t); });
    return out;
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
        if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return node_->GetComponent<T>();
}

namespace detail {
struct CloneMap {
    std::unordered_map<const Node*, NodeHandle> nodes;  // original → clone
};
// The index of a cloned component in its node, when `c` lies in the subtree being cloned.
std::int32_t RemapComponentIndex(const Component* c);
}  // namespace detail

template <class T>
Ref<T>::Ref(T* c) : ptr_(c) {
    if (!c) return;
    const Component* base = c;
    node_ = base->node().Handle();
    serial_ = base->serial();
    epoch_ = base->node().componentEpoch();
}

template <class T>
Ref<T>::Ref(const Ref& o) : node_(o.node_), ptr_(o.ptr_), serial_(o.serial_), epoch_(o.epoch_), pendingIndex_(o.pendingIndex_) {
    if (detail::t_cloneMap && ptr_) {
        const std::int32_t index = detail::RemapComponentIndex(ptr_);
        if (index >= 0) {
            // The clone's component may not exist yet: found by its index on first use.
            ptr_ = nullptr;
            pendingIndex_ = index;
        }
    }
}

template <class T>
T* Ref<T>::Get() const {
    Node* n = node_.Get();
    if (!n) return nullptr;
    if (pendingIndex_ >= 0) {
        const auto& list = n->components();
        if (static_cast<std::size_t>(pendingIndex_) >= list.size()) return nullptr;
        ptr_ = dynamic_cast<T*>(list[static_cast<std::size_t>(pendingIndex_)].get());
        pendingIndex_ = -1;
        if (!ptr_) return nullptr;
        const Component* base = ptr_;
        serial_ = base->serial();
        epoch_ = n->componentEpoch();
    }
    if (!ptr_) return nullptr;
    if (epoch_ != n->componentEpoch()) {
        // A component left the node: make sure this one is still there.
        bool found = false;
        for (const auto& c : n->components())
            if (c.get() == static_cast<const Component*>(ptr_) && c->serial() == serial_) found = true;
        if (!found) {
            ptr_ = nullptr;
            return nullptr;
        }
        epoch_ = n->componentEpoch();
    }
    return ptr_;
}

}  // namespace Engine
