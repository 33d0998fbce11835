/*
 * Keeps a tree of nodes and drives their components through create, enable, start, update, disable
 * and teardown, one frame at a time. Nodes sit in slots with a generation count, which is how a
 * handle notices that its node is gone. Destroying a node frees its slot at once, but the object
 * waits in a graveyard until neither a frame nor a guarded hook is running, so code still on the
 * stack keeps valid pointers. Template builds and clones raise buildDepth_, which holds activation
 * and its hooks back until the outermost build ends.
 */
#include "engine/World.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "core/Log.h"
#include "engine/Canvas.h"
#include "engine/Clipboard.h"
#include "engine/EventSystem.h"
#include "engine/ImagePicker.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Renderer.h"
#include "engine/Routine.h"
#include "engine/TextMeasurer.h"
#include "engine/Tween.h"

namespace Engine {

namespace {
// One current world per thread. WorldScope saves the old value and puts it back, so scopes must
// end in reverse order of their start.
thread_local World* t_world = nullptr;
// Marks a component that has no entry in updateList_. As the largest size_t it also fails each
// slot < size() test.
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
}  // namespace

// The measurer, clipboard and image picker get defaults here because their accessors dereference
// the pointer without a check.
World::World(Core::Loop& loop)
    : loop_(loop),
      tickers_(std::make_shared<std::vector<Ticker>>()),
      screen_(std::make_unique<Screen>()),
      input_(std::make_unique<Input>()),
      eventSystem_(std::make_unique<EventSystem>(*this)),
      tweens_(std::make_unique<TweenManager>(*this)),
      layout_(std::make_unique<LayoutSystem>(*this)),
      routines_(std::make_unique<RoutineRunner>(*this)),
      textMeasurer_(std::make_shared<FixedAdvanceTextMeasurer>()),
      clipboard_(std::make_shared<MemoryClipboard>()),
      imagePicker_(std::make_shared<UnavailableImagePicker>()) {
    // Growth beyond 256 slots moves the Slot records but not the nodes, which are owned through
    // unique_ptr; a Slot reference must not be kept across a push_back.
    slots_.reserve(256);
}

World::~World() {
    tearingDownWorld_ = true;
    // Tweens and routines stop before the first node goes, so neither steps on nodes that are
    // being torn down.
    tweens_->KillAll(false);
    routines_->StopAll();
    // Destroy the roots (with their hooks) until none is left; hooks may create nodes.
    for (int round = 0; round < 16 && !roots_.empty(); ++round) {
        // Iterates over a copy because DestroyImmediate erases the node from roots_.
        auto roots = roots_;
        for (Node* r : roots) {
            if (!r->destroyed_) DestroyImmediate(*r);
        }
    }
    FlushGraveyard();
    if (t_world == this) t_world = previous_;
}

World& World::Current() {
    if (!t_world) throw std::logic_error("No world is current on this thread");
    return *t_world;
}

World* World::CurrentOrNull() { return t_world; }

// previous_ is read before the body overwrites t_world. With a scope for A and then one for B,
// leaving B makes A current again.
WorldScope::WorldScope(World& world) : previous_(t_world), loopScope_(world.loop()) { t_world = &world; }
WorldScope::~WorldScope() { t_world = previous_; }

void World::LogFailure(std::exception_ptr e, const char* context) noexcept {
    Core::Log::Exception(e, context ? context : "");
}

// ---------------------------------------------------------------- tree

Node& World::CreateNode(std::string name, Node* parent) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        // Reuses the slot freed last. If slot 3 was freed at generation 1, FreeSubtree raised it
        // to 2, so the new node's handle is (3, 2) and an old (3, 1) no longer resolves.
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.node = std::make_unique<Node>(*this, std::move(name));
    Node& node = *slot.node;
    node.handle_ = NodeHandle{this, index, slot.generation};
    ++liveNodes_;
    AttachChild(parent, node, -1);
    // Outside a template build a node under an active parent is active at once; inside one the
    // activation waits for the end of the build.
    if (buildDepth_ == 0 && (!parent || parent->activeInHierarchy())) node.activeInHierarchy_ = true;
    if (parent) NotifyChildrenChanged(*parent);
    return node;
}

