/*
 * Shows popups and sub-views on a scene that is already visible and checks their order,
 * transitions, fade layers and removal. Templates configure a view before it is shown, and the
 * tests then advance frames or seconds to look at it before, during and after a transition. The
 * pop-up transition used here lasts 0.3 s, so a wait of 0.35 s means that the entrance is over.
 * The scene's popup list and sub-view list are the shared state that most checks read, and a hide
 * changes them as soon as it starts, not when it ends.
 */
#include "TestInputSupport.h"
#include "UiTestSupport.h"
#include "ui/views/FadeLayer.h"
#include "ui/views/ViewTransition.h"

using namespace Velmo::Frontend;
using namespace UiTest;

namespace {

// The scene is created by its member initialiser and shown in the constructor body, so a test can
// add popups to it at once.
struct PopupFixture : UiFixture {
    TestScene& scene = MakeViewNode<TestScene>(world, &Root(), "Scene");
    PopupFixture() { scene.Show(); }

    // With popUp false the view transition stays as the template made it, for tests that have no
    // interest in the animation.
    static Template<TestPopup> PopupTemplate(PopupFadeStyle style, bool popUp = true) {
        return MakeTemplate<TestPopup>("Popup", [style, popUp](TestPopup& p) {
            p.fadeStyle = style;
            if (popUp) p.viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
        });
    }
    int SiblingIndex(const Engine::Node& n) const { return n.GetSiblingIndex(); }
};

}  // namespace

TEST_F(PopupFixture, FadeLayerLiesDirectlyBelowThePopupAndFadesIn) {
    world.CreateNode("Content", &scene.node());
    TestPopup& popup = scene.ShowPopup(PopupTemplate(PopupFadeStyle::FadeBackground));
    FadeLayer* layer = popup.fadeLayer.Get();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->node().parent(), &scene.node());
    // The layer has to sit exactly one place before the popup: any lower and content between the
    // two would not be dimmed, any higher and it would cover the popup.
    EXPECT_EQ(SiblingIndex(layer->node()) + 1, SiblingIndex(popup.node()));
    EXPECT_EQ(popup.scene(), nullptr) << "a popup is not made through InstantiateView";
    Frames(2);
    // Two frames into the fade the alpha must lie strictly between its start at 0 and its target
    // of 0.7, which rules out a layer that jumps to its end value.
    const float mid = layer->fadeImage->color.a;
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 0.7f);
    Seconds(0.3);
    EXPECT_NEAR(layer->fadeImage->color.a, 0.7f, 1e-4);
    EXPECT_EQ(layer->fadeImage->color.r, 0.0f);
}

TEST_F(PopupFixture, PopUpTransitionFadesQuicklyWhileGrowingFromEightyPercent) {
    TestPopup& popup = scene.ShowPopup(PopupTemplate(PopupFadeStyle::None));
    EXPECT_EQ(popup.fadeLayer.Get(), nullptr);
    EXPECT_EQ(popup.state, ViewState::TransitioningIn);
    EXPECT_FLOAT_EQ(popup.node().rect().localScale().x, 0.8f);
    EXPECT_FLOAT_EQ(popup.Canvas().alpha, 0.0f);
    // This moment lies after the 0.09 s fade but well inside the 0.3 s growth, so alpha is final
    // while the scale is still moving.
    Seconds(0.1);
    EXPECT_FLOAT_EQ(popup.Canvas().alpha, 1.0f) << "the fade takes 0.09 s";
    // OutBack can run past its end value before it settles, so the bound sits above 1.
    EXPECT_LT(popup.node().rect().localScale().x, 1.1f);
    Seconds(0.25);
    EXPECT_EQ(popup.state, ViewState::Visible);
    EXPECT_FLOAT_EQ(popup.node().rect().localScale().x, 1.0f);
}

TEST_F(PopupFixture, PopUpWithoutInitialisingKeepsItsAlphaButNotItsScale) {
    auto tmpl = MakeTemplate<TestPopup>("Popup", [](TestPopup& p) {
        p.fadeStyle = PopupFadeStyle::None;
        auto t = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
        // Without the initial step the alpha of 0.5 set below survives the start of the show,
        // while the scale still begins at 0.8.
        t->initializeBeforeAnimatingIn = false;
        p.viewTransition = t;
        p.canvas->alpha = 0.5f;
    });
    TestPopup& popup = scene.ShowPopup(tmpl);
    EXPECT_FLOAT_EQ(popup.Canvas().alpha, 0.5f);
    EXPECT_FLOAT_EQ(popup.node().rect().localScale().y, 0.8f);
}

