// Input as the frame sees it: moves combined once per frame, primary-button flags, the helpers that
// span frames, and the letterboxed canvas with the camera conversions.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "engine/TestInput.h"

using namespace Engine;
using namespace Engine::Testing;

namespace {
struct DragProbe : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IDragHandler {
    std::vector<Vec2> dragDeltas;
    // Unscaled time of each press, so intervals between taps can be measured whatever the time
    // scale.
    std::vector<double> downTimes;
    int ups = 0, clicks = 0;
    void OnPointerDown(PointerEventData&) override { downTimes.push_back(world().clock().UnscaledTime()); }
    void OnPointerUp(PointerEventData&) override { ++ups; }
    void OnPointerClick(PointerEventData&) override { ++clicks; }
    void OnDrag(PointerEventData& e) override { dragDeltas.push_back(e.delta); }
};

struct FlagProbe : Component {
    std::vector<std::string> seen;
    // Polls once per frame, so a flag raised for one frame gives one entry. "other-down" needs a
    // press without a primary press in the same frame, and releasing another button records
    // nothing.
    void OnUpdate() override {
        const Input& in = world().input();
        if (in.PrimaryPointerPressedThisFrame()) seen.push_back("primary-down");
        if (in.PrimaryPointerReleasedThisFrame()) seen.push_back("primary-up");
        if (in.AnyPointerPressedThisFrame() && !in.PrimaryPointerPressedThisFrame()) seen.push_back("other-down");
    }
};
}  // namespace

struct FrameInputTest : EngineTest {
    Node& canvas = world.CreateNode("Canvas");
    FrameInputTest() {
        world.screen().SetSize(1920, 1080);
        canvas.AddComponent<Canvas>();
        // Runs a frame first, so each test adds its nodes to a canvas that has already been
        // through one.
        world.RunFrame(kFrame);
    }
    // The position is an offset from the canvas centre, so {0, 0} lies at screen point (960, 540).
    // The Image is what gives raycasts something to hit.
    Node& Box(Vec2 pos, Vec2 size, const char* name) {
        Node& n = world.CreateNode(name, &canvas);
        n.rect().SetAnchoredPosition(pos);
        n.rect().SetSizeDelta(size);
        n.AddComponent<Image>();
        return n;
    }
};

TEST_F(FrameInputTest, MovesOfOneFrameBecomeOneDragWithTheSummedDelta) {
    Node& box = Box({0, 0}, {400, 400}, "Box");
    auto& probe = box.AddComponent<DragProbe>();
    const Vec2 start{960, 540};
    PressAt(world, start);
    // Four platform moves of 15 px up in one frame: one drag of 60 px (a 40 px flick test passes).
    MovesInOneFrame(world, {start + Vec2{0, 15}, start + Vec2{0, 30}, start + Vec2{0, 45}, start + Vec2{0, 60}});
    ASSERT_EQ(probe.dragDeltas.size(), 1u);
    EXPECT_FLOAT_EQ(probe.dragDeltas[0].y, 60);
    // Frames without moves deliver no drag; the next moves' delta starts from the last position.
    world.RunFrame(kFrame);
    MovesInOneFrame(world, {start + Vec2{5, 70}, start + Vec2{10, 80}});
    ASSERT_EQ(probe.dragDeltas.size(), 2u);
    // The pointer was last at start + {0, 60} and ends at start + {10, 80}, hence {10, 20}. The
    // stop at {5, 70} gets no drag of its own.
    EXPECT_FLOAT_EQ(probe.dragDeltas[1].x, 10);
    EXPECT_FLOAT_EQ(probe.dragDeltas[1].y, 20);
    ReleaseAt(world, start + Vec2{10, 80});
    EXPECT_EQ(probe.ups, 1);
    // The press turned into a drag, so its release counts as an up but not as a click.
    EXPECT_EQ(probe.clicks, 0);
}

