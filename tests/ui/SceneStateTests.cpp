/*
 * Drives the scene host through scene changes, the loading view and the path of current views. A
 * first scene appears at once; a later one becomes current immediately but stays hidden while a
 * black layer fades in over the old scene, and the swap happens underneath it. The tests step
 * through that time line and find the layer by its node name among the canvas children. Handles
 * stand in for references wherever a view is expected to be destroyed.
 */
#include "UiTestSupport.h"
#include "ui/views/SceneState.h"

using namespace Velmo::Frontend;
using namespace UiTest;

namespace {

struct SceneFixture : UiFixture {
    SceneState host{*canvas};
    Template<TestScene> sceneTemplate(const std::string& name) { return MakeTemplate<TestScene>(name); }
    std::vector<Engine::Node*> FadeLayers() const {
        std::vector<Engine::Node*> out;
        for (Engine::Node* c : canvas->node().children())
            if (c->name == ViewSystemAssets::kSceneFadeLayer) out.push_back(c);
        return out;
    }
};

}  // namespace

TEST_F(SceneFixture, TheHostSetsTheFrameRateAndTheFirstSceneShowsAtOnce) {
    world.targetFrameRate = 30;
    // Constructing a host is enough to raise the frame rate from 30 to 60.
    SceneState other(*canvas);
    EXPECT_EQ(world.targetFrameRate, 60);
    EXPECT_TRUE(host.IsInitialized());
    TestScene& a = host.ShowScene(sceneTemplate("A"));
    EXPECT_EQ(host.currentScene(), &a);
    EXPECT_EQ(a.state, ViewState::Visible);
    EXPECT_TRUE(FadeLayers().empty());
}

TEST_F(SceneFixture, ASceneChangeFadesToBlackBeforeTheOldSceneLeaves) {
    TestScene& a = host.ShowScene(sceneTemplate("A"));
    // The handle can still be tested after the scene is destroyed, whereas the reference a must
    // not be touched by then.
    Engine::NodeHandle aHandle = a.node().Handle();
    TestScene& b = host.ShowScene(sceneTemplate("B"));
    EXPECT_EQ(host.currentScene(), &b);
    // The new scene is already current but remains hidden until the layer is opaque, so
    // currentScene says nothing about what is visible.
    EXPECT_EQ(b.state, ViewState::Hidden);
    EXPECT_FLOAT_EQ(b.Canvas().alpha, 0.0f);
    ASSERT_EQ(FadeLayers().size(), 1u);
    Engine::Node* fade = FadeLayers().front();
    EXPECT_EQ(fade->parent(), &canvas->node());
    // As the last child the layer is drawn over both scenes; any lower and the swap would be seen.
    EXPECT_EQ(fade->GetSiblingIndex() + 1, static_cast<int>(canvas->node().childCount())) << "above both scenes";

    // 0.15 s falls inside the 0.2 s darkening, so the layer must be partly opaque and no swap may
    // have happened.
    Seconds(0.15);
    EXPECT_EQ(a.state, ViewState::Visible) << "the old scene stays under the darkening layer";
    EXPECT_EQ(b.state, ViewState::Hidden);
    const float darkening = fade->GetComponent<Engine::Image>()->color.a;
    EXPECT_GT(darkening, 0.3f);
    EXPECT_LT(darkening, 1.0f);

    Seconds(0.1);  // past one frame + 0.2 s
    EXPECT_EQ(b.state, ViewState::Visible);
    EXPECT_FLOAT_EQ(b.Canvas().alpha, 1.0f);
    EXPECT_FALSE(aHandle) << "the old scene hid and was destroyed";
    Seconds(0.25);
    EXPECT_TRUE(FadeLayers().empty()) << "the black layer cleared and destroyed itself";
}

TEST_F(SceneFixture, ASecondChangeDuringTheFadeDropsThePendingScene) {
    host.ShowScene(sceneTemplate("A"));
    TestScene& b = host.ShowScene(sceneTemplate("B"));
    Engine::NodeHandle bHandle = b.node().Handle();
    Seconds(0.05);
    // This call arrives 0.05 s into the fade towards B, so C takes B's place as the pending scene
    // and no second fade starts.
    TestScene& c = host.ShowScene(sceneTemplate("C"));
    std::vector<std::string> journalC;
    // The journal is attached only after ShowScene has returned, so finding WillShow in it proves
    // that C is shown later, by the fade.
    c.journal = &journalC;
    Frames(1);
    EXPECT_FALSE(bHandle) << "the never-shown scene is destroyed, not leaked";
    EXPECT_EQ(FadeLayers().size(), 1u) << "the running fade carries the change";
    Seconds(0.3);
    EXPECT_EQ(c.state, ViewState::Visible);
    EXPECT_EQ(journalC, (std::vector<std::string>{"C:WillShow", "C:DidShow"})) << "shown once";
    // Dropping B and swapping A for C must not lead to a show or hide that is refused.
    EXPECT_FALSE(log.Contains("Can't show"));
    EXPECT_FALSE(log.Contains("Can't hide"));
    Seconds(0.2);
    EXPECT_EQ(canvas->node().childCount(), 1u) << "only C is left once the fade has cleared";
}