TEST_F(PopupFixture, ListCountsAndActiveSubViewFollowTheHides) {
    TestPopup& first = scene.ShowPopup(PopupTemplate(PopupFadeStyle::FadeBackground));
    TestPopup& second = scene.ShowPopup(PopupTemplate(PopupFadeStyle::FadeBackground));
    EXPECT_EQ(scene.CountActivePopups(), 2);
    EXPECT_EQ(scene.GetActiveSubView(), nullptr) << "children still entering do not count";
    // Both entrances take 0.3 s, so after this wait both popups count and the newer one is the
    // active sub-view.
    Seconds(0.35);
    EXPECT_EQ(scene.GetActiveSubView(), &second);
    second.Hide();
    EXPECT_EQ(scene.CountActivePopups(), 1) << "a popup leaves the list when its hide starts";
    EXPECT_EQ(scene.ActivePopups().back(), &first);
    EXPECT_EQ(scene.GetActiveSubView(), &first);
    EXPECT_TRUE(second.fadeLayer) << "the layer fades out with the popup";
    // Once the hide has run its course the layer is destroyed, and the reference to it tests
    // false.
    Seconds(0.3);
    EXPECT_FALSE(second.fadeLayer);
}

TEST_F(PopupFixture, ExactAndDerivedLookups) {
    scene.ShowPopup(MakeTemplate<OtherPopup>("Other", [](OtherPopup& p) { p.fadeStyle = PopupFadeStyle::None; }));
    // The only popup shown is an OtherPopup, so this lookup succeeds through its base class.
    EXPECT_TRUE(scene.IsPopupActive<TestPopup>()) << "derived classes count";
    scene.HideSubView<TestPopup>();
    EXPECT_EQ(scene.CountActivePopups(), 1) << "HideSubView matches the exact class only";
    // HidePopup accepts derived classes, so the same type argument that did nothing in HideSubView
    // now removes the popup.
    scene.HidePopup<TestPopup>();
    EXPECT_EQ(scene.CountActivePopups(), 0);
}

TEST_F(PopupFixture, SubViewsOfASceneKnowItAndPopupsStayOnTop) {
    TestPopup& popup = scene.ShowPopup(PopupTemplate(PopupFadeStyle::None, false));
    TestView& panel = scene.ShowSubView(MakeTemplate<TestView>("Panel"));
    EXPECT_EQ(panel.scene(), &scene);
    // The panel was shown after the popup and still lands below it, so new sub-views go in under
    // the open popups.
    EXPECT_GT(popup.node().GetSiblingIndex(), panel.node().GetSiblingIndex());
    // The lookup goes by view type and not by template, so Panel2 is never built while a TestView
    // is present.
    TestView& again = scene.EnsureSubViewShown(MakeTemplate<TestView>("Panel2"));
    EXPECT_EQ(&again, &panel) << "an existing sub-view of the type is reused";
}

// Each parameter pairs a fade style with whether a tap on the layer should hide the popup.
class FadeLayerTapTest : public PopupFixture, public ::testing::WithParamInterface<std::pair<PopupFadeStyle, bool>> {};

TEST_P(FadeLayerTapTest, TapOnTheLayerHidesOnlyForTheInteractStylesAndOnlyWhenVisible) {
    const auto [style, hides] = GetParam();
    TestPopup& popup = scene.ShowPopup(PopupTemplate(style));
    // Shrinking the popup around the centre leaves the point 50, 50 outside it, so the tap reaches
    // the layer and not the popup itself.
    popup.node().rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    popup.node().rect().SetSizeDelta({400, 200});  // a small popup in the middle
    Engine::Node& layer = popup.fadeLayer->node();
    const Engine::Vec2 corner{50, 50};
    TapAt(world, corner);  // while entering: never hides
    EXPECT_NE(popup.state, ViewState::TransitioningOut);
    Seconds(0.35);
    // The second tap proves something only if the popup has finished entering, so the test stops
    // here otherwise.
    ASSERT_EQ(popup.state, ViewState::Visible);
    if (style == PopupFadeStyle::HideOnInteract) {
        EXPECT_FLOAT_EQ(layer.GetComponent<Engine::Image>()->color.a, 0.0f) << "invisible, but it catches taps";
    }
    TapAt(world, corner);
    // The hide runs through the 0.3 s transition, so right after the tap an accepted hide shows as
    // TransitioningOut and not yet as Hidden.
    EXPECT_EQ(popup.state == ViewState::TransitioningOut, hides);
}

