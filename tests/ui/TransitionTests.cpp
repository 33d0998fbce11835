/*
 * Runs slides, fades, custom transitions and panel swaps on simulated time, and checks where views
 * and panels stand at the start, midway and at the end. The fixture supplies one centred panel,
 * which most tests move or fade, and Seconds plays the tweens. Several tests start a second
 * animation before the first has ended, to fix which one wins and what becomes of code waiting for
 * the first.
 */
#include "UiTestSupport.h"
#include "ui/views/TransitionExtensions.h"
#include "ui/views/ViewTransition.h"

using namespace Velmo::Frontend;
using namespace UiTest;

namespace {
// The anchors are centred, so Pos() gives {0, 0} for a panel at rest without an offset.
struct TransitionFixture : UiFixture {
    TestView& view = MakeViewNode<TestView>(world, &Root(), "Panel");
    TransitionFixture() {
        view.node().rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        view.node().rect().SetSizeDelta({600, 400});
    }
    Engine::Vec2 Pos() const { return view.node().rect().anchoredPosition(); }
};
}  // namespace

TEST_F(TransitionFixture, SlideEntersFromOffScreenAndRestsAtItsOffset) {
    auto slide = std::make_shared<SlideTransition>(SlideDirection::Bottom, 0.4f, Engine::Ease::InOutExpo);
    slide->slideOffset = {0, -145};
    view.viewTransition = slide;
    view.Show();
    // No frame has run yet: Show itself puts the panel at its start position.
    EXPECT_EQ(Pos(), Engine::Vec2(0, -1090)) << "H + margin below, ignoring the offset";
    Seconds(0.45);
    EXPECT_EQ(view.state, ViewState::Visible);
    EXPECT_EQ(Pos(), Engine::Vec2(0, -145));
    EXPECT_FLOAT_EQ(view.Canvas().alpha, 1.0f) << "a slide leaves the alpha alone";
    // The panel must outlive the hide, since its position is read afterwards. Leaving does count
    // the offset: it ends at -145 - 1090 = -1235, although entering began at -1090.
    view.destroyAfterHiding = false;
    view.Hide();
    Seconds(0.45);
    EXPECT_EQ(Pos(), Engine::Vec2(0, -145 - 1090));
}

TEST_F(TransitionFixture, ADelayedSlideWaitsAtItsStartPosition) {
    auto slide = std::make_shared<SlideTransition>(SlideDirection::Right, 0.3f, Engine::Ease::Linear);
    slide->inDelay = 0.5f;
    view.viewTransition = slide;
    view.Show();
    Seconds(0.4);
    EXPECT_EQ(Pos(), Engine::Vec2(1930, 0));
    // 0.9 s in all, past the 0.5 s delay plus the 0.3 s slide.
    Seconds(0.5);
    EXPECT_EQ(Pos(), Engine::Vec2(0, 0));
}

// The offsets 5 and 7 are added to the off-screen distance, which includes the margin of 10. A
// direction outside the enumerators slides left.
TEST_F(TransitionFixture, SlideTargetsPerDirection) {
    struct Case {
        SlideDirection direction;
        Engine::Vec2 end;
    };
    const Case cases[] = {{SlideDirection::Left, {-1930 + 5, 7}},
                          {SlideDirection::Right, {1930 + 5, 7}},
                          {SlideDirection::Top, {5, 1090 + 7}},
                          {SlideDirection::Bottom, {5, -1090 + 7}},
                          {static_cast<SlideDirection>(9), {-1930 + 5, 7}}};
    for (const Case& c : cases) {
        view.node().rect().SetAnchoredPosition({0, 0});
        TransitionExtensions::DoSlideTo(view, c.direction, 0.1f, 5, 7, 10);
        Seconds(0.15);
        EXPECT_EQ(Pos(), c.end) << static_cast<int>(c.direction);
    }
}

