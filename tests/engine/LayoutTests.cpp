#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "engine/TextMeasurer.h"

using namespace Engine;

struct LayoutTest : EngineTest {
    Node& root = world.CreateNode("Root");
    LayoutTest() { root.rect().SetSizeDelta({1000, 500}); }
    Node& Child(Node& parent, Vec2 size, const char* name = "C") {
        Node& n = world.CreateNode(name, &parent);
        n.rect().SetSizeDelta(size);
        return n;
    }
    static Vec2 TopLeft(const Node& n) {
        // Offset of the child's top-left corner from the parent's top-left corner (y down).
        const Rect pr = n.parent()->rect().rect();
        const Rect r = n.rect().rect();
        const Vec3 lp = n.rect().localPosition();
        return {lp.x + r.x - pr.x, pr.yMax() - (lp.y + r.yMax())};
    }
};

TEST_F(LayoutTest, HorizontalGroupWithPaddingSpacingAndAlignment) {
    Node& row = Child(root, {500, 100}, "Row");
    auto& g = row.AddComponent<HorizontalLayoutGroup>();
    g.padding = {10, 10, 5, 5};
    g.spacing = 20;
    g.childForceExpandWidth = g.childForceExpandHeight = false;
    g.childAlignment = TextAnchor::MiddleCenter;
    Node& a = Child(row, {100, 40});
    Node& b = Child(row, {50, 60});
    world.RunFrame(0.01);
    // Content is 100 + 20 + 50 = 170 inside 480: centred, it starts at 10 + (480 - 170) / 2 = 165.
    EXPECT_EQ(TopLeft(a), (Vec2{165, 30}));
    EXPECT_EQ(TopLeft(b), (Vec2{285, 20}));
    EXPECT_FLOAT_EQ(g.preferredWidth(), 190);
    EXPECT_FLOAT_EQ(g.preferredHeight(), 70);
    g.reverseArrangement = true;
    g.SetDirty();
    world.RunFrame(0.01);
    EXPECT_EQ(TopLeft(b), (Vec2{165, 20}));
}

TEST_F(LayoutTest, ChildControlShareSurplusByFlexibleWeightsAndIgnoresOptOuts) {
    Node& col = Child(root, {200, 400}, "Column");
    auto& g = col.AddComponent<VerticalLayoutGroup>();
    g.childControlWidth = g.childControlHeight = true;
    g.childForceExpandWidth = true;
    g.childForceExpandHeight = false;
    g.spacing = 10;
    Node& a = Child(col, {0, 0});
    auto& ea = a.AddComponent<LayoutElement>();
    ea.preferredHeightValue = 50;
    Node& b = Child(col, {0, 0});
    auto& eb = b.AddComponent<LayoutElement>();
    eb.preferredHeightValue = 50;
    eb.flexibleHeightValue = 1;
    Node& skip = Child(col, {30, 30});
    skip.AddComponent<LayoutElement>().ignoreLayoutValue = true;
    world.RunFrame(0.01);
    EXPECT_FLOAT_EQ(a.rect().rect().height, 50);
    EXPECT_FLOAT_EQ(b.rect().rect().height, 50 + (400 - 110));
    EXPECT_FLOAT_EQ(a.rect().rect().width, 200);
    EXPECT_EQ(TopLeft(b).y, 60);
    EXPECT_EQ(skip.rect().sizeDelta(), (Vec2{30, 30}));
    // An animated preferred size re-lays the group out in the same frame.
    ea.SetPreferredHeight(80);
    world.RunFrame(0.01);
    EXPECT_EQ(TopLeft(b).y, 90);
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
    Node& grid = Child(root, {330, 300}, "Grid");
    auto& g = grid.AddComponent<GridLayoutGroup>();
    g.cellSize = {100, 50};
    g.spacing = {10, 5};
    std::vector<Node*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&Child(grid, {1, 1}));
    world.RunFrame(0.01);
    EXPECT_EQ(TopLeft(*cells[0]), (Vec2{0, 0}));
    EXPECT_EQ(TopLeft(*cells[2]), (Vec2{220, 0}));
    EXPECT_EQ(TopLeft(*cells[3]), (Vec2{0, 55}));
    EXPECT_EQ(cells[4]->rect().sizeDelta(), (Vec2{100, 50}));
    g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g.constraintCount = 2;
    g.startCorner = GridLayoutGroup::Corner::UpperRight;
    g.SetDirty();
    world.RunFrame(0.01);
    EXPECT_EQ(TopLeft(*cells[0]), (Vec2{110, 0}));
    EXPECT_EQ(TopLeft(*cells[1]), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(g.preferredHeight(), 3 * 50 + 2 * 5);
}

