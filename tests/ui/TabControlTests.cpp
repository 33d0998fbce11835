/*
 * Drives a bar of five tabs with taps and direct selections, and checks which view is shown, how
 * views slide, and what restricted or disabled tabs do. Every test first calls Make, which builds
 * the bar over the fixture's scene and stores it in control. Frames and Seconds then move time on,
 * because the default selection and the slides need frames to run.
 */
#include "MainMenuStandIn.h"
#include "TestInputSupport.h"

using namespace Velmo::Frontend;
using namespace UiTest;

namespace {

struct TabFixture : UiFixture {
    TestScene& scene = MakeViewNode<TestScene>(world, &Root(), "Scene");
    TabControl* control = nullptr;
    TabFixture() { scene.Show(); }
    // Keeps a base pointer in control and returns the concrete type, for tests that need members
    // of AnimatedTabControl. Until this runs, control is null.
    template <class C>
    C& Make(int defaultTab = 2) {
        C& c = MakeTabBar<C>(world, Root(), scene, 5, defaultTab);
        control = &c;
        return c;
    }
    // Hits the middle of a tab 200 units wide: tab 3 is tapped at x = 700. TapAt runs a frame
    // itself, so the selection can be checked right after.
    void ClickTab(int i) { TapAt(world, Engine::Vec2{200.0f * static_cast<float>(i) + 100, 60}); }
};

}  // namespace

TEST_F(TabFixture, StartsOnTheDefaultTabAfterAFrameWithoutASlide) {
    Make<TabControl>(2);
    // Building the bar selects nothing yet; -1 stands until frames have run.
    EXPECT_EQ(control->selectedTabIndex, -1);
    Frames(3);
    EXPECT_EQ(control->selectedTabIndex, 2);
    ASSERT_NE(control->currentView.Get(), nullptr);
    EXPECT_EQ(control->currentView->viewTransition, nullptr) << "the first selection shows at once";
    EXPECT_EQ(control->currentView->state, ViewState::Visible);
    EXPECT_EQ(control->currentView->scene(), &scene);
    Seconds(0.3);
    EXPECT_EQ(control->selectedTabImage->node().rect().anchoredPosition(), Engine::Vec2(400, 0));
    EXPECT_FLOAT_EQ(control->selectedTabImage->node().rect().size().x, 200.0f);
}

TEST_F(TabFixture, SwitchingSlidesTheOldViewOutAndTheNewOneInFromTheRightSide) {
    Make<TabControl>(1);
    Frames(3);
    BaseView* old = control->currentView.Get();
    // The raw pointer dangles once the view is destroyed, so the handle is taken while the node
    // lives and tested later.
    Engine::NodeHandle oldHandle = old->node().Handle();
    ClickTab(3);
    EXPECT_EQ(control->selectedTabIndex, 3);
    auto* leaving = dynamic_cast<SlideTransition*>(old->viewTransition.get());
    auto* entering = dynamic_cast<SlideTransition*>(control->currentView->viewTransition.get());
    ASSERT_TRUE(leaving && entering);
    EXPECT_EQ(leaving->fromDirection, SlideDirection::Left) << "moving right, the old view leaves to the left";
    EXPECT_EQ(entering->fromDirection, SlideDirection::Right);
    EXPECT_FLOAT_EQ(entering->duration, 0.3f);
    Seconds(0.4);
    EXPECT_FALSE(oldHandle) << "the old tab's view is destroyed after sliding out";
    ClickTab(0);
    EXPECT_EQ(dynamic_cast<SlideTransition*>(control->currentView->viewTransition.get())->fromDirection, SlideDirection::Left);
}

TEST_F(TabFixture, ReselectingANavigationRootReturnsItsStackToTheRoot) {
    Make<TabControl>(0);
    Frames(3);
    auto* tabView = dynamic_cast<NavigationRootView*>(control->currentView.Get());
    ASSERT_NE(tabView, nullptr);
    // Pushing a page takes the view off its root. Selecting tab 0 again must then return the same
    // view, not a new one, with the page gone.
    tabView->ShowNavigationView(Template<NavigationView>(TemplateRef(
        [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode("Page", parent);
            n.AddComponent<NavigationView>();
            return n;
        },
        "Page")));
    EXPECT_FALSE(tabView->IsInRootView());
    EXPECT_EQ(control->SelectTab(0), tabView);
    EXPECT_TRUE(tabView->IsInRootView());
}

TEST_F(TabFixture, RestrictedTabsRunTheirActionAndKeepTheCurrentTab) {
    auto& animated = Make<AnimatedTabControl>(2);
    Frames(3);
    int asked = 0;
    animated.SetGuestRestrictedTab(4, [&] { ++asked; });
    Engine::Graphic* icon = animated.tabButtons[4].button->targetGraphic.Get();
    EXPECT_EQ(icon->color, animated.tabButtons[4].button->colors.disabledColor);
    BaseView* before = animated.currentView.Get();
    ClickTab(4);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(animated.selectedTabIndex, 2);
    EXPECT_EQ(animated.currentView.Get(), before);
    Seconds(0.3);
    EXPECT_NEAR(icon->node().rect().localScale().x, 1.12f, 1e-4) << "the icons animate as if it were chosen";
    EXPECT_NEAR(icon->node().rect().anchoredPosition().y, 16.0f, 1e-4);
    animated.ClearGuestRestrictedTab(4);
    EXPECT_EQ(icon->color, animated.tabButtons[4].button->colors.normalColor);
    // A grey that is not the button's normal colour shows whether clearing an unrestricted tab
    // writes to the icon.
    Engine::Graphic* other = animated.tabButtons[1].button->targetGraphic.Get();
    other->color = {0.3f, 0.3f, 0.3f, 1};
    animated.ClearGuestRestrictedTab(1);  // never restricted: the colour stays
    EXPECT_EQ(other->color, Engine::Color(0.3f, 0.3f, 0.3f, 1));
}

TEST_F(TabFixture, ViewAddressChangesApplyAtTheNextSelectionAndTabsCanBeDisabled) {
    auto& animated = Make<AnimatedTabControl>(0);
    Frames(3);
    BaseView* first = animated.currentView.Get();
    animated.SetTabViewAddress(0, MakeTemplate<TestView>("Replacement"));
    EXPECT_EQ(animated.SelectTab(0), first) << "the selected tab keeps its view";
    // Leaving tab 0 and waiting out the 0.3 s slide drops its old view, so the next selection
    // builds one from the new template.
    animated.SelectTab(1);
    Seconds(0.4);
    animated.SelectTab(0);
    EXPECT_NE(dynamic_cast<TestView*>(animated.currentView.Get()), nullptr);
    // The list is the whole enabled set, not an addition: tabs 1 and 4 are absent and turn off.
    animated.SetEnabledTabs({0, 2});
    EXPECT_TRUE(animated.tabButtons[0].button->interactable());
    EXPECT_FALSE(animated.tabButtons[1].button->interactable());
    EXPECT_TRUE(animated.tabButtons[2].button->interactable());
    EXPECT_FALSE(animated.tabButtons[4].button->interactable());
}
