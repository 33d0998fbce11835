/*
 * Lays out small node trees with groups and fitters and checks the resulting sizes and positions,
 * then tests the text measurer by itself. Layout happens within world.RunFrame, so a test builds
 * its nodes, runs a frame and reads the rects; only a forced rebuild skips the frame. Changes
 * through setters such as SetText, SetActive or SetSizeDelta bring about a new layout themselves,
 * while a group's plain fields changed after its first layout need SetDirty. The root has no
 * group, so the containers under it keep the size they are given unless a fitter changes it.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "engine/TextMeasurer.h"

using namespace Engine;

struct LayoutTest : EngineTest {
    Node& root = world.CreateNode("Root");
    LayoutTest() { root.rect().SetSizeDelta({1000, 500}); }
    // The size is only a starting point: a parent group that controls its children, a grid or a
    // fitter overwrites it in the next layout.
    Node& Child(Node& parent, Vec2 size, const char* name = "C") {
        Node& n = world.CreateNode(name, &parent);
        n.rect().SetSizeDelta(size);
        return n;
    }
    // The node must have a parent. With centred pivots, a 100 by 40 child at local {-35, 0} in a
    // 500 by 100 row gives {-35 - 50 + 250, 50 - (0 + 20)} = {165, 30}.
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
    // Forced expansion would share out the spare room among the children; without it the surplus
    // stays and the alignment has something to place.
    g.childForceExpandWidth = g.childForceExpandHeight = false;
    g.childAlignment = TextAnchor::MiddleCenter;
    Node& a = Child(row, {100, 40});
    Node& b = Child(row, {50, 60});
    world.RunFrame(0.01);
    // Content is 100 + 20 + 50 = 170 inside 480: centred, it starts at 10 + (480 - 170) / 2 = 165.
    EXPECT_EQ(TopLeft(a), (Vec2{165, 30}));
    // x is 165 + 100 + 20. Across the row, the 90 left inside the padding centres each child by
    // itself: 5 + (90 - 60) / 2 = 20 here and 5 + (90 - 40) / 2 = 30 for the first.
    EXPECT_EQ(TopLeft(b), (Vec2{285, 20}));
    // Preferred sizes include the padding: 170 + 20 across, and the tallest child plus both pads,
    // 60 + 10, down.
    EXPECT_FLOAT_EQ(g.preferredWidth(), 190);
    EXPECT_FLOAT_EQ(g.preferredHeight(), 70);
    g.reverseArrangement = true;
    // The order flag is a plain field, so the group has to be told that its layout is out of date.
    g.SetDirty();
    world.RunFrame(0.01);
    EXPECT_EQ(TopLeft(b), (Vec2{165, 20}));
}

TEST_F(LayoutTest, ChildControlShareSurplusByFlexibleWeightsAndIgnoresOptOuts) {
    Node& col = Child(root, {200, 400}, "Column");
    auto& g = col.AddComponent<VerticalLayoutGroup>();
    // With control on, the children's own sizes of 0 are ignored and their LayoutElement values
    // are used.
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
    // An ignored child keeps its own size and takes up neither height nor a gap, so just one
    // spacing counts below.
    skip.AddComponent<LayoutElement>().ignoreLayoutValue = true;
    world.RunFrame(0.01);
    EXPECT_FLOAT_EQ(a.rect().rect().height, 50);
    // The column needs 50 + 10 + 50 = 110 of its 400. The second child has the only flexible
    // weight and takes all of the remaining 290; forced height expansion is off, so the first
    // stays at 50.
    EXPECT_FLOAT_EQ(b.rect().rect().height, 50 + (400 - 110));
    EXPECT_FLOAT_EQ(a.rect().rect().width, 200);
    EXPECT_EQ(TopLeft(b).y, 60);
    EXPECT_EQ(skip.rect().sizeDelta(), (Vec2{30, 30}));
    // An animated preferred size re-lays the group out in the same frame.
    ea.SetPreferredHeight(80);
    world.RunFrame(0.01);
    EXPECT_EQ(TopLeft(b).y, 90);
}

// Three cells and two gaps take 320 of the 330, and a fourth would need 430, so cell 3 opens the
// second row at 50 + 5 = 55. The grid also replaces each child's own 1 by 1 size.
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
    // Starting from the upper right, cell 0 takes the right one of the two columns, at 100 + 10,
    // and cell 1 the left. Five cells in two columns make three rows.
    EXPECT_EQ(TopLeft(*cells[0]), (Vec2{110, 0}));
    EXPECT_EQ(TopLeft(*cells[1]), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(g.preferredHeight(), 3 * 50 + 2 * 5);
}

TEST_F(LayoutTest, ContentSizeFitterFollowsTextAndGroupPreferredSizes) {
    Node& label = Child(root, {10, 10}, "Label");
    auto& text = label.AddComponent<TextLabel>();
    text.SetFontSize(20);
    // With wrapping on, the starting width of 10 could break the text; off, the preferred width is
    // that of the whole line.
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
    // Both pads and both children: 5 + 40 + 60 + 5. Once the second child is inactive it no longer
    // counts, and the fitter shrinks the row to 50.
    EXPECT_FLOAT_EQ(row.rect().rect().width, 110);
    second.SetActive(false);
    world.RunFrame(0.01);
    EXPECT_FLOAT_EQ(row.rect().rect().width, 50);
}

TEST_F(LayoutTest, AspectRatioFitterModes) {
    // The ratio is width over height, and the root is 1000 by 500. At ratio 1, fitting is limited
    // by the height, 500, while enveloping must cover the width, 1000; at ratio 4 the width limits
    // and the height is 1000 / 4 = 250.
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
    // No frame runs in this test, so the position checked below can come only from this call.
    world.layout().ForceRebuildImmediate(row);
    EXPECT_EQ(TopLeft(b).x, 100);
}

namespace {
// Counts how often the layout asks its node for sizes: the node took part in a rebuild.
struct LayoutProbe : Component, ILayoutElement {
    int rebuilds = 0;
    void CalculateLayoutInputHorizontal() override { ++rebuilds; }
};

// Lists the node first and then each child's subtree in order, so two lists taken from an
// unchanged tree match entry by entry.
std::vector<Rect> RectsUnder(const Node& n) {
    std::vector<Rect> out{n.rect().rect()};
    // A rect is measured from the node's own pivot; adding the local position makes a node that
    // only moved differ as well.
    out.back().x += n.rect().localPosition().x, out.back().y += n.rect().localPosition().y;
    for (const Node* c : n.children()) {
        auto sub = RectsUnder(*c);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}
}  // namespace

// A list of rows of cells: a cell changing size re-lays out its own row, and reaches further only
// when the row's reported sizes are read above it; whichever way, the result is the layout a full
// rebuild makes.
TEST_F(LayoutTest, SizeChangeRelaysOutOnlyTheSubtreeThatDependsOnIt) {
    // Who reads a row's reported height: nobody, the list that sets its rows' heights, or a fitter
    // on the row itself. In the last two cases the row's height changes and the rows below it have
    // to move.
    enum class Above { Nothing, ListControlsHeight, RowFitsItself };
    for (Above above : {Above::Nothing, Above::ListControlsHeight, Above::RowFitsItself}) {
        SCOPED_TRACE(static_cast<int>(above));
        Node& list = Child(root, {600, 400}, "List");
        auto& column = list.AddComponent<VerticalLayoutGroup>();
        column.childForceExpandHeight = column.childForceExpandWidth = false;
        column.childControlHeight = above == Above::ListControlsHeight;
        std::vector<Node*> rows;
        std::vector<LayoutProbe*> probes;
        for (int r = 0; r < 3; ++r) {
            Node& row = Child(list, {600, 30}, "Row");
            auto& g = row.AddComponent<HorizontalLayoutGroup>();
            g.childForceExpandWidth = g.childForceExpandHeight = false;
            if (above == Above::RowFitsItself)
                row.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
            for (int c = 0; c < 3; ++c) probes.push_back(&Child(row, {40, 30}).AddComponent<LayoutProbe>());
            rows.push_back(&row);
        }
        world.RunFrame(0.01);
        // The first layout asks every cell, so the counts start again just before the change under
        // test.
        for (auto* p : probes) p->rebuilds = 0;

        Node& grown = *rows[0]->children()[0];
        grown.rect().SetSizeDelta({70, 50});
        world.RunFrame(0.01);
        EXPECT_FLOAT_EQ(TopLeft(*rows[0]->children()[1]).x, 70);
        const bool reachesList = above != Above::Nothing;
        // Cells 0 to 2 share the row of the grown cell and may be asked more than once. Cells 3 to
        // 8 are in the other rows: exactly once if the change reaches the list, otherwise not at
        // all.
        for (std::size_t i = 0; i < 3; ++i) EXPECT_GE(probes[i]->rebuilds, 1) << "cell " << i;
        for (std::size_t i = 3; i < probes.size(); ++i) EXPECT_EQ(probes[i]->rebuilds, reachesList ? 1 : 0) << "cell " << i;
        if (reachesList) {
            EXPECT_FLOAT_EQ(TopLeft(*rows[1]).y, 50);
        }

        const auto local = RectsUnder(list);
        // Rebuilds everything and compares exactly, so a partial layout that left a stale rect
        // behind would show up here.
        world.layout().MarkAllDirty();
        world.RunFrame(0.01);
        EXPECT_EQ(RectsUnder(list), local);
        list.DestroyImmediate();
    }
}

TEST(FixedAdvanceMeasurer, WrapsAtSpacesAndLines) {
    FixedAdvanceTextMeasurer m;
    TextStyle s;
    s.fontSize = 10;  // 5 per character, 12 per line
    // A width of 0 means no wrapping: 9 characters make 45. At 30 only 6 fit, so the text breaks
    // at the space, which adds no width to either line: 4 * 5 = 20 wide and 2 * 12 = 24 high.
    EXPECT_EQ(m.Measure("abcd efgh", s, 0), (Vec2{45, 12}));
    EXPECT_EQ(m.Measure("abcd efgh", s, 30), (Vec2{20, 24}));
    EXPECT_EQ(m.Measure("ab\nabcdef", s, 0), (Vec2{30, 24}));
    EXPECT_EQ(m.Measure("", s, 0), (Vec2{0, 0}));
    EXPECT_EQ(m.Measure("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", s, 0).x, 20) << "code points, not bytes";
}
