#pragma once
// Base of everything attached to a node. The world calls the life-cycle hooks in this order:
// OnCreate (once, when the node is first active in the hierarchy), OnEnable, OnStart (once, at the
// start of the first frame in which it is active and enabled), OnUpdate / OnLateUpdate each frame,
// OnDisable, and OnTeardown (once, only if it was created) when its node is destroyed or the
// component is removed.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/Cancellation.h"
#include "core/Loop.h"
#include "core/Task.h"

namespace Engine {

class Node;
class World;
class RectTransform;
struct NodeHandle;
class Graphic;
class CanvasGroup;
class Canvas;
class RectMask;
class ILayoutElement;
class ILayoutSelfController;
class ILayoutGroup;
class ILayoutIgnorer;

// What a component is to the tree walks, found once when it is attached (the walks run every
// frame over every node and must not cast each time).
struct ComponentRoles {
    Graphic* graphic = nullptr;
    CanvasGroup* canvasGroup = nullptr;
    Canvas* canvas = nullptr;
    RectMask* mask = nullptr;
    ILayoutElement* layoutElement = nullptr;
    ILayoutSelfController* selfController = nullptr;
    ILayoutGroup* layoutGroup = nullptr;
    ILayoutIgnorer* layoutIgnorer = nullptr;
};

class Component {
public:
    Component();
    virtual ~Component();
    Component& operator=(const Component&) = delete;

    // A copy for a clone of the node (World::Clone): the configuration, not the run-time state,
    // with references into the cloned subtree redirected to the clone. Null: not clonable.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    // Short class name for log lines and view paths (namespaces removed).
    virtual std::string ClassName() const;

    Node& node() const { return *node_; }
    NodeHandle nodeHandle() const;
    RectTransform& rectTransform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and its node active in the hierarchy (the hooks' notion of "running").
    bool isActiveAndEnabled() const { return running_; }
    bool IsCreated() const { return created_; }
    bool IsStarted() const { return started_; }
    bool IsTornDown() const { return tornDown_; }

    // Cancelled when the component is torn down; delays and requests tied to it end with it.
    Core::CancellationToken DestroyCancellationToken();
    // A delay on the frame clock that ends cancelled if the component is torn down first.
    Core::Task<void> Delay(double seconds, Core::TimeKind kind = Core::TimeKind::Scaled);

    template <class T>
    T* GetComponent() const;
    const ComponentRoles& roles() const { return roles_; }
    // Unique per component made in the process (references tell a reused address apart).
    std::uint64_t serial() const { return serial_; }

protected:
    // Copies the enabled flag only; a clone starts its life anew. Subclasses that support Clone
    // copy their configuration fields.
    Component(const Component& other);
    // The usual Clone of a copyable component: `return CloneAs(*this);`. A subclass that does not
    // override Clone is not clonable (it would be sliced to T).
    template <class T>
    static std::unique_ptr<Component> CloneAs(const T& self) {
        if (typeid(self) != typeid(T)) return nullptr;
        return std::unique_ptr<Component>(new T(self));
    }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnTeardown() {}
    // Notifications from the tree.
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnTransformChildrenChanged() {}
    virtual void OnTransformParentChanged() {}

private:
    friend class World;
    friend class Node;
    friend class RectTransform;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool running_ = false;   // OnEnable called and OnDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool tornDown_ = false;
    bool removePending_ = false;
    std::uint64_t serial_ = 0;
    std::size_t updateSlot_ = static_cast<std::size_t>(-1);
    std::unique_ptr<Core::CancellationSource> destroySource_;
    ComponentRoles roles_;
};

}  // namespace Engine
