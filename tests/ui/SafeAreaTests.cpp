/*
 * Checks how a bar's rectangle is adapted to a display cut-out and put back again. The fixture
 * fakes the safe area, builds bars with known geometry and lets the transformer apply its mode
 * when the node becomes active. Rotation tests then feed display changes to the shared listener
 * and advance frames, since the new insets may arrive later than the notification. Disabling a
 * transformer undoes its change, and disabling the last one stops the listener.
 */
#include <thread>

#include "UiTestSupport.h"
#include "ui/views/SafeAreaTransformer.h"

using namespace Velmo::Frontend;
using namespace UiTest;

namespace {

struct SafeAreaFixture : UiFixture {
    SafeAreaFixture() { SetNotch(80, 0); }
    // The rotation hook is static, so leaving it set would change the starting rotation of later
    // tests.
    ~SafeAreaFixture() override {
        world.screen().safeAreaOverride.reset();
        OrientationListener::readRotation = nullptr;
    }
    // The insets cut into a width of 1920: SetNotch(80, 20) gives a safe area that starts at x 80
    // and is 1820 wide.
    void SetNotch(float left, float right) { world.screen().safeAreaOverride = Engine::Rect{left, 0, 1920 - left - right, 1080}; }
    SafeAreaTransformer& Make(TransformMode mode, Engine::Vec2 pivot, bool enabled = true) {
        Engine::Node& n = world.CreateNode("Bar", &Root());
        // The node stays inactive until geometry and mode are set, because the transformer applies
        // itself on activation and would otherwise work from default values.
        n.SetActive(false);
        n.rect().SetPivot(pivot);
        n.rect().SetSizeDelta({1000, 100});
        n.rect().SetAnchoredPosition({30, 40});
        auto& t = n.AddComponent<SafeAreaTransformer>();
        t.transformMode = mode;
        n.SetActive(enabled);
        return t;
    }
    static Engine::Vec2 Size(SafeAreaTransformer& t) { return t.node().rect().sizeDelta(); }
    static Engine::Vec2 Pos(SafeAreaTransformer& t) { return t.node().rect().anchoredPosition(); }
};

}  // namespace

TEST_F(SafeAreaFixture, ContractIsUndoneExactlyEvenAfterTheSafeAreaChanged) {
    SafeAreaTransformer& t = Make(TransformMode::Contract, {0.5f, 0.5f});
    // The 80 unit inset comes off the width, 1000 - 80 = 920. With the pivot in the middle the
    // position moves by half of it, 30 + 40 = 70.
    EXPECT_EQ(Size(t), Engine::Vec2(920, 100));
    EXPECT_EQ(Pos(t), Engine::Vec2(70, 40));
    // The undo must use the amounts that were applied. Working from the new inset of 120 would
    // give a width of 920 + 120 = 1040, not 1000.
    SetNotch(0, 120);
    t.SetEnabled(false);
    EXPECT_EQ(Size(t), Engine::Vec2(1000, 100));
    EXPECT_EQ(Pos(t), Engine::Vec2(30, 40));
    EXPECT_FALSE(t.isApplied());
}

TEST_F(SafeAreaFixture, ModesMoveTheRectangleByPivot) {
    struct Case {
        TransformMode mode;
        Engine::Vec2 pivot;
        Engine::Vec2 size, pos;
    };
    SetNotch(80, 20);
    // Offset moves by left * (1 - pivot) - right * pivot: with insets 80 and 20 that is +80 at
    // pivot 0, -20 at pivot 1 and 40 - 10 = +30 in the middle. Contract takes 100 off the width
    // and Expand adds it, moving the opposite way. ExpandOffset keeps the position and widens by
    // the inset on the pivot's side, 80 or 20.
    const Case cases[] = {
        {TransformMode::Offset, {0, 0.5f}, {1000, 100}, {110, 40}},
        {TransformMode::Offset, {1, 0.5f}, {1000, 100}, {10, 40}},
        {TransformMode::Offset, {0.5f, 0.5f}, {1000, 100}, {60, 40}},
        {TransformMode::Contract, {0, 0.5f}, {900, 100}, {110, 40}},
        {TransformMode::Expand, {0, 0.5f}, {1100, 100}, {-50, 40}},
        {TransformMode::ExpandOffset, {0, 0.5f}, {1080, 100}, {30, 40}},
        {TransformMode::ExpandOffset, {1, 0.5f}, {1020, 100}, {30, 40}},
    };
    for (const Case& c : cases) {
        SafeAreaTransformer& t = Make(c.mode, c.pivot);
        EXPECT_EQ(Size(t), c.size) << static_cast<int>(c.mode) << " pivot " << c.pivot.x;
        EXPECT_EQ(Pos(t), c.pos) << static_cast<int>(c.mode) << " pivot " << c.pivot.x;
        t.Revert();
        EXPECT_EQ(Size(t), Engine::Vec2(1000, 100));
        EXPECT_EQ(Pos(t), Engine::Vec2(30, 40));
    }
}

