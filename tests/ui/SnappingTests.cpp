/*
 * Tests a horizontal strip that scrolls so that one item rests in the middle of a 600 wide view.
 * Build creates the view, the strip and items of given widths, then records the names the strip
 * announces before a snap. The tests check the geometry first: the padding that lets the end items
 * reach the middle and the scroll position for each index. They then check the glide itself, how
 * scroll speed triggers it and how a drag stops it.
 */
#include "UiTestSupport.h"
#include "engine/ScrollRect.h"
#include "ui/views/SnappingHorizontalLayoutGroup.h"

using namespace Velmo::Frontend;
using namespace UiTest;

namespace {

struct SnapFixture : UiFixture {
    Engine::ScrollRect* scroll = nullptr;
    SnappingHorizontalLayoutGroup* strip = nullptr;
    std::vector<Engine::Node*> items;
    std::vector<std::string> announced;

    // The list of widths must not be empty, since the first and last entries are read to size the
    // content.
    void Build(std::vector<float> widths) {
        Engine::Node& view = world.CreateNode("Scroll", &Root());
        view.rect().SetSizeDelta({600, 300});
        view.AddComponent<Engine::Image>().color = {1, 1, 1, 0.1f};
        view.AddComponent<Engine::RectMask>();
        Engine::Node& content = world.CreateNode("Content", &view);
        content.rect().SetAnchors({0, 0}, {0, 1});
        content.rect().SetPivot({0, 0.5f});
        content.rect().SetSizeDelta({0, 0});
        // The strip is set up and filled while inactive, so it first runs with its scroll view,
        // options and items in place.
        content.SetActive(false);
        scroll = &view.AddComponent<Engine::ScrollRect>();
        scroll->content = content.Handle();
        scroll->vertical = false;
        strip = &content.AddComponent<SnappingHorizontalLayoutGroup>();
        strip->scrollRect = Engine::Ref<Engine::ScrollRect>(scroll);
        strip->childControlWidth = false;
        strip->childForceExpandWidth = false;
        float total = 0;
        for (float w : widths) total += w;
        // The content holds the items plus padding of half the free space at each end. For widths
        // 200, 300, 200 that is 700 + 600 - 200 = 1100, which equals 700 and two paddings of 200.
        content.rect().SetSizeDelta({total + 600 - (widths.front() + widths.back()) * 0.5f, 0});
        for (std::size_t i = 0; i < widths.size(); ++i) {
            Engine::Node& item = world.CreateNode("Item" + std::to_string(i), &content);
            item.rect().SetSizeDelta({widths[i], 200});
            item.AddComponent<Engine::Image>();
            auto& le = item.AddComponent<Engine::LayoutElement>();
            le.preferredWidthValue = widths[i];
            items.push_back(&item);
        }
        content.SetActive(true);
        strip->OnWillSnapToTransform.SubscribeForever([this](Engine::Node& n) { announced.push_back(n.name); });
        // Two frames let the layout place the items before a test reads any position.
        Frames(2);
    }
};

}  // namespace

TEST_F(SnapFixture, InnerWidthPaddingAndNormalizedPositions) {
    Build({200, 300, 200});
    // The inner width runs from the middle of the first item to the middle of the last: 100 + 300
    // + 100 = 500.
    EXPECT_FLOAT_EQ(strip->GetInnerWidth(), 500);
    EXPECT_FLOAT_EQ(strip->padding.left, 200);
    EXPECT_FLOAT_EQ(strip->padding.right, 200);
    EXPECT_FLOAT_EQ(strip->CalculateNormalizedPos(0), 0);
    // The middle of item 1 lies 100 + 150 = 250 from the middle of item 0, and 250 / 500 = 0.5.
    EXPECT_FLOAT_EQ(strip->CalculateNormalizedPos(1), 0.5f);
    EXPECT_FLOAT_EQ(strip->CalculateNormalizedPos(2), 1);
}

TEST_F(SnapFixture, EndsMapToZeroAndOneAndPaddingIsTruncated) {
    Build({151, 90, 333, 47});
    EXPECT_FLOAT_EQ(strip->CalculateNormalizedPos(0), 0);
    // Dropping the half units from the padding must not shift the ends, which still map to exactly
    // 0 and 1.
    EXPECT_FLOAT_EQ(strip->CalculateNormalizedPos(3), 1);
    EXPECT_FLOAT_EQ(strip->GetInnerWidth(), (151 + 47) * 0.5f + 90 + 333);
    EXPECT_FLOAT_EQ(strip->padding.left, 224);   // (600 - 151) / 2 = 224.5
    EXPECT_FLOAT_EQ(strip->padding.right, 276);  // (600 - 47) / 2 = 276.5
}

TEST_F(SnapFixture, SnappingGlidesToTheItemAndAnnouncesItOnce) {
    Build({200, 300, 200});
    strip->SnapToTransformAtIndex(2, true);
    EXPECT_EQ(strip->snapToIndex(), 2);
    strip->SnapToTransformAtIndex(2, true);  // the running snap: no second announcement
    EXPECT_EQ(announced, (std::vector<std::string>{"Item2"}));
    Seconds(0.3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-3);
    // An index of -1 means that no snap is running, so the finished glide has cleared its target.
    EXPECT_EQ(strip->snapToIndex(), -1);
    strip->SnapToTransform(*items[1], false);
    Seconds(0.3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-3);
    EXPECT_EQ(announced.size(), 1u) << "raiseEvent false";
    strip->SnapToTransformAtIndex(7, true);  // out of range: nothing
    strip->SnapToTransformAtIndex(-1, true);
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(SnapFixture, ASlowScrollSnapsToTheNearestItemAndAFastOneWaits) {
    Build({200, 300, 200});
    (void)strip->GetInnerWidth();
    // Anything announced during the set-up frames is dropped, so the checks below see only snaps
    // caused by the scroll.
    announced.clear();
    // 0.45 lies between the items at 0 and 0.5 and is closest to item 1, so that one is expected
    // once the speed has dropped.
    scroll->SetHorizontalNormalizedPosition(0.45f);
    scroll->velocity = {400, 0};
    Frames(2);
    EXPECT_TRUE(announced.empty()) << "a fast fling does not snap yet";
    scroll->velocity = {100, 0};
    Frames(1);
    EXPECT_EQ(announced, (std::vector<std::string>{"Item1"}));
    Seconds(0.3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-3);
}

TEST_F(SnapFixture, ADragCancelsTheGlide) {
    Build({200, 300, 200});
    strip->SnapToTransformAtIndex(2, true);
    // The glide is stopped part of the way, so a snap that kept running would move the position
    // away from the held value.
    Seconds(0.1);
    Engine::PointerEventData e;
    e.position = {960, 540};
    e.pressPosition = e.position;
    strip->OnBeginDrag(e);
    const float held = scroll->horizontalNormalizedPosition();
    Seconds(0.3);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), held);
    EXPECT_TRUE(strip->isDragging());
    // The drag drops the snap target as well, so the glide has nothing to resume.
    EXPECT_EQ(strip->snapToIndex(), -1);
    strip->OnEndDrag(e);
    EXPECT_FALSE(strip->isDragging());
}