// Gives null for a handle from another world, an index out of range, a stale generation or an
// empty slot, so callers can keep handles to nodes that may die.
Node* World::Resolve(const NodeHandle& h) const {
    if (h.world != this || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    if (s.generation != h.generation || !s.node) return nullptr;
    return s.node.get();
}

Node* NodeHandle::Get() const { return world ? world->Resolve(*this) : nullptr; }

// Only links the child into the list; activation and notification are left to the caller. A
// negative index or one at or past the end appends, while index 1 in a list of three inserts
// between the first and second.
void World::AttachChild(Node* parent, Node& child, int index) {
    auto& list = parent ? parent->children_ : roots_;
    child.parent_ = parent;
    if (index < 0 || index >= static_cast<int>(list.size())) list.push_back(&child);
    else list.insert(list.begin() + index, &child);
}

// Leaves the node in no list at all, not even roots_, so the caller must attach or free it next.
void World::DetachFromParent(Node& node) {
    auto& list = node.parent_ ? node.parent_->children_ : roots_;
    auto it = std::find(list.begin(), list.end(), &node);
    if (it != list.end()) list.erase(it);
    node.parent_ = nullptr;
}

void World::NotifyChildrenChanged(Node& parent) {
    // Layout is marked even during a build; only the hooks below are held back, and FinishBuild
    // notifies the outer parent once afterwards.
    MarkLayoutDirty(parent);
    if (buildDepth_ > 0) return;
    // Goes by index and reads the size again each time, since a hook may change the component list
    // and invalidate iterators.
    for (std::size_t i = 0; i < parent.components_.size(); ++i) {
        Component* c = parent.components_[i].get();
        if (c->running_) Guard("OnTransformChildrenChanged", [&] { c->OnTransformChildrenChanged(); });
    }
}

void World::MarkLayoutDirty(Node& node) { layout_->MarkDirty(node); }

// ---------------------------------------------------------------- templates

void World::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
    // Registering a name again replaces the earlier builder.
    templates_[name] = std::move(builder);
}

Node& World::Instantiate(const std::string& templateName, Node* parent) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) throw std::invalid_argument("Unknown template '" + templateName + "'");
    const TemplateBuilder builder = it->second;  // the builder may register templates
    return Instantiate(builder, parent);
}

// Only the outermost build activates. When a builder instantiates another template, the inner call
// takes the depth from 2 to 1 and leaves its nodes inactive; the outer one reaches 0 and its walk
// from the root activates both parts. Under an inactive parent the creation hooks wait until that
// parent becomes active.
Node& World::FinishBuild(Node& root) {
    --buildDepth_;
    if (buildDepth_ == 0) {
        RefreshActivation(root);
        if (root.parent_) NotifyChildrenChanged(*root.parent_);
    }
    return root;
}

Node& World::Instantiate(const TemplateBuilder& builder, Node* parent) {
    ++buildDepth_;
    Node* root = nullptr;
    try {
        root = &builder(*this, parent);
    } catch (...) {
        // The depth has to come down on the failing path too, or later nodes would be treated as
        // part of a build and stay inactive.
        --buildDepth_;
        throw;
    }
    return FinishBuild(*root);
}

namespace {
// Copies the node structure (names, active flags, rect transforms) under `parent`, recording
// original → copy.
Node& CopyStructure(World& world, const Node& original, Node* parent, detail::CloneMap& map) {
    Node& copy = world.CreateNode(original.name, parent);
    const RectTransform& from = original.rect();
    RectTransform& to = copy.rect();
    to.SetAnchors(from.anchorMin(), from.anchorMax());
    to.SetPivot(from.pivot());
    to.SetAnchoredPosition(from.anchoredPosition());
    to.SetSizeDelta(from.sizeDelta());
    to.SetLocalScale(from.localScale());
    to.SetLocalRotation(from.localRotation());
    to.SetLocalZ(from.localZ());
    if (!original.activeSelf()) copy.SetActive(false);
    // Each original is recorded before its children are visited, and the finished map covers the
    // copied subtree.
    map.nodes.emplace(&original, copy.Handle());
    for (Node* child : original.children()) CopyStructure(world, *child, &copy, map);
    return copy;
}

// Publishes the map to Component::Clone through a thread-wide pointer. The destructor resets it to
// null, not to an earlier value, so these scopes must not be nested.
struct CloneScope {
    explicit CloneScope(const detail::CloneMap& map) { detail::t_cloneMap = &map; }
    ~CloneScope() { detail::t_cloneMap = nullptr; }
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;
};
}  // namespace

