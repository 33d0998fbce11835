/*
 * Tests what the back key does by simulating an Escape press and running one frame. The key goes
 * to the newest popup that isn't leaving yet, then to a scene's navigation root, then to the main
 * menu's play tab, and otherwise does nothing. The fixture sets up the static AppState on the test
 * canvas, adds the component that listens for the key, and resets AppState afterwards. Timing
 * matters throughout: popups and pages run transitions, and several tests press the key while one
 * is still under way.
 */
#include "MainMenuStandIn.h"
#include "app/state/AppState.h"
#include "ui/views/SceneState.h"
#include "engine/Input.h"
#include "ui/views/AndroidInputUtility.h"

using namespace Velmo::Frontend;
using namespace UiTest;

namespace {

// Offers helpers to press the key and to build popups and a main menu with a tab bar.
struct BackKeyFixture : UiFixture {
    BackKeyFixture() {
        AppState::Initialize(*canvas);
        world.CreateNode("Launcher").AddComponent<AndroidInputUtility>();
        Frames(1);
    }
    ~BackKeyFixture() override { AppState::Reset(); }
    SceneState& Host() { return *AppState::scene(); }
    void PressBack() {
        // The press is handled in the frame that follows, so a test can check the result as soon
        // as this returns.
        world.input().KeyPress(Engine::Key::Escape);
        Frames(1);
    }
    static Template<TestPopup> PopupTemplate(const std::string& name) {
        // The entering transition lasts 0.3 s, so a test that waits 0.4 s finds the popup fully
        // visible.
        return MakeTemplate<TestPopup>(name, [](TestPopup& p) {
            p.viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
        });
    }
    MainMenuStandIn& ShowMainMenu(int defaultTab) {
        auto& menu = Host().ShowScene(Template<MainMenuStandIn>(TemplateRef(
            [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
                Engine::Node& n = w.CreateNode("MainMenu", parent);
                n.rect().StretchToParent();
                n.AddComponent<MainMenuStandIn>();
                return n;
            },
            "MainMenu")));
        // The tab bar is built under the menu's node, which exists only once ShowScene has
        // returned. It has five tabs, and the tests below rely on index 2 being the play tab.
        menu.navigationBar = Engine::Ref<AnimatedTabControl>(&MakeTabBar<AnimatedTabControl>(world, menu.node(), menu, 5, defaultTab));
        Frames(3);
        return menu;
    }
};

}  // namespace

// The message comes from the fixture's setup alone; no key is pressed.
TEST_F(BackKeyFixture, TheKeyboardFixReportsThatTheDesktopHasNoSuchSwitch) {
    EXPECT_TRUE(log.Contains("Failed to apply android input fix"));
}

TEST_F(BackKeyFixture, HidesTheNewestPopupFirstThenTheOlderOneWhileTheNewerFades) {
    TestScene& scene = Host().ShowScene(MakeTemplate<TestScene>("Table"));
    TestPopup& older = scene.ShowPopup(PopupTemplate("Older"));
    TestPopup& newer = scene.ShowPopup(PopupTemplate("Newer"));
    Seconds(0.4);
    PressBack();
    EXPECT_EQ(newer.state, ViewState::TransitioningOut);
    EXPECT_EQ(older.state, ViewState::Visible);
    // The second press comes one frame after the first, while the newer popup is still fading. A
    // popup on its way out is passed over, so the key reaches the older one.
    PressBack();
    EXPECT_EQ(older.state, ViewState::TransitioningOut);
}

TEST_F(BackKeyFixture, AnEnteringPopupIsHiddenToo) {
    TestScene& scene = Host().ShowScene(MakeTemplate<TestScene>("Table"));
    TestPopup& popup = scene.ShowPopup(PopupTemplate("Only"));
    ASSERT_EQ(popup.state, ViewState::TransitioningIn);
    // Taken before the hide, because the popup is destroyed later and the reference must not be
    // used after that. The handle then simply tests false.
    Engine::NodeHandle h = popup.node().Handle();
    int willHide = 0;
    popup.OnWillHide.SubscribeForever([&](BaseView&) { ++willHide; });
    PressBack();
    EXPECT_EQ(willHide, 1) << "a hide is accepted while the popup enters";
    // The count drops as soon as the hide begins, while the node lives on until its transition has
    // ended.
    EXPECT_EQ(scene.CountActivePopups(), 0);
    Seconds(0.4);
    EXPECT_FALSE(h);
}

TEST_F(BackKeyFixture, StepsBackInTheScenesNavigationRoot) {
    TestScene& scene = Host().ShowScene(MakeTemplate<TestScene>("Menu"));
    auto& root = scene.ShowSubView(MakeTemplate<StandInTabView>("Root"));
    root.ShowNavigationView(Template<NavigationView>(TemplateRef(
        [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode("Page", parent);
            n.AddComponent<NavigationView>();
            return n;
        },
        "Page")));
    // Pressed while the page is still fading in, so this one has no effect; after 0.25 s the same
    // key steps back to the root view.
    PressBack();
    EXPECT_FALSE(root.IsInRootView()) << "the page is still fading in";
    Seconds(0.25);
    PressBack();
    EXPECT_TRUE(root.IsInRootView());
}

TEST_F(BackKeyFixture, OnTheMainMenuReturnsToThePlayTab) {
    MainMenuStandIn& menu = ShowMainMenu(4);
    ASSERT_EQ(menu.navigationBar->selectedTabIndex, 4);
    // The key moves the bar from tab 4 to tab 2 and counts as one navigation.
    PressBack();
    EXPECT_EQ(menu.navigations, 1);
    EXPECT_EQ(menu.navigationBar->selectedTabIndex, 2);
}

TEST_F(BackKeyFixture, OnThePlayTabAtItsRootOnlyTheIconsMove) {
    MainMenuStandIn& menu = ShowMainMenu(2);
    // Kept to compare identity. The navigation is still counted, but the view on display must be
    // the same object and not a new one.
    BaseView* playView = menu.navigationBar->currentView.Get();
    PressBack();
    EXPECT_EQ(menu.navigations, 1);
    EXPECT_EQ(menu.navigationBar->currentView.Get(), playView);
}

// With no popup, no navigation root and no main menu, the press must neither hide the scene nor
// ask the application to quit.
TEST_F(BackKeyFixture, ElsewhereTheKeyIsIgnored) {
    TestScene& scene = Host().ShowScene(MakeTemplate<TestScene>("Table"));
    PressBack();
    EXPECT_EQ(scene.state, ViewState::Visible);
    EXPECT_FALSE(world.quitRequested());
}
