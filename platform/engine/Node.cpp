/*
 * Edits the node tree and attaches components, handing activation, notifications, layout marking
 * and removal to the World that owns the root list. Tree edits change the links first and notify
 * afterwards, so callbacks see the new structure. While the world's buildDepth_ is above zero,
 * activation is not refreshed here. Components get their role pointers once, on attachment, and
 * during cloning a thread-local map redirects handles from original nodes to their copies.
 */
#include "engine/Node.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cxxabi.h>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "engine/World.h"

namespace Engine {

Node::Node(World& world, std::string name_) : name(std::move(name_)), world_(&world), rect_(*this) {}
Node::~Node() = default;

void Node::SetActive(bool active) {
    // Setting the same value again does nothing, so no notification is repeated.
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    // During a build only the flag is recorded; activation and the parent's notification are both
    // skipped.
    if (world_->buildDepth_ > 0) return;
    world_->RefreshActivation(*this);
    if (parent_) world_->NotifyChildrenChanged(*parent_);
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (destroyed_ || newParent == parent_) return;
    // Walks up from the new parent; meeting this node would mean a cycle, and upward walks such as
    // Path() would never end. This and the world check come before any change, so a throw leaves
    // the tree as it was.
    for (Node* p = newParent; p; p = p->parent_)
        if (p == this) throw std::invalid_argument("A node cannot become a child of its own subtree");
    if (newParent && newParent->world_ != world_) throw std::invalid_argument("The parent belongs to another world");
    Vec3 worldPos;
    Quat worldRot;
    Vec3 worldScale;
    // Read before detaching, while the old ancestors still determine the world transform.
    if (worldPositionStays) {
        worldPos = rect_.position();
        worldRot = rect_.rotation();
        worldScale = rect_.lossyScale();
    }
    Node* oldParent = parent_;
    world_->DetachFromParent(*this);
    world_->AttachChild(newParent, *this, -1);
    if (worldPositionStays) {
        // The local scale is the world scale divided by the new parent's: 2 under a parent of 4
        // becomes 0.5. Where the parent's scale is 0, the world scale is used as it is.
        Vec3 ps = newParent ? newParent->rect_.lossyScale() : Vec3::One();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        rect_.SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
        rect_.SetRotation(worldRot);
        rect_.SetPosition(worldPos);
    }
    if (world_->buildDepth_ == 0) world_->RefreshActivation(*this);
    if (oldParent) world_->NotifyChildrenChanged(*oldParent);
    if (newParent) world_->NotifyChildrenChanged(*newParent);
    world_->MarkLayoutDirty(*this);
    // Loops by index and rereads the size on each pass, because a callback may add a component and
    // reallocate the vector, which would invalidate iterators.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->running_) world_->Guard("OnTransformParentChanged", [&] { c->OnTransformParentChanged(); });
    }
}

int Node::GetSiblingIndex() const {
    // Nodes without a parent are ordered in the world's root list.
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The list is already one shorter here, so the index is the final position: moving A to 1 in
    // A, B, C gives B, A, C. Negative values go to the front and large ones to the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    if (parent_) world_->NotifyChildrenChanged(*parent_);
}

// Relies on SetSiblingIndex clamping an index past the end to the last place.
void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// A node counts as a child of itself, since the walk starts at this node.
bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == &ancestor) return true;
    return false;
}