// Works in two passes: first the whole node structure, then the components. A component may refer
// to a node that comes later in the tree, so the map must be complete before the first Clone.
Node& World::Instantiate(const Node& original, Node* parent) {
    if (original.destroyed_) throw std::logic_error("Cannot clone a destroyed node");
    ++buildDepth_;
    detail::CloneMap map;
    Node* root = nullptr;
    try {
        root = &CopyStructure(*this, original, parent, map);
        // Components node by node, in the original's order, so a reference's component index
        // names the same component on the copy.
        std::vector<std::pair<const Node*, Node*>> pairs;
        for (const auto& [from, handle] : map.nodes) pairs.emplace_back(from, handle.Get());
        for (const auto& [from, to] : pairs) {
            for (const auto& c : from->components_) {
                std::unique_ptr<Component> copy;
                {
                    // The scope covers just the Clone call and has ended by the time the copy is
                    // attached.
                    CloneScope scope(map);
                    copy = c->Clone();
                }
                if (!copy) throw std::logic_error("The component " + c->ClassName() + " of '" + from->Path() + "' cannot be cloned");
                to->AttachComponent(std::move(copy));
            }
        }
    } catch (...) {
        --buildDepth_;
        // Removes the half-filled copy so that a component that cannot be cloned leaves no nodes
        // under the parent.
        if (root) DestroyImmediate(*root);
        throw;
    }
    return FinishBuild(*root);
}

// ---------------------------------------------------------------- life cycle

void World::OnComponentAdded(Component& c) {
    if (buildDepth_ > 0 || !c.node_->activeInHierarchy_) return;
    // Set before the hook, so that OnCreate toggling its own component cannot cause a second
    // OnCreate.
    c.created_ = true;
    Guard("OnCreate", [&] { c.OnCreate(); });
    // Tested again because OnCreate may have disabled the component or deactivated or destroyed
    // its node.
    if (c.enabled_ && c.node_->activeInHierarchy_ && !c.node_->destroyed_) EnableComponent(c);
}

void World::SetComponentEnabled(Component& c, bool value) {
    if (c.enabled_ == value) return;
    c.enabled_ = value;
    // On an inactive node or during a build the flag is only recorded; Activate reads it later.
    if (buildDepth_ > 0 || !c.node_->activeInHierarchy_ || c.node_->destroyed_) return;
    if (value) {
        if (!c.created_) {
            c.created_ = true;
            Guard("OnCreate", [&] { c.OnCreate(); });
        }
        // OnCreate may have switched the component off again or already got it running; enabling
        // it twice would put it in the update list twice.
        if (c.enabled_ && !c.running_) EnableComponent(c);
    } else if (c.running_) {
        DisableComponent(c);
    }
}

// Enters the component in the update list before calling OnEnable, so a hook that disables it at
// once finds a valid slot to clear.
void World::EnableComponent(Component& c) {
    c.running_ = true;
    c.updateSlot_ = updateList_.size();
    updateList_.push_back(&c);
    // Without startQueued_, enabling, disabling and enabling again before the first frame would
    // queue the component twice.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
    Guard("OnEnable", [&] { c.OnEnable(); });
}

// Leaves a null hole instead of erasing, because RunUpdates may be walking the list by index.
// Disabling B in [A, B, C] gives [A, null, C], and CompactUpdateList closes the gap later in the
// frame.
void World::DisableComponent(Component& c) {
    c.running_ = false;
    if (c.updateSlot_ != kNoSlot && c.updateSlot_ < updateList_.size() && updateList_[c.updateSlot_] == &c) {
        updateList_[c.updateSlot_] = nullptr;
        ++updateHoles_;
    }
    c.updateSlot_ = kNoSlot;
    Guard("OnDisable", [&] { c.OnDisable(); });
}