TEST_F(TransitionFixture, ANewTransitionKillsTheRunningOne) {
    view.viewTransition = std::make_shared<FadeTransition>(1.0f, Engine::Ease::Linear);
    view.Show();
    Seconds(0.5);
    // Read before the fade-out starts; the last check uses it to prove that the fade-in was really
    // under way when it was killed.
    const float alpha = view.Canvas().alpha;
    auto fadeOut = view.viewTransition->TransitionOut(view);
    EXPECT_EQ(view.state, ViewState::Visible) << "the show's wait ended as the tween was killed";
    Seconds(1.1);
    EXPECT_TRUE(fadeOut.IsCompleted());
    EXPECT_FLOAT_EQ(view.Canvas().alpha, 0.0f);
    EXPECT_GT(alpha, 0.3f);
}

// A factory runs only when its own direction starts, so made stays 1 after both calls.
TEST_F(TransitionFixture, CustomTransitionRunsItsFactoriesOnly) {
    int made = 0;
    auto in = CustomTransition::In([&] {
        ++made;
        return world.tweens().VirtualFloat(0, 1, 0.5, [](float) {});
    });
    auto entering = in.TransitionIn(view);
    EXPECT_FALSE(entering.IsCompleted());
    auto leaving = in.TransitionOut(view);
    EXPECT_TRUE(leaving.IsCompleted()) << "no leaving factory: completed at once";
    Seconds(0.6);
    EXPECT_TRUE(entering.IsCompleted());
    EXPECT_EQ(made, 1);
    EXPECT_EQ(in.ToString(), "[CustomTransition] in Tweener out ");
}

// The panel starts 40 below its place, 100 - 40 = 60, and flat, then returns to the position it
// had before the call.
TEST_F(TransitionFixture, PunchHelpers) {
    Engine::Node& n = view.node();
    n.rect().SetAnchoredPosition({10, 100});
    TransitionExtensions::PunchSlideIn(n, 40);
    EXPECT_FLOAT_EQ(n.rect().localScale().y, 0.0f);
    EXPECT_EQ(n.rect().anchoredPosition(), Engine::Vec2(10, 60));
    Seconds(0.6);
    EXPECT_NEAR(n.rect().localScale().y, 1.0f, 1e-5);
    EXPECT_NEAR(n.rect().anchoredPosition().y, 100.0f, 1e-4);
}

TEST_F(TransitionFixture, ReplaceWithSwapsPanelsAndAnIdKillsAnEarlierSwap) {
    Engine::Node& a = world.CreateNode("A", &Root());
    Engine::Node& b = world.CreateNode("B", &Root());
    auto& ga = a.AddComponent<Engine::CanvasGroup>();
    auto& gb = b.AddComponent<Engine::CanvasGroup>();
    b.SetActive(false);
    // Only the address of key matters: it is the id that lets the second swap find the first.
    int key = 0;
    CanvasGroupExtensions::ReplaceWith(ga, gb, &key);
    EXPECT_FALSE(ga.interactable);
    Seconds(0.1);
    CanvasGroupExtensions::ReplaceWith(gb, ga, &key);  // kills the first swap midway
    Seconds(0.5);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    EXPECT_FLOAT_EQ(ga.alpha, 1.0f);
    EXPECT_TRUE(ga.interactable);

    // Without an id both swaps run to their ends.
    CanvasGroupExtensions::ReplaceWith(ga, gb);
    Seconds(0.1);
    CanvasGroupExtensions::ReplaceWith(gb, ga);
    // Long enough for the first swap, now 0.22 s old, to switch panels, but too short for the
    // second, at 0.12 s.
    Seconds(0.12);
    EXPECT_TRUE(b.activeSelf()) << "the first swap's callback still ran";
    EXPECT_FALSE(a.activeSelf());
    Seconds(0.5);
    EXPECT_TRUE(a.activeSelf()) << "and so did the second's";
    EXPECT_FALSE(b.activeSelf());
}
