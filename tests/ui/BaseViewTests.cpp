/*
 * Tests the life of a view through its states Hidden, TransitioningIn, Visible and
 * TransitioningOut. Show and Hide run the hooks and events around an optional transition, and a
 * call that doesn't fit the current state is either logged or silently ignored. Without a
 * transition both finish before they return; with one, a test has to let time pass. The other
 * tests cover the blocker that stops input, destruction with its cancellation, and child views.
 */
#include "UiTestSupport.h"
#include "ui/views/ViewTransition.h"

using namespace Velmo::Frontend;
using namespace UiTest;
using Journal = std::vector<std::string>;

namespace {

// A view named "Panel" under the root, whose hooks write to the shared journal. It starts without
// a transition; UseFade gives it one.
struct ViewFixture : UiFixture {
    TestView& view = MakeViewNode<TestView>(world, &Root(), "Panel");
    ViewFixture() { view.journal = &journal; }
    void UseFade(float seconds = 0.2f) { view.viewTransition = std::make_shared<FadeTransition>(seconds, Engine::Ease::Linear); }
    // Counts log lines, not occurrences: a line that contains the fragment twice still counts
    // once.
    int Count(std::string_view fragment) const {
        int n = 0;
        for (const auto& line : log.Lines())
            if (line.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

// Contains the node's name and the view's type, so both must match what the fixture creates.
constexpr const char* kAlreadyVisible = "Can't show the view 'Panel' (TestView) because it is already visible.";
constexpr const char* kAlreadyHidden = "Can't hide the view 'Panel' (TestView) because it is already hidden.";

// Waits far longer than its test runs, so only cancellation can end it. It writes through the
// pointer, so the flag has to outlive the coroutine.
Core::Task<void> AwaitDelay(Element& e, bool* canceled) {
    try {
        co_await e.Delay(5.0);
    } catch (const Core::OperationCanceledException&) {
        *canceled = true;
    }
}

}  // namespace

TEST_F(ViewFixture, ShowWithoutTransitionIsVisibleAtOnceAndRunsHooksInOrder) {
    // Switched off first, so that the active node below is the work of Show.
    view.node().SetActive(false);
    view.Show();
    EXPECT_EQ(view.state, ViewState::Visible);
    EXPECT_TRUE(view.node().activeSelf());
    EXPECT_EQ(journal, (Journal{"Panel:WillShow", "Panel:DidShow"}));
}

TEST_F(ViewFixture, RefusalsFollowTheStateTable) {
    // Hide of a never-shown view: the refusal line, no event.
    int willHide = 0;
    view.OnWillHide.SubscribeForever([&](BaseView&) { ++willHide; });
    view.Hide();
    EXPECT_EQ(Count(kAlreadyHidden), 1);
    EXPECT_EQ(willHide, 0);

    // Show during TransitioningIn: silent.
    UseFade();
    view.Show();
    ASSERT_EQ(view.state, ViewState::TransitioningIn);
    journal.clear();
    view.Show();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Count("Can't show"), 0);

    // Show on a visible view: the line once and no hook.
    Seconds(0.25);
    // 0.25 s outlasts the fade of 0.2 s, so the view has arrived.
    ASSERT_EQ(view.state, ViewState::Visible);
    journal.clear();
    view.Show();
    EXPECT_EQ(Count(kAlreadyVisible), 1);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(view.state, ViewState::Visible);

    // Hide during TransitioningOut: silent.
    view.destroyAfterHiding = false;
    view.Hide();
    ASSERT_EQ(view.state, ViewState::TransitioningOut);
    view.Hide();
    // Of the three Hide calls only the second was accepted. The first was refused with a log line,
    // and the third came during the leaving transition and was ignored silently.
    EXPECT_EQ(willHide, 1);
    EXPECT_EQ(Count("Can't hide"), 1) << "only the first refusal";
}

TEST_F(ViewFixture, HideWithoutAnimationRaisesBothEventsAndRequestsDestroyBeforeReturning) {
    UseFade();
    view.Show();
    Seconds(0.25);
    Journal events;
    view.OnWillHide.SubscribeForever([&](BaseView&) { events.push_back("WillHide"); });
    view.OnDidHide.SubscribeForever([&](BaseView&) { events.push_back("DidHide"); });
    // No frame runs between this call and the checks, so everything they see happened before Hide
    // returned. The node is only marked for destruction, which is why the view can still be read.
    view.Hide(false);
    EXPECT_EQ(events, (Journal{"WillHide", "DidHide"}));
    EXPECT_EQ(view.state, ViewState::Hidden);
    EXPECT_TRUE(view.node().IsDestroyPending());
    EXPECT_FLOAT_EQ(view.Canvas().alpha, 1.0f) << "no transition ran";
}

TEST_F(ViewFixture, AnimatedHideFadesThenDestroys) {
    UseFade(0.2f);
    view.Show();
    Seconds(0.25);
    // The view reference is dead after the destruction, so the last check goes through a handle.
    Engine::NodeHandle h = view.node().Handle();
    view.Hide();
    EXPECT_EQ(view.state, ViewState::TransitioningOut);
    EXPECT_TRUE(view.interactivityBlocker.blockerEnabled) << "input is blocked while the view leaves";
    // Halfway through the fade alpha is near 0.5; the wide limits of 0.2 and 0.8 absorb uneven
    // frame steps.
    Seconds(0.1);
    EXPECT_GT(view.Canvas().alpha, 0.2f);
    EXPECT_LT(view.Canvas().alpha, 0.8f);
    // Together 0.25 s, past the end of the fade, and one more frame for the node to go.
    Seconds(0.15);
    Frames(1);
    EXPECT_FALSE(h) << "destroyed after the hide";
}

TEST_F(ViewFixture, AViewKeptAfterHidingIsDeactivatedAndShowsAgainInFull) {
    view.destroyAfterHiding = false;
    view.Show();
    // No transition is set, so both calls are complete here without a frame in between.
    view.Hide();
    EXPECT_FALSE(view.node().activeSelf());
    EXPECT_FALSE(view.node().IsDestroyPending());
    EXPECT_TRUE(view.interactivityBlocker.blockerEnabled) << "the blocker stays until the next show";
    journal.clear();
    view.Show();
    EXPECT_EQ(journal, (Journal{"Panel:WillShow", "Panel:DidShow"}));
    EXPECT_TRUE(view.node().activeSelf());
    EXPECT_FALSE(view.interactivityBlocker.blockerEnabled);
}

TEST_F(ViewFixture, ShowDuringHideEndsTheLeavingTransitionAndTheHideFinishes) {
    view.destroyAfterHiding = false;
    UseFade(0.4f);
    view.Show();
    Seconds(0.5);
    int didHide = 0;
    view.OnDidHide.SubscribeForever([&](BaseView&) { ++didHide; });
    view.Hide();
    // Only 0.1 s of the 0.4 s hide has passed, so the next Show meets a view that is still
    // leaving.
    Seconds(0.1);
    view.Show();  // accepted in TransitioningOut; its transition kills the leaving tween
    EXPECT_EQ(didHide, 1) << "the hide went on at once";
    Seconds(0.5);
    // Checked again after the full time: the interrupted hide must not report its end a second
    // time.
    EXPECT_TRUE(didHide == 1);
}

TEST_F(ViewFixture, BlockerIsCreatedOnceAsAStretchedLastChild) {
    // A child that exists before the blocker, so that being last among the children means
    // something.
    world.CreateNode("Content", &view.node());
    view.SetInteractable(false);
    view.SetInteractable(false);
    int blockers = 0;
    for (Engine::Node* c : view.node().children())
        if (c->name == "InteractivityBlocker") ++blockers;
    EXPECT_EQ(blockers, 1);
    Engine::Node* blocker = view.interactivityBlocker.blocker.Get();
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(view.node().children().back(), blocker);
    // Anchors from (0, 0) to (1, 1) with no extra size make the blocker cover its parent exactly,
    // whatever size that has.
    EXPECT_EQ(blocker->rect().anchorMin(), Engine::Vec2(0, 0));
    EXPECT_EQ(blocker->rect().anchorMax(), Engine::Vec2(1, 1));
    EXPECT_EQ(blocker->rect().sizeDelta(), Engine::Vec2(0, 0));
    EXPECT_FALSE(view.IsInteractable());
    view.SetInteractable(true);
    EXPECT_TRUE(view.IsInteractable());
    view.SetInteractable(false);
    view.Show();
    EXPECT_TRUE(view.IsInteractable()) << "a show removes the blocker";
}

TEST_F(ViewFixture, TeardownRaisesDisposeBeforeCancellingAndEndsPendingDelays) {
    // Starts as true, so the test also fails if the dispose callback never runs.
    bool destroyedDuringDispose = true;
    bool canceled = false;
    Engine::Ref<TestView> ref(&view);
    // The callback looks at the view while it runs, which shows that dispose comes before the view
    // counts as destroyed.
    auto sub = view.SubscribeOnDispose([&] { destroyedDuringDispose = ref->IsDestroyed(); });
    auto pending = AwaitDelay(view, &canceled);
    auto token = view.CancellationToken();
    int willDestroy = 0;
    view.OnWillDestroy.SubscribeForever([&](BaseView&) { ++willDestroy; });
    view.node().Destroy();
    Frames(1);
    EXPECT_FALSE(destroyedDuringDispose);
    EXPECT_TRUE(token.IsCancellationRequested());
    // The first frame destroys the view and cancels its token; the second lets the waiting
    // coroutine resume and catch the cancellation.
    Frames(1);
    EXPECT_TRUE(canceled);
    EXPECT_EQ(willDestroy, 1);
}

// The exception thrown in the first hook doesn't leave Show. It is logged, and the view stays
// Hidden, as if the call had not been made.
TEST_F(ViewFixture, AFailingHookEndsTheSequenceKeepsTheStateAndIsLogged) {
    view.throwInWillShow = true;
    view.Show();
    EXPECT_EQ(view.state, ViewState::Hidden);
    EXPECT_TRUE(log.Contains("hook failed"));
}

TEST_F(ViewFixture, ShowViewUsesTheViewParentAndTheGivenTransition) {
    Engine::Node& slot = world.CreateNode("Slot", &view.node());
    // Child views then go under this slot instead of the view's own node.
    view.overrideViewParent = slot.Handle();
    auto tmpl = MakeTemplate<TestView>("Child", [](TestView& v) {
        v.viewTransition = std::make_shared<FadeTransition>(1.0f, Engine::Ease::Linear);
    });
    auto slide = std::make_shared<SlideTransition>(SlideDirection::Left, 0.3f, Engine::Ease::Linear);
    // The template sets a fade of 1 s, but the transition passed here replaces it. It takes 0.3 s
    // and no frame has run, so the child is still entering.
    TestView& child = view.ShowView(tmpl, nullptr, slide);
    EXPECT_EQ(child.node().parent(), &slot);
    EXPECT_EQ(child.viewTransition, slide);
    EXPECT_EQ(child.state, ViewState::TransitioningIn);
}