// A node is active when its own flag is set, its parent is active or absent, and it is not
// destroyed. Calling this on a node that is already active is harmless to running components,
// since Activate skips them.
void World::RefreshActivation(Node& node) {
    const bool should = node.activeSelf_ && (!node.parent_ || node.parent_->activeInHierarchy_) && !node.destroyed_;
    if (should) Activate(node);
    else if (node.activeInHierarchy_) Deactivate(node);
}

// Goes from parent to children, and through components in list order. The active flag is set
// first, so hooks see the node as active.
void World::Activate(Node& node) {
    if (node.destroyed_) return;
    node.activeInHierarchy_ = true;
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (!node.activeInHierarchy_ || node.destroyed_) return;  // a hook deactivated it
        if (!c.created_) {
            c.created_ = true;
            Guard("OnCreate", [&] { c.OnCreate(); });
        }
        if (c.enabled_ && !c.running_ && node.activeInHierarchy_ && !node.destroyed_) EnableComponent(c);
    }
    // Hooks may move or destroy children, so the walk uses a copy and checks parent_ for each. A
    // child destroyed by a hook has a null parent_, and its memory is still there because hooks
    // run with guardDepth_ above zero.
    auto children = node.children_;
    for (Node* child : children) {
        if (!node.activeInHierarchy_) return;
        if (child->parent_ == &node && child->activeSelf_) Activate(*child);
    }
}

// Clears the flag before the hooks run, so an OnDisable that enables a component on this node only
// records the wish.
void World::Deactivate(Node& node) {
    node.activeInHierarchy_ = false;
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (c.running_) DisableComponent(c);
    }
    auto children = node.children_;
    for (Node* child : children) {
        if (child->parent_ == &node && child->activeInHierarchy_) Deactivate(*child);
    }
}

void World::RunStarts() {
    // Components enabled during this pass start in the next frame.
    auto queue = std::move(startQueue_);
    // A moved-from vector has an unspecified content; clearing it gives this pass's new entries an
    // empty queue.
    startQueue_.clear();
    for (Component* c : queue) {
        // Reset even for components skipped below, so that EnableComponent can queue them again.
        c->startQueued_ = false;
        // A component torn down since it was queued can still be read here, because the graveyards
        // are not flushed during a frame.
        if (c->tornDown_ || c->started_) continue;
        if (!c->running_) {
            // Disabled before its first frame: it starts when it runs again.
            continue;
        }
        c->started_ = true;
        Guard("OnStart", [&] { c->OnStart(); });
    }
}

// Null entries are holes, and components that have not had OnStart are skipped. With five entries,
// one enabled for the first time during OnUpdate lands in slot 5; the late pass then counts six
// but skips it, as its OnStart comes next frame.
void World::RunUpdates(bool late) {
    const std::size_t count = updateList_.size();  // enabled during the pass: next frame
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updateList_[i];
        if (!c || !c->started_) continue;
        if (late) Guard("OnLateUpdate", [&] { c->OnLateUpdate(); });
        else Guard("OnUpdate", [&] { c->OnUpdate(); });
    }
}

// Closes the holes and keeps the order. [A, null, C] becomes [A, C], and C's updateSlot_ goes from
// 2 to 1 so that DisableComponent still finds it. It must not run during an update pass, whose
// indices would shift.
void World::CompactUpdateList() {
    if (updateHoles_ == 0) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < updateList_.size(); ++r) {
        Component* c = updateList_[r];
        if (!c) continue;
        c->updateSlot_ = w;
        updateList_[w++] = c;
    }
    updateList_.resize(w);
    updateHoles_ = 0;
}

// ---------------------------------------------------------------- destroy

void World::Destroy(Node& node) {
    if (node.destroyed_ || node.destroyPending_) return;
    node.destroyPending_ = true;
    // Queues a handle, not a pointer, so a node destroyed by other means before the end of the
    // frame simply resolves to null.
    destroyQueue_.push_back(node.Handle());
}

