/*
 * Drives a stack of pages above a root view and checks opacity, input and view states as time
 * advances. The fixture shows a scene and a root inside it; pushes go through the root, whose
 * navViews list is the stack. Time matters between steps: a page that is still fading in ignores a
 * back step, so tests usually wait 0.25 s after a push. The pages record their own clicks and the
 * stack size seen by their back handler, from which the tests read the order of events.
 */
#include "TestInputSupport.h"
#include "UiTestSupport.h"
#include "ui/views/NavigationView.h"

using namespace Velmo::Frontend;
using namespace UiTest;

namespace {

class TestRoot : public NavigationRootView {
public:
    std::string ClassName() const override { return "TestRoot"; }
};

class TestPage : public NavigationView {
public:
    std::vector<std::string>* journal = nullptr;
    // 99 is larger than any stack built here, so finding it unchanged means the page's onBack
    // handler never ran.
    std::size_t stackAtOwnBack = 99;
    int backClicks = 0;
    std::string ClassName() const override { return "TestPage"; }
    void OnBackButtonClicked() override {
        ++backClicks;
        NavigationView::OnBackButtonClicked();
    }

protected:
    void OnCreate() override {
        NavigationView::OnCreate();
        // Subscribed during creation, ahead of any back step. The root is looked up when the event
        // fires, and without one the recorded value stays untouched.
        onBack.SubscribeForever([this] {
            if (auto* root = rootView.Get()) stackAtOwnBack = root->navViews.size();
        });
    }
};

// The name is captured by value because the template's lambda can outlive the caller's string,
// which in Push may be a temporary.
Template<TestPage> PageTemplate(const std::string& name) {
    return Template<TestPage>(TemplateRef(
        [name](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode(name, parent);
            n.rect().StretchToParent();
            n.AddComponent<Engine::Image>();  // the page covers what lies below
            TestPage& page = n.AddComponent<TestPage>();
            Engine::Node& back = w.CreateNode("Back", &n);
            // Anchor and pivot in the top left corner put the same 100 x 100 button in the same
            // place on every page. The tap test depends on this overlap.
            back.rect().SetAnchors({0, 1}, {0, 1});
            back.rect().SetPivot({0, 1});
            back.rect().SetSizeDelta({100, 100});
            auto& image = back.AddComponent<Engine::Image>();
            auto& button = back.AddComponent<Engine::Button>();
            button.targetGraphic = Engine::Ref<Engine::Graphic>(&image);
            page.backButton = Engine::Ref<Engine::Button>(&button);
            return n;
        },
        name));
}

// The scene is created by its member initializer, before the constructor body runs. The body then
// shows it and only afterwards adds the root as its sub view.
struct NavigationFixture : UiFixture {
    TestScene& scene = MakeViewNode<TestScene>(world, &Root(), "Scene");
    TestRoot* root = nullptr;
    NavigationFixture() {
        scene.Show();
        root = &scene.ShowSubView(MakeTemplate<TestRoot>("Root"));
    }
    TestPage& Push(const std::string& name) { return root->ShowNavigationView(PageTemplate(name)); }
    static float Alpha(BaseView& v) { return v.Canvas().alpha; }
    // Both flags are needed: a view that is interactable but blocks no rays, or the reverse, does
    // not count as open to input.
    static bool Interactive(BaseView& v) { return v.Canvas().interactable && v.Canvas().blocksRaycasts; }
};

}  // namespace