TEST_F(SafeAreaFixture, TheCanvasScaleDividesTheInsets) {
    canvas->SetScaleFactor(2);
    float left = 0, right = 0;
    SetNotch(80, 40);
    // Insets are given in screen pixels and returned in canvas units, so a scale of 2 turns 80 and
    // 40 into 40 and 20.
    SafeAreaTransformer::GetHorizontalUnsafe(Root(), left, right);
    canvas->SetScaleFactor(1);
    EXPECT_FLOAT_EQ(left, 40);
    EXPECT_FLOAT_EQ(right, 20);
}

TEST_F(SafeAreaFixture, ARotationReappliesWithinEightFramesSwappingTheInsets) {
    // The hook has to be in place before the transformer is made, since enabling it starts the
    // listener, which reads the rotation then.
    OrientationListener::readRotation = [] { return 1; };
    SafeAreaTransformer& t = Make(TransformMode::Offset, {0, 0.5f});
    ASSERT_TRUE(OrientationListener::IsListening());
    EXPECT_EQ(OrientationListener::lastRotation(), 1);
    EXPECT_EQ(Pos(t), Engine::Vec2(110, 40));
    // The notification comes from another thread, while the rectangle is updated later, during the
    // frames run by the test.
    std::thread display([] { OrientationListener::OnDisplayChanged(0, 3); });
    display.join();
    // 3 + 3 = 6 frames stay inside the window of eight, so the change of inset between them is
    // still noticed.
    Frames(3);
    SetNotch(0, 80);  // the engine reports the moved cut-out a few frames later
    Frames(3);
    EXPECT_EQ(Pos(t), Engine::Vec2(30, 40)) << "pivot 0 ignores a right inset";
    EXPECT_FLOAT_EQ(t.appliedRight(), 80);
}

TEST_F(SafeAreaFixture, ALateSafeAreaKeepsTheOldInsetsAndOtherDisplaysAreIgnored) {
    SafeAreaTransformer& t = Make(TransformMode::Offset, {0, 0.5f});
    OrientationListener::OnDisplayChanged(1, 2);  // a second display
    OrientationListener::OnDisplayChanged(0, 2);
    // Ten frames use up the window, so the inset set next comes too late and the bar keeps its
    // offset of 80.
    Frames(10);
    SetNotch(0, 80);  // after the eighth frame
    Frames(10);
    EXPECT_FLOAT_EQ(t.appliedLeft(), 80);
    EXPECT_EQ(Pos(t), Engine::Vec2(110, 40));
}

TEST_F(SafeAreaFixture, DisabledTransformersIgnoreChangesAndTheLastOneStopsListening) {
    SafeAreaTransformer& a = Make(TransformMode::Offset, {0, 0.5f});
    SafeAreaTransformer& b = Make(TransformMode::Offset, {0, 0.5f});
    b.SetEnabled(false);
    OrientationListener::OnDisplayChanged(0, 2);
    SetNotch(0, 80);
    Frames(3);
    EXPECT_FLOAT_EQ(a.appliedRight(), 80);
    // The disabled bar went back to x 30 and the rotation did not touch it.
    EXPECT_EQ(Pos(b), Engine::Vec2(30, 40));
    EXPECT_TRUE(OrientationListener::IsListening());
    a.SetEnabled(false);
    EXPECT_FALSE(OrientationListener::IsListening());
    // INT_MIN stands for no known rotation once listening has stopped.
    EXPECT_EQ(OrientationListener::lastRotation(), INT_MIN);
}

TEST_F(SafeAreaFixture, ToggleAndRecursiveSwitches) {
    SafeAreaTransformer& parent = Make(TransformMode::Contract, {0.5f, 0.5f});
    Engine::Node& child = world.CreateNode("Child", &parent.node());
    // The inactive child can have its flag switched by the recursive calls without ever applying
    // an inset.
    child.SetActive(false);
    auto& inner = child.AddComponent<SafeAreaTransformer>();
    inner.applySafeArea = false;
    parent.ToggleSafeArea();
    EXPECT_FALSE(parent.isApplied());
    parent.ActivateRecursively();
    EXPECT_TRUE(parent.applySafeArea);
    EXPECT_TRUE(inner.applySafeArea) << "inactive ones included";
    EXPECT_FALSE(inner.isApplied()) << "but only a running one applies";
    parent.DeactivateRecursively();
    EXPECT_FALSE(parent.isApplied());
}