void World::DestroyImmediate(Node& node) {
    if (node.destroyed_) return;
    Node* parent = node.parent_;
    // Hooks first, while the subtree is still attached, so teardown code can reach its parent.
    if (node.activeInHierarchy_) Deactivate(node);
    TearDownSubtree(node);
    // A teardown hook may have destroyed this node itself; going on would free its slot twice.
    if (node.destroyed_) return;
    // A hook may also have moved the node, in which case the new parent is the one to notify.
    if (node.parent_) parent = node.parent_;
    DetachFromParent(node);
    FreeSubtree(node);
    if (parent && !parent->destroyed_) NotifyChildrenChanged(*parent);
    // Inside a frame or a guarded call, a method of this node may still be on the stack, so the
    // memory is left for a later flush.
    if (guardDepth_ == 0 && !inFrame_) FlushGraveyard();
}

void World::TearDownSubtree(Node& node) {
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (c.tornDown_) continue;
        // Set before the hook, so a nested destroy does not call OnTeardown again. Components that
        // never had OnCreate get the flag but no hook.
        c.tornDown_ = true;
        if (!c.created_) continue;
        Guard("OnTeardown", [&] { c.OnTeardown(); });
        if (c.destroySource_) c.destroySource_->Cancel();
    }
    auto children = node.children_;
    for (Node* child : children) {
        if (child->parent_ == &node) TearDownSubtree(*child);
    }
}

// Invalidates handles at once by raising the generation, while the node object itself moves to the
// graveyard. Children are freed before their parent's slot is released.
void World::FreeSubtree(Node& node) {
    node.destroyed_ = true;
    for (auto& c : node.components_) {
        if (c->running_) {
            // Enabled again by a teardown hook: take it out of the frame without more hooks.
            c->running_ = false;
            if (c->updateSlot_ < updateList_.size() && updateList_[c->updateSlot_] == c.get()) {
                updateList_[c->updateSlot_] = nullptr;
                ++updateHoles_;
            }
        }
        c->updateSlot_ = kNoSlot;
    }
    for (Node* child : node.children_) FreeSubtree(*child);
    Slot& slot = slots_[node.handle_.index];
    ++slot.generation;
    freeSlots_.push_back(node.handle_.index);
    --liveNodes_;
    graveyard_.push_back(std::move(slot.node));
}

void World::FlushGraveyard() {
    if (!componentGraveyard_.empty()) {
        // The dead components are moved to a local first, so destructors that lead to further
        // removals do not alter the vector being destroyed.
        auto dead = std::move(componentGraveyard_);
        componentGraveyard_.clear();
    }
    if (graveyard_.empty()) return;
    // Components of freed nodes may still be in the start queue.
    std::erase_if(startQueue_, [](Component* c) { return c->tornDown_ && c->node_->destroyed_; });
    auto dead = std::move(graveyard_);
    graveyard_.clear();
    // Must come after the start queue was filtered, since that test reads the components and nodes
    // freed here.
    dead.clear();
}

void World::RemoveComponent(Component& c, bool immediate) {
    if (c.tornDown_ && c.removePending_) return;
    if (immediate) {
        RemoveComponentNow(c);
        return;
    }
    if (c.removePending_) return;
    c.removePending_ = true;
    // The serial goes along with the pointer because a new component could be allocated at the
    // address of one already freed.
    removeQueue_.push_back({c.node_->Handle(), &c, c.serial_});
}