TEST_F(FrameInputTest, OnlyThePrimaryButtonPressesAndSetsThePrimaryFlags) {
    Node& box = Box({0, 0}, {400, 400}, "Box");
    auto& probe = box.AddComponent<DragProbe>();
    auto& flags = box.AddComponent<FlagProbe>();
    world.RunFrame(kFrame);  // the probes start
    const Vec2 p{960, 540};
    world.input().PointerDown(p, PointerButton::Right);
    // Press and release each get their own frame, so the flag probe's update can see them one at a
    // time.
    world.RunFrame(kFrame);
    world.input().PointerUp(p, PointerButton::Right);
    world.RunFrame(kFrame);
    EXPECT_TRUE(probe.downTimes.empty());
    EXPECT_EQ(probe.clicks, 0);
    Tap(world, p);
    EXPECT_EQ(probe.downTimes.size(), 1u);
    EXPECT_EQ(probe.clicks, 1);
    // The right press gives "other-down" and its release nothing; the tap then adds the primary
    // pair.
    EXPECT_EQ(flags.seen, (std::vector<std::string>{"other-down", "primary-down", "primary-up"}));
    EXPECT_FALSE(world.input().PointerHeld());
}

TEST_F(FrameInputTest, TapAndDoubleTapSpanFramesWithTheGivenInterval) {
    Node& box = Box({0, 0}, {400, 400}, "Box");
    auto& probe = box.AddComponent<DragProbe>();
    const Vec2 p{960, 540};
    const std::uint64_t before = world.clock().FrameCount();
    Tap(world, p);
    EXPECT_EQ(world.clock().FrameCount() - before, 2u);
    DoubleTap(world, p, 0.25);
    ASSERT_EQ(probe.downTimes.size(), 3u);
    // Entry 0 is the single tap, entries 1 and 2 the double tap. The interval is thus measured
    // from press to press, not from release to press.
    EXPECT_NEAR(probe.downTimes[2] - probe.downTimes[1], 0.25, 1e-6);
    EXPECT_EQ(probe.clicks, 3);
}

TEST_F(FrameInputTest, DragInFramesDeliversOneDragPerFrame) {
    Node& box = Box({0, 0}, {1000, 1000}, "Box");
    auto& probe = box.AddComponent<DragProbe>();
    // The path is 400 px long and split over 4 frames, so each frame moves 100 px. The box spans y
    // 40 to 1040, which keeps both ends inside it.
    DragInFrames(world, {960, 300}, {960, 700}, 4, 5);
    // The threshold swallows nothing here: the first frame's 100 px move already begins the drag.
    ASSERT_EQ(probe.dragDeltas.size(), 4u);
    for (Vec2 d : probe.dragDeltas) EXPECT_FLOAT_EQ(d.y, 100);
}

TEST_F(FrameInputTest, VisiblePointAvoidsTheNeighbourThatCoversTheCentre) {
    Node& under = Box({0, 0}, {200, 200}, "Under");
    Node& over = Box({60, 0}, {200, 200}, "Over");  // covers the centre and the right of "Under"
    const Vec2 centre = ScreenCenter(under);
    // The boxes overlap at the centre, and the sibling created later wins the raycast.
    EXPECT_EQ(world.eventSystem().Raycast(centre).node, &over);
    const auto visible = VisiblePoint(world, under);
    ASSERT_TRUE(visible);
    EXPECT_EQ(world.eventSystem().Raycast(*visible).node, &under);
    // "Under" spans x 860 to 1060 and "Over" 920 to 1120, which leaves only the strip left of 920
    // free.
    EXPECT_LT(visible->x, 960 - 40.0f);
    Node& cover = Box({0, 0}, {400, 400}, "Cover");
    // "Cover" spans 760 to 1160 and hides all of "Under", so there is no point to return and the
    // result is empty.
    EXPECT_FALSE(VisiblePoint(world, under));
    (void)cover;
}

