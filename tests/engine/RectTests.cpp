/*
 * Checks rectangle geometry against numbers worked out by hand. The placement tests set anchors,
 * pivot, size and offsets on nodes and read the results back at once, with no frame in between.
 * The canvas test goes one step further and runs a frame before it reads the scale that turns
 * canvas units into screen pixels. The hit tests use the same transforms to ask whether a screen
 * point lies on a scaled or turned node. The scaler and quaternion tests call the math directly
 * and need no world.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Canvas.h"

using namespace Engine;

namespace {
void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

struct AnchorCase {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // Own space has its origin at the pivot, so the corner is minus pivot times size: pivot (0, 1)
    // with 80 × 60 gives (0, -60).
    Rect expectedRect;   // in own space
    Vec2 expectedLocal;  // pivot in the parent's space
    // Distances of the lower-left and upper-right corners from their anchors. Their difference is
    // sizeDelta: (110, -40) - (30, -100) = (80, 60).
    Vec2 offsetMin, offsetMax;
};

// The parent is 400 × 200 with its pivot at the centre, so its rectangle is (-200,-100)-(200,100).
TEST_F(EngineTest, AnchorGeometryAgainstHandComputedValues) {
    // Worked example, last row: the anchors span 400 units, so the size is 400 + 0 by 0 + 30. The
    // anchor point under the pivot is (0, -100), and adding (0, 5) gives (0, -95).
    const AnchorCase cases[] = {
        // centred 100 × 50 box
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {0, 0}, {-50, -25}, {50, 25}},
        // stretched with 10-unit insets
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-190, -90, 380, 180}, {0, 0}, {10, 10}, {-10, -10}},
        // top-left corner, pivot top-left, moved right 30 and down 40
        {{0, 1}, {0, 1}, {0, 1}, {30, -40}, {80, 60}, {0, -60, 80, 60}, {-170, 60}, {30, -100}, {110, -40}},
        // horizontal stretch along the bottom, pivot bottom-centre
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {-200, 0, 400, 30}, {0, -95}, {0, 5}, {0, 35}},
    };
    Node& parent = world.CreateNode("Parent");
    parent.rect().SetSizeDelta({400, 200});
    for (const auto& c : cases) {
        Node& n = world.CreateNode("N", &parent);
        RectTransform& rt = n.rect();
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.anchoredPosition);
        rt.SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(rt.rect(), c.expectedRect);
        ExpectNear(rt.localPosition().xy(), c.expectedLocal);
        ExpectNear(rt.offsetMin(), c.offsetMin);
        ExpectNear(rt.offsetMax(), c.offsetMax);
        // Setting the offsets back reproduces the same placement.
        rt.SetSizeDelta({1, 1});
        rt.SetAnchoredPosition({0, 0});
        // Each setter must move its own corner and leave the other, or the second call would spoil
        // what the first one set.
        rt.SetOffsetMin(c.offsetMin);
        rt.SetOffsetMax(c.offsetMax);
        ExpectNear(rt.sizeDelta(), c.sizeDelta);
        ExpectNear(rt.anchoredPosition(), c.anchoredPosition);
    }
}

TEST_F(EngineTest, EdgeInsetAndSizeWithCurrentAnchors) {
    Node& parent = world.CreateNode("Parent");
    parent.rect().SetSizeDelta({400, 200});
    Node& n = world.CreateNode("N", &parent);
    // The parent's right edge is at x = 200, so an inset of 10 and a width of 50 cover 140 to 190,
    // with the centred pivot at 165.
    n.rect().SetInsetAndSizeFromParentEdge(Edge::Right, 10, 50);
    EXPECT_EQ(n.rect().anchorMin().x, 1);
    ExpectNear(n.rect().localPosition().xy(), {200 - 10 - 25, 0});
    n.rect().SetAnchors({0, 0}, {1, 1});
    // The anchors now span the parent's 400 units, so a width of 300 is stored as 300 - 400 =
    // -100.
    n.rect().SetSizeWithCurrentAnchors(Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(n.rect().sizeDelta().x, -100);
    EXPECT_FLOAT_EQ(n.rect().rect().width, 300);
}

TEST_F(EngineTest, RootCanvasMapsCanvasUnitsToScreenPixels) {
    world.screen().SetSize(1280, 720);
    Node& root = world.CreateNode("Canvas");
    root.AddComponent<Canvas>();
    auto& scaler = root.AddComponent<CanvasScaler>();
    scaler.matchWidthOrHeight = 0.5f;
    world.RunFrame(0.01);
    const float s = root.GetComponent<Canvas>()->scaleFactor();
    // Both axes shrink by the same 2/3 here, so the match weight does not affect the result.
    EXPECT_NEAR(s, 1280.0f / 1920.0f, 1e-5);
    ExpectNear(root.rect().rect().size(), {1920, 1080}, 1e-2f);
    Node& box = world.CreateNode("Box", &root);
    box.rect().SetAnchors({1, 1}, {1, 1});
    box.rect().SetPivot({1, 1});
    box.rect().SetSizeDelta({300, 150});
    // Its top-right corner is the window's top-right corner.
    Vec3 corners[4];
    box.rect().GetWorldCorners(corners);
    ExpectNear(corners[2].xy(), {1280, 720}, 1e-2f);
    // Index 0 is the lower-left corner and index 2 the upper-right. 300 × 2/3 = 200 and 150 × 2/3
    // = 100 pixels, so this corner is (1080, 620).
    ExpectNear(corners[0].xy(), {1280 - 300 * s, 720 - 150 * s}, 1e-2f);
    EXPECT_TRUE(box.rect().ContainsScreenPoint({1270, 710}));
    // The box reaches down to y = 620. Without scaling it would reach 570, and 600 would count as
    // a hit.
    EXPECT_FALSE(box.rect().ContainsScreenPoint({1270, 600}));
}

// The weight blends the logarithms of the two ratios. For 2400 × 1080 they are 1.25 and 1, and
// half way gives the square root of 1.25, about 1.118, not the plain average 1.125.
TEST(CanvasScalerMath, MatchWeightFollowsTheLogFormula) {
    struct Case {
        Vec2 screen;
        float match, expected;
    } cases[] = {
        {{1920, 1080}, 0, 1},
        {{960, 540}, 0.5f, 0.5f},
        {{2400, 1080}, 0, 1.25f},
        {{2400, 1080}, 1, 1},
        {{2400, 1080}, 0.5f, std::sqrt(1.25f)},
        {{1024, 768}, 1, 768.0f / 1080},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CanvasScaler::ScaleForScreen(c.screen, {1920, 1080}, c.match), c.expected, 1e-5);
}

TEST_F(EngineTest, RotatedCardUnderOrthographicViewNarrowsItsHitArea) {
    Node& root = world.CreateNode("Root");
    root.rect().SetAnchoredPosition({500, 500});
    Node& card = world.CreateNode("Card", &root);
    card.rect().SetSizeDelta({100, 140});
    EXPECT_TRUE(card.rect().ContainsScreenPoint({545, 500}));
    card.rect().SetLocalEulerAngles({0, 60, 0});  // flipping about y: half as wide on screen
    // cos 60° = 0.5 cuts the half width from 50 to 25, so the card covers x from 475 to 525.
    EXPECT_TRUE(card.rect().ContainsScreenPoint({520, 500}));
    EXPECT_FALSE(card.rect().ContainsScreenPoint({530, 500}));
    card.rect().SetLocalEulerAngles({0, 90, 0});  // edge-on
    // With cos 90° = 0 no width is left, so even the centre is missed.
    EXPECT_FALSE(card.rect().ContainsScreenPoint({500, 500}));
}

TEST(QuatMath, EulerRoundTripAndComposition) {
    const Vec3 angles[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 270}, {10, 20, 30}, {350, 100, 5}};
    for (Vec3 a : angles) {
        const Vec3 back = Quat::Euler(a).EulerAngles();
        const Quat q1 = Quat::Euler(a), q2 = Quat::Euler(back);
        const Vec3 p{1, 2, 3};
        // Different angle triples can describe the same rotation, so the test compares a rotated
        // point and not the angles.
        const Vec3 r1 = q1.Rotate(p), r2 = q2.Rotate(p);
        EXPECT_NEAR(r1.x, r2.x, 1e-4);
        EXPECT_NEAR(r1.y, r2.y, 1e-4);
        EXPECT_NEAR(r1.z, r2.z, 1e-4);
    }
    // z rotation of 90 degrees turns x into y.
    const Vec3 v = Quat::Euler({0, 0, 90}).Rotate({1, 0, 0});
    EXPECT_NEAR(v.x, 0, 1e-6);
    EXPECT_NEAR(v.y, 1, 1e-6);
    Mat4 inv;
    const Mat4 m = Mat4::TRS({5, 6, 7}, Quat::Euler({10, 20, 30}), {2, 3, 4});
    // The scale differs by axis, so merely transposing the rotation part would not invert this
    // matrix. The assertion ends the test before inv is used if no inverse was found.
    ASSERT_TRUE(m.InverseAffine(inv));
    const Vec3 p = inv.MultiplyPoint(m.MultiplyPoint({1, -2, 0.5f}));
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, -2, 1e-4);
    EXPECT_NEAR(p.z, 0.5f, 1e-4);
}

TEST_F(EngineTest, SafeAreaDefaultsToTheWindowAndCanBeOverridden) {
    world.screen().SetSize(1600, 900);
    EXPECT_EQ(world.screen().safeArea(), (Rect{0, 0, 1600, 900}));
    world.screen().safeAreaOverride = Rect{44, 0, 1512, 900};
    EXPECT_EQ(world.screen().safeArea().x, 44);
    EXPECT_EQ(world.screen().orientation(), ScreenOrientation::Landscape);
}
