/*
 * Checks how nodes and components live in the world: when their hooks run, how destruction is put
 * off, and what handles read afterwards. Recorder components write each hook into a journal, and
 * the tests compare that journal with the exact order expected. Creating, enabling and disabling
 * take effect inside the call that causes them, while start, updates and an ordinary destroy need
 * a frame. Two tests make hooks and loop callbacks throw, and use a witness node and a counting
 * renderer to show that the frame still runs to its end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "EngineTestSupport.h"
#include "core/Task.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "engine/Renderer.h"
#include "engine/Tween.h"
#include "engine/World.h"

using namespace Engine;
using Journal = std::vector<std::string>;

namespace {
// The handle is taken by value, so the coroutine keeps its own copy across the wait. The flag is
// written through a pointer and has to outlive the task.
Core::Task<void> CheckAfterDelay(NodeHandle h, bool* sawNull) {
    co_await Core::Delay(0.1);
    *sawNull = !h;
}
}  // namespace

namespace {
// A component whose roles lie at other addresses than its Component part.
struct Ballast {
    virtual ~Ballast() = default;
    // These words take up room ahead of the other bases, so a pointer to the Component part
    // differs from a pointer to the whole object.
    std::uint64_t words[3] = {};
};
// Ballast comes first in the base list. A role found by reinterpreting the Component pointer,
// without a proper cast, would therefore point at the wrong bytes.
class IgnoredSizer : public Ballast, public Component, public ILayoutIgnorer, public ILayoutElement {
public:
    bool ignoreLayout() const override { return true; }
    float preferredWidth() const override { return 40; }
};
}  // namespace

// The tree walks use each component's roles (graphic, layout element, group, ...), found when it is
// attached and worked out once per type: every component of a type finds them at its own parts.
TEST_F(EngineTest, EveryAttachedComponentFindsItsRolesAtItsOwnParts) {
    // dynamic_cast finds the right part of each object and gives null where a role is missing, so
    // one comparison covers both the roles a component has and those it lacks.
    auto check = [](Component& c) {
        const ComponentRoles& r = c.roles();
        EXPECT_EQ(r.graphic, dynamic_cast<Graphic*>(&c));
        EXPECT_EQ(r.canvasGroup, dynamic_cast<CanvasGroup*>(&c));
        EXPECT_EQ(r.canvas, dynamic_cast<Canvas*>(&c));
        EXPECT_EQ(r.mask, dynamic_cast<RectMask*>(&c));
        EXPECT_EQ(r.layoutElement, dynamic_cast<ILayoutElement*>(&c));
        EXPECT_EQ(r.selfController, dynamic_cast<ILayoutSelfController*>(&c));
        EXPECT_EQ(r.layoutGroup, dynamic_cast<ILayoutGroup*>(&c));
        EXPECT_EQ(r.layoutIgnorer, dynamic_cast<ILayoutIgnorer*>(&c));
    };
    // The later rounds attach types whose roles are already worked out, so they show that what is
    // kept per type is applied to the new object and does not still point into the first one.
    for (int i = 0; i < 3; ++i) {
        Node& n = world.CreateNode("Node" + std::to_string(i));
        IgnoredSizer& sizer = n.AddComponent<IgnoredSizer>();
        check(sizer);
        ASSERT_NE(sizer.roles().layoutElement, nullptr);
        // Calling through the stored pointers proves that they reach the real overrides: 40 and
        // true come from IgnoredSizer.
        EXPECT_EQ(sizer.roles().layoutElement->preferredWidth(), 40);
        EXPECT_TRUE(sizer.roles().layoutIgnorer->ignoreLayout());
        check(n.AddComponent<TextLabel>());
        check(n.AddComponent<HorizontalLayoutGroup>());
        check(n.AddComponent<CanvasGroup>());
        check(n.AddComponent<Recorder>(journal, "r"));
    }
}

TEST_F(EngineTest, LifeCycleOfAComponentOnAnActiveNode) {
    Journal& j = journal;
    Node& n = world.CreateNode("A");
    n.AddComponent<Recorder>(j, "a");
    // Both hooks run inside AddComponent because the node is active. Start waits for the first
    // frame.
    EXPECT_EQ(j, (Journal{"a:Create", "a:Enable"}));
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(j, (Journal{"a:Create", "a:Enable", "a:Start", "a:Update", "a:Late"}));
    j.clear();
    n.SetActive(false);
    n.SetActive(true);
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(j, (Journal{"a:Disable", "a:Enable", "a:Update", "a:Late"}));  // start runs once only
    j.clear();
    n.Destroy();
    EXPECT_TRUE(j.empty()) << "destroy is deferred to the end of the frame";
    world.RunFrame(1.0 / 60);
    // A node marked for destruction still takes part in the frame that removes it, and its disable
    // and teardown follow the late update.
    EXPECT_EQ(j, (Journal{"a:Update", "a:Late", "a:Disable", "a:Teardown"}));
}

TEST_F(EngineTest, CreationWaitsForFirstActivationAndTeardownNeedsCreation) {
    Journal& j = journal;
    Node& parent = world.CreateNode("P");
    parent.SetActive(false);
    Node& child = world.CreateNode("C", &parent);
    // The child's own active state was never changed; the inactive parent alone holds its creation
    // back.
    child.AddComponent<Recorder>(j, "c");
    EXPECT_TRUE(j.empty());
    parent.SetActive(true);
    EXPECT_EQ(j, (Journal{"c:Create", "c:Enable"}));

    Journal& k = journal2;
    Node& never = world.CreateNode("N");
    never.SetActive(false);
    never.AddComponent<Recorder>(k, "n");
    // This form does not wait for the end of the frame, so the journal can be checked without
    // running one.
    never.DestroyImmediate();
    EXPECT_TRUE(k.empty()) << "a component never created gets no teardown";
}

TEST_F(EngineTest, DestroyedSubtreeGetsDisableThenTeardownOnceParentFirst) {
    Journal& j = journal;
    Node& p = world.CreateNode("P");
    Node& c = world.CreateNode("C", &p);
    p.AddComponent<Recorder>(j, "p");
    c.AddComponent<Recorder>(j, "c");
    j.clear();
    const NodeHandle hc = c.Handle();
    // Destroying the parent covers the child. The repeated calls below must not run a hook a
    // second time.
    p.Destroy();
    p.Destroy();
    c.Destroy();
    world.RunFrame(0.01);
    // The nodes still start and update in their last frame, so those entries are dropped to leave
    // only the order of removal.
    std::erase_if(j, [](const std::string& s) { return s.ends_with("Start") || s.ends_with("Update") || s.ends_with("Late"); });
    // The whole subtree is disabled before the first teardown runs, so no teardown meets a
    // component of the subtree that is still enabled.
    EXPECT_EQ(j, (Journal{"p:Disable", "c:Disable", "p:Teardown", "c:Teardown"}));
    EXPECT_FALSE(hc);
    EXPECT_EQ(world.NodeCount(), 0u);
}

TEST_F(EngineTest, HandleReadsNullAfterAwaitWhenTheNodeWasDestroyed) {
    Node& n = world.CreateNode("Card");
    const NodeHandle old = n.Handle();
    bool sawNull = false;
    auto task = CheckAfterDelay(old, &sawNull);
    n.Destroy();
    // The destroy takes effect at the end of a frame, well before the task's wait of 0.1 s is
    // over, so the task resumes when the node is already gone.
    world.AdvanceTime(0.2);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(sawNull);
    // The slot is reused with a new generation: the old handle stays null.
    Node& other = world.CreateNode("Other");
    // Without this check the test could pass on a fresh slot and say nothing about reuse.
    EXPECT_EQ(other.Handle().index, old.index);
    EXPECT_TRUE(other.Handle());
    EXPECT_FALSE(old);
    EXPECT_EQ(old.Get(), nullptr);
}

TEST_F(EngineTest, ComponentRefAndHandleReadNullInATaskResumedAfterTheDestroy) {
    Node& parent = world.CreateNode("Row");
    Node& child = world.CreateNode("Cell", &parent);
    auto& rec = child.AddComponent<Recorder>(journal, "cell");
    struct Seen {
        bool childNull = false, refNull = false, stillAliveBeforeFrameEnd = false;
    } seen;
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine's frame, while captures would live in the lambda object, a temporary that is
    // gone once this statement ends.
    auto task = [](NodeHandle h, Ref<Recorder> ref, Seen* out) -> Core::Task<void> {
        co_await Core::NextFrame();
        out->stillAliveBeforeFrameEnd = static_cast<bool>(h);  // deferred destroy waits for the frame's end
        co_await Core::Delay(0.05);
        out->childNull = !h;
        out->refNull = !ref;
    }(child.Handle(), Ref<Recorder>(&rec), &seen);
    parent.Destroy();  // the child goes with its parent
    world.AdvanceTime(0.2);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(seen.childNull);
    EXPECT_TRUE(seen.refNull);
}

namespace {
// Throws from the one hook whose name it was given, with a message that names the hook, so that
// the log shows which one failed.
struct Thrower : Component {
    explicit Thrower(std::string h) : hook(std::move(h)) {}
    std::string hook;
    void Maybe(const char* h) {
        // The left side is a std::string, so this compares the text and not two pointers.
        if (hook == h) throw std::runtime_error(std::string("thrown in ") + h);
    }
    void OnCreate() override { Maybe("Create"); }
    void OnEnable() override { Maybe("Enable"); }
    void OnStart() override { Maybe("Start"); }
    void OnUpdate() override { Maybe("Update"); }
    void OnLateUpdate() override { Maybe("Late"); }
    void OnDisable() override { Maybe("Disable"); }
    void OnTeardown() override { Maybe("Teardown"); }
};
// The count tells whether a frame got as far as drawing, and that it drew once.
struct CountingRenderer : IRenderer {
    int frames = 0;
    void Render(const DrawList&) override { ++frames; }
};
}  // namespace

TEST_F(EngineTest, EveryHookThatThrowsIsLoggedAndTheRestOfTheFrameRuns) {
    CountingRenderer renderer;
    world.SetRenderer(&renderer);
    // An unrelated node that outlives each round. Its update and late update in the journal prove
    // that other components still had their turn.
    Node& witness = world.CreateNode("Witness");
    witness.AddComponent<Recorder>(journal, "w");
    for (const char* hook : {"Create", "Enable", "Start", "Update", "Late", "Disable", "Teardown"}) {
        SCOPED_TRACE(hook);
        Core::LogCapture capture;
        Node& a = world.CreateNode("A");
        // The Create and Enable hooks run inside this call, so their exceptions must be caught
        // there. Otherwise the test would get no component back to look at.
        auto& t = a.AddComponent<Thrower>(hook);
        world.AdvanceFrames(2);
        EXPECT_TRUE(t.IsStarted()) << "a failing hook does not stop the life cycle";
        a.Destroy();
        journal.clear();
        const int rendered = renderer.frames;
        // This frame carries out the destroy, so here the Disable and Teardown cases throw. The
        // other cases have thrown by now, and capture has been listening since before the node was
        // made.
        world.RunFrame(0.01);
        EXPECT_TRUE(capture.Contains(std::string("thrown in ") + hook));
        EXPECT_EQ(journal, (Journal{"w:Update", "w:Late"}));
        EXPECT_EQ(renderer.frames, rendered + 1);
        // The one node left is the witness.
        EXPECT_EQ(world.NodeCount(), 1u) << "the node is gone even when its teardown failed";
    }
    // The renderer is a local that the world holds by pointer, so it is detached before it goes
    // out of scope.
    world.SetRenderer(nullptr);
}

TEST_F(EngineTest, EveryLoopCallbackThatThrowsIsLoggedAndTheRestOfTheFrameRuns) {
    CountingRenderer renderer;
    world.SetRenderer(&renderer);
    Node& witness = world.CreateNode("Witness");
    witness.AddComponent<Recorder>(journal, "w");
    auto boom = [](const char* what) { throw std::runtime_error(std::string("thrown by ") + what); };
    struct Case {
        const char* what;
        // Tickers and hooks hand back a real subscription. The other kinds have none and return an
        // empty one, so that one loop can treat all cases alike.
        std::function<Core::Subscription()> install;
    } cases[] = {
        {"ticker", [&] { return world.AddTicker([&](double) { boom("ticker"); }); }},
        {"tween", [&] { world.tweens().VirtualFloat(0, 1, 1, [&](float) { boom("tween"); }); return Core::Subscription(); }},
        {"delayed call", [&] { world.tweens().DelayedCall(0, [&] { boom("delayed call"); }); return Core::Subscription(); }},
        {"render hook", [&] { return world.OnWillRenderCanvases.Subscribe([&] { boom("render hook"); }); }},
        {"posted action", [&] { loop.Post([&] { boom("posted action"); }); return Core::Subscription(); }},
        {"timer", [&] { loop.Schedule(0, [&] { boom("timer"); }); return Core::Subscription(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Core::LogCapture capture;
        // In the first round the witness gets its start here, so that the measured frame shows
        // only its update and late update.
        world.AdvanceFrames(1);
        // Kept in a variable through the measured frame, so the callback is still registered when
        // the frame reaches it.
        Core::Subscription sub = c.install();
        journal.clear();
        const int rendered = renderer.frames;
        world.RunFrame(0.01);
        world.tweens().KillAll();
        EXPECT_TRUE(capture.Contains(std::string("thrown by ") + c.what));
        EXPECT_EQ(journal, (Journal{"w:Update", "w:Late"}));
        EXPECT_EQ(renderer.frames, rendered + 1);
    }
    world.SetRenderer(nullptr);
}

TEST_F(EngineTest, ElementDelayEndsCancelledWhenTheComponentIsTornDown) {
    Journal& j = journal;
    Node& n = world.CreateNode("View");
    auto& r = n.AddComponent<Recorder>(j, "v");
    // Five seconds is far longer than the frames run below, so the task can end here only because
    // of the teardown.
    auto task = r.Delay(5);
    world.AdvanceFrames(2);
    n.Destroy();
    world.RunFrame(0.01);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.IsCanceled());
}

TEST_F(EngineTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    Core::LogCapture capture;
    Journal& j = journal;
    Node& a = world.CreateNode("A");
    a.AddComponent<Recorder>(j, "a").throwInUpdate = true;
    Node& b = world.CreateNode("B");
    b.AddComponent<Recorder>(j, "b");
    world.RunFrame(0.01);
    EXPECT_TRUE(capture.Contains("boom in a"));
    EXPECT_NE(std::find(j.begin(), j.end(), "b:Update"), j.end());
    // The component whose update threw still gets its late update in the same frame; the exception
    // cost it one hook and no more.
    EXPECT_NE(std::find(j.begin(), j.end(), "a:Late"), j.end());
}

TEST_F(EngineTest, TemplatesRunCreationAfterTheBuilderSetItsValues) {
    struct Probe : Component {
        int value = 0, seenAtCreate = -1;
        void OnCreate() override { seenAtCreate = value; }
    };
    // Outside a template, AddComponent on an active node runs creation at once and would see 0.
    // Instantiate holds creation back until the builder has returned, so the probe sees the 7 set
    // after it was added.
    world.RegisterTemplate("Badge", [](World& w, Node* parent) -> Node& {
        Node& root = w.CreateNode("Badge", parent);
        root.AddComponent<Probe>().value = 7;
        Node& hidden = w.CreateNode("Hidden", &root);
        hidden.SetActive(false);
        // Its node is inactive, so this probe stays uncreated after the builder is done and is
        // found only by searches that include inactive nodes.
        hidden.AddComponent<Probe>().value = 3;
        return root;
    });
    Node& parent = world.CreateNode("Parent");
    Node& badge = world.Instantiate("Badge", &parent);
    EXPECT_EQ(badge.parent(), &parent);
    EXPECT_EQ(badge.GetComponent<Probe>()->seenAtCreate, 7);
    EXPECT_FALSE(badge.Find("Hidden")->GetComponent<Probe>()->IsCreated());
    EXPECT_EQ(world.FindAll<Probe>().size(), 1u);
    EXPECT_EQ(world.FindAll<Probe>(true).size(), 2u);
    EXPECT_EQ(parent.GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_THROW(world.Instantiate("Missing", &parent), std::invalid_argument);
}

TEST_F(EngineTest, SiblingOrderAndReparenting) {
    Node& root = world.CreateNode("Root");
    Node& a = world.CreateNode("A", &root);
    Node& b = world.CreateNode("B", &root);
    Node& c = world.CreateNode("C", &root);
    a.SetAsLastSibling();
    EXPECT_EQ(root.children(), (std::vector<Node*>{&b, &c, &a}));
    c.SetSiblingIndex(0);
    EXPECT_EQ(c.GetSiblingIndex(), 0);
    // Root is A's parent, so this would close a loop in the tree. It is refused with an exception.
    EXPECT_THROW(root.SetParent(&a), std::invalid_argument);
    Node& other = world.CreateNode("Other");
    other.rect().SetAnchoredPosition({100, 50});
    b.rect().SetAnchoredPosition({10, 20});
    const Vec3 before = b.rect().position();
    // With true the world position is kept and the local one is worked out again: (10, 20) seen
    // from a parent at (100, 50) is (-90, -30).
    b.SetParent(&other, true);
    EXPECT_NEAR(b.rect().position().x, before.x, 1e-4);
    EXPECT_NEAR(b.rect().position().y, before.y, 1e-4);
    b.SetParent(&root, false);
    // With false the local values are kept as they are, so the (-90, -30) from the move before now
    // counts from Root and the node itself jumps.
    EXPECT_EQ(b.rect().anchoredPosition(), (Vec2{-90, -30}));
    EXPECT_EQ(root.Find("B"), &b);
    EXPECT_EQ(b.Path(), "Root/B");
}

TEST_F(EngineTest, DeactivatingAParentDisablesTheSubtreeOnce) {
    Journal& j = journal;
    Node& p = world.CreateNode("P");
    Node& c = world.CreateNode("C", &p);
    c.AddComponent<Recorder>(j, "c");
    j.clear();
    // The only real change of state until the parent comes back. Turning the parent off finds the
    // child already disabled, and turning the child on has no effect under an inactive parent.
    c.SetActive(false);
    p.SetActive(false);
    c.SetActive(true);  // still inactive in the hierarchy
    EXPECT_EQ(j, (Journal{"c:Disable"}));
    p.SetActive(true);
    EXPECT_EQ(j, (Journal{"c:Disable", "c:Enable"}));
}

TEST_F(EngineTest, TickersRunEachFrameUntilTheirSubscriptionEnds) {
    int ticks = 0;
    double last = 0;
    auto sub = world.AddTicker([&](double dt) {
        ++ticks;
        last = dt;
    });
    world.AdvanceFrames(3, 0.02);
    EXPECT_EQ(ticks, 3);
    EXPECT_DOUBLE_EQ(last, 0.02);
    sub.Unsubscribe();
    world.AdvanceFrames(2);
    EXPECT_EQ(ticks, 3);
}

TEST_F(EngineTest, FrameOrderRunsPostedWorkAfterUpdatesAndRenderHookBeforeLayout) {
    Journal& j = journal;
    Node& n = world.CreateNode("N");
    n.AddComponent<Recorder>(j, "n");
    world.RunFrame(0.01);
    j.clear();
    // Posted before the frame begins, yet it runs after the updates and ahead of the late updates.
    loop.Post([&] { j.push_back("posted"); });
    auto sub = world.OnWillRenderCanvases.Subscribe([&] { j.push_back("willRender"); });
    world.RunFrame(0.01);
    EXPECT_EQ(j, (Journal{"n:Update", "posted", "n:Late", "willRender"}));
}

TEST_F(EngineTest, ApplicationNotifications) {
    bool paused = false, quit = false;
    auto a = world.OnApplicationPause.Subscribe([&](bool p) { paused = p; });
    auto b = world.OnApplicationQuit.Subscribe([&] { quit = true; });
    world.NotifyPause(true);
    world.NotifyQuit();
    EXPECT_TRUE(paused);
    EXPECT_TRUE(quit);
    EXPECT_TRUE(world.quitRequested());
}