TEST_F(NavigationFixture, PushingCoversTheViewBelowAndABackPressRevealsItLater) {
    TestPage& first = Push("First");
    EXPECT_EQ(first.node().parent(), &scene.node()) << "pages sit at the level of the scene";
    EXPECT_EQ(first.scene(), nullptr);
    EXPECT_EQ(first.rootView.Get(), root);
    Seconds(0.25);
    TestPage& second = Push("Second");
    Seconds(0.25);
    EXPECT_FLOAT_EQ(Alpha(*root), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(first), 0.0f);
    EXPECT_FALSE(Interactive(*root));
    EXPECT_FALSE(Interactive(first));
    EXPECT_EQ(first.state, ViewState::Visible) << "a covered page keeps its state";
    EXPECT_EQ(root->GetActiveSubView(), &second);

    // The handle is taken while the page still exists. Once the page is destroyed, the reference
    // to it must not be used, but the handle can still be tested.
    Engine::NodeHandle secondHandle = second.node().Handle();
    root->NavigateBackOnce();
    EXPECT_EQ(root->navViews.size(), 1u);
    Seconds(0.2);
    EXPECT_FALSE(Interactive(first)) << "not before 0.25 s";
    // Brings the time since the back step to 0.27 s, just past the 0.25 s mark. The next 0.2 s let
    // the fades finish.
    Seconds(0.07);
    EXPECT_TRUE(Interactive(first));
    Seconds(0.2);
    EXPECT_FLOAT_EQ(Alpha(first), 1.0f);
    EXPECT_FALSE(secondHandle) << "the page faded out and was destroyed";
}

TEST_F(NavigationFixture, BackOnceIgnoresAnEnteringPageAndTheRoot) {
    root->NavigateBackOnce();  // at the root: nothing
    EXPECT_TRUE(root->IsInRootView());
    TestPage& page = Push("Page");
    root->NavigateBackOnce();
    EXPECT_EQ(root->navViews.size(), 1u) << "the page is still fading in";
    Seconds(0.25);
    root->NavigateBackOnce();
    EXPECT_TRUE(root->IsInRootView());
    EXPECT_EQ(page.stackAtOwnBack, 1u) << "the page's own handler ran before the root's back step";
}

TEST_F(NavigationFixture, NavigateToRootAnimatesOnlyTheTopPage) {
    TestPage& a = Push("A");
    Seconds(0.25);
    TestPage& b = Push("B");
    Seconds(0.25);
    TestPage& c = Push("C");
    Seconds(0.25);
    // The stack is emptied in one step. Only C, the page in view, plays its way out; A and B were
    // already covered and go straight to Hidden.
    root->NavigateToRoot();
    EXPECT_TRUE(root->IsInRootView());
    EXPECT_EQ(c.state, ViewState::TransitioningOut);
    EXPECT_EQ(b.state, ViewState::Hidden);
    EXPECT_EQ(a.state, ViewState::Hidden);
    EXPECT_EQ(a.stackAtOwnBack, 99u) << "onBack handlers are not run";
    Seconds(0.27);
    EXPECT_TRUE(Interactive(*root));
    Seconds(0.2);
    EXPECT_FLOAT_EQ(Alpha(*root), 1.0f);
}

TEST_F(NavigationFixture, APagePushesOntoItsRootsStackAndTheBackButtonPopsIt) {
    TestPage& first = Push("First");
    Seconds(0.25);
    // Called on a page, yet the new page lands on the root's stack: navViews of the root grows to
    // 2 while the page's own list stays empty.
    TestPage& nested = first.ShowNavigationView(PageTemplate("Nested"));
    EXPECT_EQ(root->navViews.size(), 2u);
    EXPECT_TRUE(first.navViews.empty());
    EXPECT_EQ(nested.rootView.Get(), root);
    Seconds(0.25);
    TapAt(world, Engine::Vec2{50, 1030});  // the nested page's back button, top left
    EXPECT_EQ(nested.backClicks, 1);
    EXPECT_EQ(root->navViews.size(), 1u);
    EXPECT_EQ(first.backClicks, 0) << "the covered page's button lies below and takes no rays";
}

TEST_F(NavigationFixture, HidingTheRootTakesItsPagesAlongInItsManner) {
    auto slide = std::make_shared<SlideTransition>(SlideDirection::Right, 0.4f, Engine::Ease::InOutExpo);
    root->viewTransition = slide;
    TestPage& page = Push("Page");
    Seconds(0.25);
    root->Hide();
    // The page must hold the very same transition object as the root, so both leave in the same
    // way. No time passes after Hide, so the page is still on its way out although the stack is
    // already empty.
    EXPECT_EQ(page.viewTransition, slide);
    EXPECT_EQ(page.state, ViewState::TransitioningOut);
    EXPECT_TRUE(root->IsInRootView());
}