TEST_F(LayoutTest, ContentSizeFitterFollowsTextAndGroupPreferredSizes) {
    Node& label = Child(root, {10, 10}, "Label");
    auto& text = label.AddComponent<TextLabel>();
    text.SetFontSize(20);
    text.wordWrap = false;
    text.SetText("Hello");
    auto& fit = label.AddComponent<ContentSizeFitter>();
    fit.horizontalFit = fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    world.RunFrame(0.01);
    EXPECT_FLOAT_EQ(label.rect().rect().width, 5 * 20 * FixedAdvanceTextMeasurer::kAdvance);
    EXPECT_FLOAT_EQ(label.rect().rect().height, 20 * FixedAdvanceTextMeasurer::kLineHeight);
    text.SetText("Hi<b></b> <sprite name=Coin>");  // tags take no room, a sprite one character
    world.RunFrame(0.01);
    EXPECT_FLOAT_EQ(label.rect().rect().width, 4 * 20 * FixedAdvanceTextMeasurer::kAdvance);

    Node& row = Child(root, {1, 1}, "Row");
    auto& g = row.AddComponent<HorizontalLayoutGroup>();
    g.padding = {5, 5, 0, 0};
    g.childForceExpandWidth = false;
    row.AddComponent<ContentSizeFitter>().horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    Child(row, {40, 10});
    Node& second = Child(row, {60, 10});
    world.RunFrame(0.01);
    EXPECT_FLOAT_EQ(row.rect().rect().width, 110);
    second.SetActive(false);
    world.RunFrame(0.01);
    EXPECT_FLOAT_EQ(row.rect().rect().width, 50);
}

TEST_F(LayoutTest, AspectRatioFitterModes) {
    struct Case {
        AspectRatioFitter::AspectMode mode;
        float ratio;
        Vec2 expected;
    } cases[] = {
        {AspectRatioFitter::AspectMode::FitInParent, 1, {500, 500}},
        {AspectRatioFitter::AspectMode::EnvelopeParent, 1, {1000, 1000}},
        {AspectRatioFitter::AspectMode::FitInParent, 4, {1000, 250}},
        {AspectRatioFitter::AspectMode::WidthControlsHeight, 2, {300, 150}},
    };
    for (const auto& c : cases) {
        Node& n = Child(root, {300, 10});
        auto& f = n.AddComponent<AspectRatioFitter>();
        f.aspectMode = c.mode;
        f.aspectRatio = c.ratio;
        world.RunFrame(0.01);
        EXPECT_NEAR(n.rect().rect().width, c.expected.x, 1e-3);
        EXPECT_NEAR(n.rect().rect().height, c.expected.y, 1e-3);
        n.DestroyImmediate();
    }
}

TEST_F(LayoutTest, ForcedRebuildLaysOutBeforeTheFrameEnds) {
    Node& row = Child(root, {300, 50}, "Row");
    row.AddComponent<HorizontalLayoutGroup>().childForceExpandWidth = false;
    Child(row, {100, 50});
    Node& b = Child(row, {100, 50});
    world.layout().ForceRebuildImmediate(row);
    EXPECT_EQ(TopLeft(b).x, 100);
}

TEST(FixedAdvanceMeasurer, WrapsAtSpacesAndLines) {
    FixedAdvanceTextMeasurer m;
    TextStyle s;
    s.fontSize = 10;  // 5 per character, 12 per line
    EXPECT_EQ(m.Measure("abcd efgh", s, 0), (Vec2{45, 12}));
    EXPECT_EQ(m.Measure("abcd efgh", s, 30), (Vec2{20, 24}));
    EXPECT_EQ(m.Measure("ab\nabcdef", s, 0), (Vec2{30, 24}));
    EXPECT_EQ(m.Measure("", s, 0), (Vec2{0, 0}));
    EXPECT_EQ(m.Measure("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", s, 0).x, 20) << "code points, not bytes";
}
