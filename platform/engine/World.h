#pragma once
// The object tree and the frame loop around one Core::Loop. A frame runs, in order: input,
// start, update (tickers, components, normal-phase tweens), routines and task continuations, the
// main-thread queue, late update and late-phase tweens, deferred destroys and component removals,
// the will-render notification, layout, render, the end-of-frame notification. Every hook and
// callback runs inside an exception boundary that logs and goes on. Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/Loop.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Random.h"

namespace Engine {

class Screen;
class Input;
class EventSystem;
class TweenManager;
class LayoutSystem;
class RoutineRunner;
class IRenderer;
class ITextMeasurer;
class Canvas;
class IClipboard;
class IImagePicker;

class World {
public:
    explicit World(Core::Loop& loop);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world made current with WorldScope (the client's main world; each test its own).
    static World& Current();
    static World* CurrentOrNull();

    Core::Loop& loop() { return loop_; }
    const Core::FrameClock& clock() const { return loop_.Clock(); }

    // ---- tree
    Node& CreateNode(std::string name, Node* parent = nullptr);
    const std::vector<Node*>& roots() const { return roots_; }
    Node* Resolve(const NodeHandle& h) const;
    std::size_t NodeCount() const { return liveNodes_; }
    void Destroy(Node& node);
    void DestroyImmediate(Node& node);

    // ---- templates: a builder registered by name creates a subtree under a parent and returns
    // its root. Creation hooks of the new subtree run after the builder, before Instantiate returns,
    // so they see the values the builder set.
    using TemplateBuilder = std::function<Node&(World&, Node* parent)>;
    void RegisterTemplate(const std::string& name, TemplateBuilder builder);
    bool HasTemplate(const std::string& name) const { return templates_.count(name) > 0; }
    // Throws std::invalid_argument for an unknown template name.
    Node& Instantiate(const std::string& templateName, Node* parent);
    Node& Instantiate(const TemplateBuilder& builder, Node* parent);
    // A copy of a live node and its subtree under `parent` (local values kept): names, active
    // flags, rect transforms and every component through Component::Clone. Handles and component
    // references that point inside the original subtree point inside the copy (a copied button's
    // builder-set listener reaches the copy's own label); those pointing elsewhere are kept.
    // Creation hooks run before it returns. Throws std::logic_error, creating nothing, when a
    // component cannot be cloned.
    Node& Instantiate(const Node& original, Node* parent);

    // Removes a component at the end of the frame (immediate: now), with its disable and teardown
    // hooks; references to it read as null afterwards.
    void RemoveComponent(Component& c, bool immediate = false);

    // Every live component of type T, in tree order (active only, or including inactive).
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const;
    template <class T>
    T* FindFirst(bool includeInactive = false) const;

    // ---- frame loop
    void RunFrame(double unscaledDelta);
    void AdvanceFrames(int frames, double step = 1.0 / 60.0);
    // Frames of `step` seconds until `seconds` have passed (the last one shortened).
    void AdvanceTime(double seconds, double step = 1.0 / 60.0);
    int targetFrameRate = 60;
    // Posted actions run per frame: 0 drains the whole queue, n runs at most n.
    int postedActionsPerFrame = 0;
    // A host's wait for its next frame: until `next`, work posted from other threads (finished
    // loads) runs as it arrives, and a busy network service reads its answers every millisecond
    // (the loop's BetweenFrames), so that a chain of requests, each sent on the last one's answer,
    // does not wait a frame a link. Each runs as in a frame: in this world's scope, nodes destroyed
    // meanwhile kept until it is over. A world that paces its posted work by the frame
    // (`postedActionsPerFrame`) only sleeps. False, at once, when `keepRunning` answers false after
    // posted work ran.
    bool WaitForNextFrame(std::chrono::steady_clock::time_point next, const std::function<bool()>& keepRunning = {});
    bool IsInFrame() const { return inFrame_; }

    // Per-frame work that is not a component (transports): called each frame in the update step
    // with the unscaled delta, in registration order.
    [[nodiscard]] Core::Subscription AddTicker(std::function<void(double)> tick);

    Core::Event<> OnWillRenderCanvases;
    // After the frame was drawn (screen read-back, the engine's end-of-frame wait).
    Core::Event<> OnEndOfFrame;
    Core::Event<bool> OnApplicationPause;
    Core::Event<bool> OnApplicationFocus;
    Core::Event<> OnApplicationQuit;
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    void NotifyQuit();
    bool isPaused() const { return paused_; }
    bool isFocused() const { return focused_; }
    bool quitRequested() const { return quit_; }

    // ---- services of the world
    Screen& screen() { return *screen_; }
    Input& input() { return *input_; }
    EventSystem& eventSystem() { return *eventSystem_; }
    TweenManager& tweens() { return *tweens_; }
    LayoutSystem& layout() { return *layout_; }
    RoutineRunner& routines() { return *routines_; }
    ITextMeasurer& textMeasurer() { return *textMeasurer_; }
    void SetTextMeasurer(std::shared_ptr<ITextMeasurer> measurer);
    IClipboard& clipboard() { return *clipboard_; }
    void SetClipboard(std::shared_ptr<IClipboard> clipboard);  // null: back to one in memory
    IImagePicker& imagePicker() { return *imagePicker_; }
    void SetImagePicker(std::shared_ptr<IImagePicker> picker);  // null: back to none available
    // The engine's random source ("the engine random integer"); seeded from the system unless a
    // test or a host pins it with random().Seed.
    Random& random() { return random_; }
    // The Parts' main camera (and the canvas camera): world space is the screen in pixels.
    Camera& mainCamera() { return camera_; }
    IRenderer* renderer() const { return renderer_; }
    void SetRenderer(IRenderer* renderer) { renderer_ = renderer; }  // not owned; null draws nothing

    // Runs `fn` inside the exception boundary: a failure is logged with `context` and swallowed.
    template <class F>
    void Guard(const char* context, F&& fn) noexcept;
    void LogFailure(std::exception_ptr e, const char* context) noexcept;

    // Called by the tree.
    void MarkLayoutDirty(Node& node);

private:
    friend class Node;
    friend class Component;
    friend class RectTransform;
    struct Slot {
        std::unique_ptr<Node> node;
        std::uint32_t generation = 1;
    };

    void AttachChild(Node* parent, Node& child, int index);
    void DetachFromParent(Node& node);
    void OnComponentAdded(Component& c);
    void SetComponentEnabled(Component& c, bool value);
    void RefreshActivation(Node& node);
    void Activate(Node& node);
    void Deactivate(Node& node);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void TearDownSubtree(Node& node);
    void FreeSubtree(Node& node);
    void FlushGraveyard();
    void RunStarts();
    void RunUpdates(bool late);
    void CompactUpdateList();
    void RunDeferredDestroys();
    void RemoveComponentNow(Component& c);
    // Ends a template build or clone: the new subtree activates (creation hooks) when outermost.
    Node& FinishBuild(Node& root);
    void NotifyChildrenChanged(Node& parent);
    template <class T>
    static void Collect(const Node& n, bool includeInactive, std::vector<T*>& out);

    Core::Loop& loop_;
    World* previous_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveNodes_ = 0;
    std::vector<Node*> roots_;
    std::map<std::string, TemplateBuilder> templates_;
    int buildDepth_ = 0;
    std::vector<Component*> updateList_;
    std::size_t updateHoles_ = 0;
    std::vector<Component*> startQueue_;
    std::vector<NodeHandle> destroyQueue_;
    struct PendingRemoval {
        NodeHandle node;
        Component* component;
        std::uint64_t serial;
    };
    std::vector<PendingRemoval> removeQueue_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    int guardDepth_ = 0;
    bool inFrame_ = false;
    bool tearingDownWorld_ = false;
    bool paused_ = false, focused_ = true, quit_ = false;
    struct Ticker {
        std::uint64_t id;
        std::function<void(double)> tick;
    };
    std::shared_ptr<std::vector<Ticker>> tickers_;
    std::uint64_t nextTickerId_ = 1;

    std::unique_ptr<Screen> screen_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<EventSystem> eventSystem_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<LayoutSystem> layout_;
    std::unique_ptr<RoutineRunner> routines_;
    std::shared_ptr<ITextMeasurer> textMeasurer_;
    std::shared_ptr<IClipboard> clipboard_;
    std::shared_ptr<IImagePicker> imagePicker_;
    IRenderer* renderer_ = nullptr;
    Random random_;
    Camera camera_{*this};
};

// Makes a world current for the scope's life (and its loop current too).
class WorldScope {
public:
    explicit WorldScope(World& world);
    ~WorldScope();
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;

private:
    World* previous_;
    Core::LoopScope loopScope_;
};

template <class F>
void World::Guard(const char* context, F&& fn) noexcept {
    ++guardDepth_;
    try {
        fn();
    } catch (...) {
        LogFailure(std::current_exception(), context);
    }
    --guardDepth_;
}

template <class T>
void World::Collect(const Node& n, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !n.activeInHierarchy()) return;
    for (auto& c : n.components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Node* child : n.children()) Collect(*child, includeInactive, out);
}

template <class T>
std::vector<T*> World::FindAll(bool includeInactive) const {
    std::vector<T*> out;
    for (Node* r : roots_) Collect(*r, includeInactive, out);
    return out;
}

template <class T>
T* World::FindFirst(bool includeInactive) const {
    auto all = FindAll<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace Engine