TEST_F(SceneFixture, LoadingViewIsTheSceneNewestSubViewUnderTheRootCanvas) {
    TestScene& scene = host.ShowScene(sceneTemplate("A"));
    LoadingView* loading = host.ShowLoading(false);
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(host.isLoading);
    // The loading view hangs under the canvas and not under the scene node, yet the scene lists it
    // as its active sub-view.
    EXPECT_EQ(loading->node().parent(), &canvas->node());
    EXPECT_EQ(scene.GetActiveSubView(), loading);
    EXPECT_EQ(loading->scene(), &scene);
    EXPECT_FALSE(loading->isProgressShown);
    // A repeated call returns the same view and only switches the progress bar on. Because nothing
    // is counted, the single HideLoading below ends the loading.
    EXPECT_EQ(host.ShowLoading(true), loading) << "calls are not counted";
    EXPECT_TRUE(loading->isProgressShown);
    EXPECT_TRUE(loading->progressSlider->node().activeSelf());
    Engine::NodeHandle h = loading->node().Handle();
    host.HideLoading();
    EXPECT_FALSE(host.isLoading);
    // Destruction takes effect with the next frame, so the handle is checked after it.
    Frames(1);
    EXPECT_FALSE(h);
    host.HideLoading();  // without a loading view: only clears the flag
    EXPECT_FALSE(host.isLoading);
}

TEST_F(SceneFixture, LoadingWithoutASceneAndProgress) {
    LoadingView* loading = host.ShowLoading(false);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->node().parent(), &canvas->node());
    EXPECT_EQ(loading->state, ViewState::Visible);
    Frames(1);
    Engine::Node* mark = loading->loadingAnimationTransform.Get();
    ASSERT_NE(mark, nullptr);
    EXPECT_LT(mark->rect().localScale().x, 0.5f) << "the mark grows in after the view starts";
    Seconds(0.35);
    EXPECT_FLOAT_EQ(mark->rect().localScale().x, 1.0f);
    loading->SetProgress(0.5f);  // shows the bar first
    EXPECT_TRUE(loading->isProgressShown);
    // The bar starts from 0 when it is first shown and then glides to the requested 0.5 instead of
    // jumping there.
    EXPECT_FLOAT_EQ(loading->progressSlider->value(), 0.0f);
    Seconds(0.25);
    EXPECT_NEAR(loading->progressSlider->value(), 0.5f, 1e-5);
}

namespace {
// A loading view whose show itself ends the loading.
class SelfHidingLoadingView : public LoadingView {
public:
    SceneState* host = nullptr;

protected:
    void ViewWillShow() override {
        LoadingView::ViewWillShow();
        // This calls back into the host while its ShowLoading is still running, so the host meets
        // a hide before the show is complete.
        if (host) host->HideLoading();
    }
};
}  // namespace

TEST_F(SceneFixture, AHideFromInsideTheShowLeavesNoLoadingViewBehind) {
    host.ShowScene(sceneTemplate("A"));
    SceneState* hostPtr = &host;
    ViewSystem::Config.loadingView = Template<LoadingView>(TemplateRef(
        [hostPtr](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode("SelfHidingLoading", parent);
            // The host pointer is set while the node is being built, because the view needs it as
            // soon as its show begins.
            n.AddComponent<SelfHidingLoadingView>().host = hostPtr;
            return n;
        },
        "SelfHidingLoading"));
    LoadingView* loading = host.ShowLoading(false);
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(host.isLoading);
    EXPECT_EQ(loading->state, ViewState::Hidden) << "hidden again at once";
    // The view is marked for destruction but not yet gone, which is why the returned pointer can
    // still be read here.
    EXPECT_TRUE(loading->node().IsDestroyPending());
}

TEST_F(SceneFixture, CurrentViewPathFollowsActiveSubViews) {
    TestScene& scene = host.ShowScene(sceneTemplate("Main"));
    TestView& panel = scene.ShowSubView(MakeTemplate<TestView>("Panel"));
    panel.ShowSubView(MakeTemplate<OtherView>("Sub"));
    // The path is made of class names, not of the node names Main, Panel and Sub.
    EXPECT_EQ(host.GetCurrentViewPath(), "TestScene/TestView/OtherView");
}