// Runs the disable and teardown hooks while the component is still in its node's list, then moves
// it to the graveyard. The object survives the call when made from inside a hook or a frame.
void World::RemoveComponentNow(Component& c) {
    Node& node = *c.node_;
    if (node.destroyed_) return;
    auto it = std::find_if(node.components_.begin(), node.components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it == node.components_.end()) return;
    c.removePending_ = true;
    if (c.running_) DisableComponent(c);
    if (!c.tornDown_) {
        c.tornDown_ = true;
        if (c.created_) Guard("OnTeardown", [&] { c.OnTeardown(); });
        if (c.destroySource_) c.destroySource_->Cancel();
    }
    routines_->StopAll(c);
    // A hook may have changed the list.
    it = std::find_if(node.components_.begin(), node.components_.end(),
                      [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it == node.components_.end()) return;
    // A teardown hook may have enabled the component again; it leaves the update list here without
    // another OnDisable.
    if (c.running_) {
        c.running_ = false;
        if (c.updateSlot_ < updateList_.size() && updateList_[c.updateSlot_] == &c) {
            updateList_[c.updateSlot_] = nullptr;
            ++updateHoles_;
        }
    }
    c.updateSlot_ = kNoSlot;
    // FlushGraveyard filters the start queue only for destroyed nodes, and this node lives on, so
    // the entry has to go now.
    std::erase(startQueue_, &c);
    componentGraveyard_.push_back(std::move(*it));
    node.components_.erase(it);
    ++node.componentEpoch_;
    MarkLayoutDirty(node);
    if (guardDepth_ == 0 && !inFrame_) FlushGraveyard();
}

// Hooks may queue more work, so each queue gets up to eight rounds; what is left after that stays
// queued for the next frame. Component removals go first, while their nodes still resolve.
void World::RunDeferredDestroys() {
    for (int round = 0; round < 8 && !removeQueue_.empty(); ++round) {
        auto queue = std::move(removeQueue_);
        removeQueue_.clear();
        for (const PendingRemoval& r : queue) {
            Node* n = r.node.Get();
            if (!n) continue;
            for (const auto& c : n->components_)
                if (c.get() == r.component && c->serial_ == r.serial) {
                    RemoveComponentNow(*r.component);
                    // Leaving the loop is required: the call above erased from the vector being
                    // iterated.
                    break;
                }
        }
    }
    for (int round = 0; round < 8 && !destroyQueue_.empty(); ++round) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (const NodeHandle& h : queue) {
            // Resolves to null when an ancestor earlier in the queue already took this node with
            // it.
            if (Node* n = h.Get()) DestroyImmediate(*n);
        }
    }
}

// ---------------------------------------------------------------- frame

Core::Subscription World::AddTicker(std::function<void(double)> tick) {
    const std::uint64_t id = nextTickerId_++;
    tickers_->push_back({id, std::move(tick)});
    // Held weakly, so a subscription may outlive the world and then does nothing when it ends.
    std::weak_ptr<std::vector<Ticker>> weak = tickers_;
    return Core::Subscription([weak, id] {
        if (auto list = weak.lock()) std::erase_if(*list, [id](const Ticker& t) { return t.id == id; });
    });
}

void World::NotifyPause(bool paused) {
    // Set before the event, so handlers that ask isPaused see the new state.
    paused_ = paused;
    Guard("OnApplicationPause", [&] { OnApplicationPause.Raise(paused); });
}

void World::NotifyFocus(bool focused) {
    focused_ = focused;
    Guard("OnApplicationFocus", [&] { OnApplicationFocus.Raise(focused); });
}

// Records the request and tells listeners; the frame loop here does not stop by itself.
void World::NotifyQuit() {
    quit_ = true;
    Guard("OnApplicationQuit", [&] { OnApplicationQuit.Raise(); });
}

void World::SetTextMeasurer(std::shared_ptr<ITextMeasurer> measurer) {
    textMeasurer_ = measurer ? std::move(measurer) : std::make_shared<FixedAdvanceTextMeasurer>();
    // Text sizes measured by the old measurer may no longer hold, so layout starts over.
    layout_->MarkAllDirty();
}

void World::SetClipboard(std::shared_ptr<IClipboard> clipboard) {
    clipboard_ = clipboard ? std::move(clipboard) : std::make_shared<MemoryClipboard>();
}

void World::SetImagePicker(std::shared_ptr<IImagePicker> picker) {
    imagePicker_ = picker ? std::move(picker) : std::make_shared<UnavailableImagePicker>();
}