// Follows names separated by slashes through direct children, starting below this node. The first
// match in sibling order wins, active or not, and there is no backtracking to a later sibling of
// the same name. An empty path returns this node.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (Node* c : cur->children_)
            if (c->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

// Starts with the root's own name, so the result cannot be passed to Find() on that root, which
// looks for the first name among its children.
std::string Node::Path() const {
    std::string out = name;
    for (const Node* p = parent_; p; p = p->parent_) out = p->name + "/" + out;
    return out;
}

namespace {

// Where each role's subobject lies from the component's own. A type's layout is the same for every
// object of it, so its eight casts are worked out once per type: a score sheet of a hundred cells
// attaches a thousand components, and the casts were half the time of building it.
constexpr std::ptrdiff_t kNoRole = PTRDIFF_MIN;
// RoleOffsetsOf fills this by position, so the order of the fields must match the order of its
// casts.
struct RoleOffsets {
    std::ptrdiff_t graphic, canvasGroup, canvas, mask, layoutElement, selfController, layoutGroup, layoutIgnorer;
};

template <class T>
std::ptrdiff_t RoleOffset(Component* c) {
    // A cross-cast: an interface such as ILayoutElement is not derived from Component, so its
    // subobject usually lies at another address. An offset of 0 is valid, hence the separate
    // marker for a missing role.
    T* role = dynamic_cast<T*>(c);
    return role ? reinterpret_cast<std::intptr_t>(role) - reinterpret_cast<std::intptr_t>(c) : kNoRole;
}

template <class T>
T* Role(Component* c, std::ptrdiff_t offset) {
    return offset == kNoRole ? nullptr : reinterpret_cast<T*>(reinterpret_cast<std::intptr_t>(c) + offset);
}

const RoleOffsets& RoleOffsetsOf(Component* c) {
    // One cache per thread, so no lock is needed.
    thread_local std::unordered_map<std::type_index, RoleOffsets> byType;
    // typeid of the dereferenced pointer gives the most derived type, so a subclass gets its own
    // entry.
    auto [it, added] = byType.try_emplace(std::type_index(typeid(*c)));
    if (added)
        it->second = {RoleOffset<Graphic>(c),        RoleOffset<CanvasGroup>(c),           RoleOffset<Canvas>(c),
                      RoleOffset<RectMask>(c),       RoleOffset<ILayoutElement>(c),        RoleOffset<ILayoutSelfController>(c),
                      RoleOffset<ILayoutGroup>(c),   RoleOffset<ILayoutIgnorer>(c)};
    // The reference stays valid as more types are added, because unordered_map does not move its
    // elements when it rehashes.
    return it->second;
}

}  // namespace

// Takes ownership. On a destroyed node it throws before anything is linked, and the component is
// freed with the argument.
void Node::AttachComponent(std::unique_ptr<Component> c) {
    if (destroyed_) throw std::logic_error("Cannot add a component to a destroyed node");
    c->node_ = this;
    Component* raw = c.get();
    const RoleOffsets& at = RoleOffsetsOf(raw);
    ComponentRoles& r = c->roles_;
    r.graphic = Role<Graphic>(raw, at.graphic);
    r.canvasGroup = Role<CanvasGroup>(raw, at.canvasGroup);
    r.canvas = Role<Canvas>(raw, at.canvas);
    r.mask = Role<RectMask>(raw, at.mask);
    r.layoutElement = Role<ILayoutElement>(raw, at.layoutElement);
    r.selfController = Role<ILayoutSelfController>(raw, at.selfController);
    r.layoutGroup = Role<ILayoutGroup>(raw, at.layoutGroup);
    r.layoutIgnorer = Role<ILayoutIgnorer>(raw, at.layoutIgnorer);
    // Taken before the move, which leaves c null. The component has its node, its roles and its
    // place in the list before the world hears of it.
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->OnComponentAdded(ref);
}

void Node::Destroy() { world_->Destroy(*this); }
void Node::DestroyImmediate() { world_->DestroyImmediate(*this); }
void Node::RemoveComponent(Component& c) { world_->RemoveComponent(c, false); }
void Node::RemoveComponentImmediate(Component& c) { world_->RemoveComponent(c, true); }

// ---------------------------------------------------------------- clone remapping

namespace detail {
thread_local constinit const CloneMap* t_cloneMap = nullptr;

// Points a handle at the copy of its node if that node was cloned too. Handles to nodes outside
// the map, and handles whose node is gone, stay as they are. The map must be set when the handle
// is live.
void RemapHandle(NodeHandle& h) {
    const CloneMap* map = t_cloneMap;
    t_cloneMap = nullptr;  // the lookups below copy handles themselves
    if (Node* n = h.Get()) {
        auto it = map->nodes.find(n);
        if (it != map->nodes.end()) h = it->second;
    }
    // Restored so that the next handle copied in the same clone is remapped as well.
    t_cloneMap = map;
}

// Gives the component's position on its node, or -1 when no clone is running, c is null or its
// node is not among those cloned.
std::int32_t RemapComponentIndex(const Component* c) {
    const CloneMap* map = t_cloneMap;
    if (!map || !c || !c->node().Handle().world) return -1;
    const Node& n = c->node();
    if (!map->nodes.count(&n)) return -1;
    const auto& list = n.components();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == c) return static_cast<std::int32_t>(i);
    return -1;
}
}  // namespace detail

// ---------------------------------------------------------------- Component

namespace {
// Starts at 1, so 0 is not handed out as a serial.
std::atomic<std::uint64_t> g_componentSerial{1};
}

// Relaxed order is enough: the serial only has to be unique and does not publish other data.
Component::Component() : serial_(g_componentSerial.fetch_add(1, std::memory_order_relaxed)) {}
// A copy keeps only the enabled flag from this class and gets a serial of its own. Node, roles and
// cancellation source are not carried over; AttachComponent links the copy to its node.
Component::Component(const Component& other)
    : enabled_(other.enabled_), serial_(g_componentSerial.fetch_add(1, std::memory_order_relaxed)) {}
Component::~Component() = default;

std::string Component::ClassName() const {
    const char* raw = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    // Falls back to the mangled name if demangling fails.
    std::string full = status == 0 && demangled ? demangled : raw;
    // __cxa_demangle allocates with malloc, so the caller must free the result; freeing null does
    // nothing.
    std::free(demangled);
    const auto lt = full.find('<');
    // Searches for the last scope mark before any template arguments, so Engine::Foo<Engine::Bar>
    // becomes Foo<Engine::Bar> and not Bar>.
    const auto cut = full.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    return cut == std::string::npos ? full : full.substr(cut + 2);
}

// This and the accessors below go through node_, which AttachComponent sets, so a component's
// constructor must not call them.
NodeHandle Component::nodeHandle() const { return node_->Handle(); }
RectTransform& Component::rectTransform() const { return node_->rect(); }
World& Component::world() const { return node_->world(); }

void Component::SetEnabled(bool value) { node_->world().SetComponentEnabled(*this, value); }

Core::CancellationToken Component::DestroyCancellationToken() {
    // Created on first request, so a component that never asks for a token allocates no source.
    if (!destroySource_) {
        destroySource_ = std::make_unique<Core::CancellationSource>();
        // A token first requested after teardown comes already cancelled, so new work tied to it
        // does not outlive the component.
        if (tornDown_) destroySource_->Cancel();
    }
    return destroySource_->Token();
}

Core::Task<void> Component::Delay(double seconds, Core::TimeKind kind) {
    // The wait carries the component's own token, so cancelling destroySource_ reaches it too.
    return Core::Delay(seconds, DestroyCancellationToken(), kind);
}

}  // namespace Engine