TEST_F(FrameInputTest, LetterboxKeepsTheReferenceCanvasCentredAndCutsTheBars) {
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::Letterbox;
    world.screen().SetSize(1024, 768);  // 4:3
    world.RunFrame(kFrame);
    auto* c = canvas.GetComponent<Canvas>();
    // The smaller of the two ratios wins: 1024 / 1920 is about 0.533, against 768 / 1080 at about
    // 0.711. The height becomes 1080 * 0.533 = 576, and the remaining 192 px split into two bars
    // of 96.
    EXPECT_FLOAT_EQ(c->scaleFactor(), 1024.0f / 1920.0f);
    EXPECT_EQ(canvas.rect().size(), (Vec2{1920, 1080}));
    // The viewport is optional: it has a value in letterbox mode and is empty again once the
    // scaler covers the screen, as checked at the end.
    const Rect view = *c->ViewportRect();
    EXPECT_FLOAT_EQ(view.x, 0);
    EXPECT_FLOAT_EQ(view.y, 96);
    EXPECT_FLOAT_EQ(view.height, 576);
    EXPECT_EQ(world.mainCamera().pixelRect(), view);
    // The canvas's top-left corner node sits at the top-left of the viewport.
    Node& corner = world.CreateNode("Corner", &canvas);
    // Anchors and pivot both sit at the top left, so an unmoved node has its own corner on the
    // canvas corner.
    corner.rect().SetAnchors({0, 1}, {0, 1});
    corner.rect().SetPivot({0, 1});
    corner.rect().SetSizeDelta({100, 100});
    auto& image = corner.AddComponent<Image>();
    world.RunFrame(kFrame);
    Vec3 corners[4];
    corner.rect().GetWorldCorners(corners);
    // Index 1 is the top-left corner. With y growing upwards, the viewport's top edge is at 96 +
    // 576 = 672.
    EXPECT_NEAR(corners[1].x, 0, 1e-3);
    EXPECT_NEAR(corners[1].y, 672, 1e-3);
    // A full-canvas image catches nothing in the bars.
    Node& back = world.CreateNode("Back", &canvas);
    back.rect().StretchToParent();
    // At 1480 units high the image scales to about 789 px, more than the 768 px screen. It
    // therefore reaches into both bars, and the misses at y 50 and 740 come from the viewport cut,
    // not from the image's size.
    back.rect().SetSizeDelta({400, 400});  // wider than the canvas: only the viewport shows it
    back.AddComponent<Image>();
    back.SetAsFirstSibling();
    world.RunFrame(kFrame);
    EXPECT_TRUE(world.eventSystem().Raycast({512, 384}));
    EXPECT_FALSE(world.eventSystem().Raycast({512, 50}));
    EXPECT_FALSE(world.eventSystem().Raycast({512, 740}));
    (void)image;
    // Back to covering the screen.
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    world.RunFrame(kFrame);
    EXPECT_FALSE(c->ViewportRect());
    EXPECT_TRUE(world.eventSystem().Raycast({512, 50}));
}

TEST_F(FrameInputTest, CamerasMapScreenAndWorldPointsOneToOne) {
    Camera& cam = world.mainCamera();
    // The depth passed in has no effect: the world point comes back with z 0, and the z of 7 in
    // the reverse call is dropped as well.
    const Vec3 w = cam.ScreenToWorldPoint({300, 200, 1.5f * cam.fieldOfView});
    EXPECT_EQ(w, (Vec3{300, 200, 0}));
    EXPECT_EQ(cam.WorldToScreenPoint({300, 200, 7}), (Vec2{300, 200}));
    EXPECT_FLOAT_EQ(cam.aspect(), 1920.0f / 1080.0f);
    Node& box = Box({0, 0}, {200, 100}, "Box");
    box.rect().SetLocalEulerAngles({0, 0, 90});
    Canvas& c = *canvas.GetComponent<Canvas>();
    EXPECT_EQ(&c.worldCamera(), &cam);
    // Turned by 90 degrees, the box spans x 910 to 1010 and y 440 to 640. Without the rotation
    // (960, 630) would be outside and (1040, 540) inside, so the two checks fail together if it is
    // ignored.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box.rect(), {960, 630}, cam));  // rotated: 100 wide, 200 high
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box.rect(), {1040, 540}, cam));
    Vec2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box.rect(), {960, 600}, cam, local));
    // The point is 60 px above the centre. Undoing the quarter turn takes (0, 60) to (60, 0), so
    // the screen's up is the box's local x.
    EXPECT_NEAR(local.x, 60, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
}