void World::RunFrame(double unscaledDelta) {
    WorldScope scope(*this);
    // From here until the flag is cleared, destroyed nodes and components stay in memory.
    inFrame_ = true;
    loop_.BeginFrame(unscaledDelta);
    // Tickers get the delta the clock reports after BeginFrame, not the raw argument.
    const double unscaled = loop_.Clock().UnscaledDeltaTime();

    Canvas::UpdateRootCanvases(*this);
    input_->BeginFrame();
    eventSystem_->Process();

    RunStarts();
    {
        // A tick may add or remove tickers. The copy keeps the iteration valid, the lookup skips
        // one removed meanwhile, and a new one first runs next frame.
        auto tickers = *tickers_;
        for (auto& t : tickers) {
            if (std::any_of(tickers_->begin(), tickers_->end(), [&](const Ticker& x) { return x.id == t.id; }))
                Guard("ticker", [&] { t.tick(unscaled); });
        }
    }
    RunUpdates(false);
    tweens_->Update(TweenUpdatePhase::Normal);

    routines_->Step();
    loop_.RunDueTimers();
    // With a limit of 3 and five actions waiting, three run now and two next frame; the loop also
    // ends early once the queue is empty.
    if (postedActionsPerFrame <= 0) loop_.DrainPosted();
    else
        for (int i = 0; i < postedActionsPerFrame && loop_.RunOnePosted(); ++i) {
        }

    RunUpdates(true);
    tweens_->Update(TweenUpdatePhase::Late);

    RunDeferredDestroys();
    // Follows the destroys because they leave holes as well.
    CompactUpdateList();

    Guard("OnWillRenderCanvases", [&] { OnWillRenderCanvases.Raise(); });
    // Done a second time because this frame's updates and the event above may have changed what
    // the canvases depend on; layout and drawing come next.
    Canvas::UpdateRootCanvases(*this);
    layout_->Rebuild();
    if (renderer_) {
        DrawList list = BuildDrawList(*this);
        Guard("render", [&] { renderer_->Render(list); });
    }
    Guard("OnEndOfFrame", [&] { OnEndOfFrame.Raise(); });
    inFrame_ = false;
    FlushGraveyard();
}

bool World::WaitForNextFrame(std::chrono::steady_clock::time_point next, const std::function<bool()>& keepRunning) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kBusyPoll = std::chrono::milliseconds(1);
    if (postedActionsPerFrame > 0) {
        std::this_thread::sleep_until(next);
        return true;
    }
    // Between-frame work, guarded as a frame's is.
    auto asInFrame = [this](const char* context, auto&& work) {
        WorldScope scope(*this);
        inFrame_ = true;
        Guard(context, work);
        inFrame_ = false;
        FlushGraveyard();
    };
    for (;;) {
        bool busy = false;
        if (loop_.BetweenFrames().HasSubscribers()) asInFrame("between frames", [&] { loop_.BetweenFrames().Raise(busy); });
        // With the frame 10 ms away, a busy subscriber shortens the wait to 1 ms and an idle one
        // lets it last the full 10. A frame due sooner than 1 ms still wins.
        const auto until = busy ? std::min(next, Clock::now() + kBusyPoll) : next;
        if (loop_.WaitForPosted(until)) {
            asInFrame("posted action", [&] { loop_.DrainPosted(); });
            // Asked only after posted work ran, as that is what may have ended the need to go on.
            if (keepRunning && !keepRunning()) return false;
        } else if (Clock::now() >= next) {
            return true;
        }
    }
}

void World::AdvanceFrames(int frames, double step) {
    for (int i = 0; i < frames; ++i) RunFrame(step);
}

void World::AdvanceTime(double seconds, double step) {
    // Written as a negated test so that NaN is caught along with zero and negative steps; a zero
    // step would never use up the time.
    if (!(step > 0)) step = 1.0 / 60.0;
    double left = seconds;
    // For 0.05 s in steps of 0.02 the frames are 0.02, 0.02 and about 0.01. The small threshold
    // keeps a rounding remainder from adding one more, nearly empty frame, and zero or negative
    // seconds run none.
    while (left > 1e-12) {
        const double dt = left < step ? left : step;
        RunFrame(dt);
        left -= dt;
    }
}

}  // namespace Engine