// GoogleTest needs parameter names that are unique and made of letters, digits and underscores, so
// the generator returns the plain style name.
INSTANTIATE_TEST_SUITE_P(Styles, FadeLayerTapTest,
                         ::testing::Values(std::pair{PopupFadeStyle::FadeBackground, false},
                                           std::pair{PopupFadeStyle::FadeBackgroundAndHideOnInteract, true},
                                           std::pair{PopupFadeStyle::HideOnInteract, true}),
                         [](const auto& info) -> std::string {
                             switch (info.param.first) {
                                 case PopupFadeStyle::FadeBackground: return "FadeBackground";
                                 case PopupFadeStyle::FadeBackgroundAndHideOnInteract: return "FadeBackgroundAndHideOnInteract";
                                 case PopupFadeStyle::HideOnInteract: return "HideOnInteract";
                                 // A style added to the values without a case of its own still
                                 // gets a distinct name from its number.
                                 default: return "Style" + std::to_string(static_cast<int>(info.param.first));
                             }
                         });

TEST_F(PopupFixture, ReplaceViewShowsItsReplacementOnceOnly) {
    // Keeping the old view after its hide lets the test show and hide it a second time.
    TestView& old = scene.ShowSubView(MakeTemplate<TestView>("Old", [](TestView& v) { v.destroyAfterHiding = false; }));
    scene.ReplaceView(old, MakeTemplate<OtherView>("New"));
    EXPECT_NE(scene.FindSubView<OtherView>(), nullptr);
    // An OtherView also answers a lookup for TestView, so equal pointers mean that the old view is
    // no longer found.
    EXPECT_EQ(scene.FindSubView<TestView>(), scene.FindSubView<OtherView>()) << "the old view left the list";
    // The kept old view is shown and hidden again: no second replacement.
    old.Show();
    old.Hide();
    int replacements = 0;
    // The second hide of the old view must not run the replacement again, so exactly one OtherView
    // may be in the list.
    for (const auto& ref : *scene.SubViews())
        if (dynamic_cast<OtherView*>(ref.Get())) ++replacements;
    EXPECT_EQ(replacements, 1);
}

TEST_F(PopupFixture, ReplaceViewOnALeavingViewShowsNothing) {
    TestView& old = scene.ShowSubView(MakeTemplate<TestView>("Old", [](TestView& v) {
        v.viewTransition = std::make_shared<FadeTransition>(0.3f, Engine::Ease::Linear);
    }));
    // The wait lets the 0.3 s entrance finish. The hide that follows needs another 0.3 s, so
    // ReplaceView meets a view that is already on its way out.
    Seconds(0.4);
    old.Hide();
    scene.ReplaceView(old, MakeTemplate<OtherView>("New"));
    EXPECT_EQ(scene.FindSubView<OtherView>(), nullptr);
}

TEST_F(PopupFixture, APopupWithItsOwnSortingCanvasGetsALayerOneOrderLower) {
    auto tmpl = Template<TestPopup>(TemplateRef(
        [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode("Sorted", parent);
            auto& canvas = n.AddComponent<Engine::Canvas>();
            canvas.overrideSorting = true;
            canvas.sortingOrder = 30;
            n.AddComponent<TestPopup>().fadeStyle = PopupFadeStyle::FadeBackground;
            return n;
        },
        "Sorted"));
    TestPopup& popup = scene.ShowPopup(tmpl);
    auto* layerCanvas = popup.fadeLayer->node().GetComponent<Engine::Canvas>();
    ASSERT_NE(layerCanvas, nullptr);
    EXPECT_TRUE(layerCanvas->overrideSorting);
    // The popup sorts at 30, so its layer takes 30 - 1 = 29 and stays directly beneath it.
    EXPECT_EQ(layerCanvas->sortingOrder, 29);
}
