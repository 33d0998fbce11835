#pragma once
// Base of everything attached to a node. The world calls the life-cycle hooks in this order:
// OnCreate (once, when the node is first active in the hierarchy), OnEnable, OnStart (once, at the
// start of the first frame in which it is active and enabled), OnUpdate / OnLateUpdate each frame,
// OnDisable, and OnTeardown (once, only if it was created) when its node is destroyed.
#include <memory>
#include <string>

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
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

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

protected:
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
    std::size_t updateSlot_ = static_cast<std::size_t>(-1);
    std::unique_ptr<Core::CancellationSource> destroySource_;
    ComponentRoles roles_;
};

}  // namespace Engine
