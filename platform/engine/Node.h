#pragma once
// A node of the object tree: a name, an active flag, a parent, ordered children (sibling order is
// draw order and hit order), a rect transform and attached components. The world owns every node;
// code that keeps a node across a frame or an await holds a NodeHandle and checks it first.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/RectTransform.h"

namespace Engine {

class World;
class Node;

// Generation-checked reference: reads as null once the node is destroyed.
struct NodeHandle {
    World* world = nullptr;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    Node* Get() const;
    Node* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    bool operator==(const NodeHandle& o) const {
        return world == o.world && index == o.index && generation == o.generation;
    }
};

// A component reference that reads as null once its node is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* c);  // NOLINT: implicit from a pointer, like the engine's object references
    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }

private:
    NodeHandle node_;
    T* ptr_ = nullptr;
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

template <class T>
Ref<T>::Ref(T* c) : ptr_(c) {
    if (c) node_ = c->node().Handle();
}

template <class T>
T* Ref<T>::Get() const {
    return ptr_ && node_.Get() ? ptr_ : nullptr;
}

}  // namespace Engine
