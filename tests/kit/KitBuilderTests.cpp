// What the builder's widgets do once built: where a stretched child lies, what a toggle and a field
// start with and accept, how a group's toggles exclude each other, how a one-column grid lays out;
// and the root's seeded random source.
#include <gtest/gtest.h>

#include "kit/ScreenTest.h"

using namespace Engine;
using namespace Engine::Testing;

namespace {
struct KitBuilderTest : Kit::ScreenTest {};

// The edges of a node on screen: left, top, right, bottom.
struct Edges {
    float left, top, right, bottom;
};
// Reads the corners in the order bottom left, top left, top right, bottom right, so it fits nodes
// that are not rotated. Screen y grows upward, which makes top the larger of the two y values.
Edges EdgesOf(const Node& node) {
    Vec3 c[4];
    node.rect().GetWorldCorners(c);
    return {c[0].x, c[1].y, c[2].x, c[0].y};
}
}  // namespace

TEST_F(KitBuilderTest, AStretchedChildKeepsEachInsetOnItsOwnSide) {
    Kit::B panel = Kit::At(world, "Panel", &canvas).Size({800, 600});
    // Four different insets, in the order left, top, right, bottom, so that two swapped sides
    // would fail the checks.
    Node& inner = panel.Child("Inner").Stretch(10, 20, 30, 40).node();
    screen.Frames(1);
    const Edges outer = EdgesOf(panel.node());
    const Edges in = EdgesOf(inner);
    // The corners are in screen units while the insets are in canvas units. The panel is 800
    // canvas units wide, so if it covers 400 on screen the scale is 0.5 and the inset of 10 should
    // measure 5.
    const float scale = (outer.right - outer.left) / 800;
    EXPECT_NEAR(in.left - outer.left, 10 * scale, 0.01f);
    EXPECT_NEAR(outer.top - in.top, 20 * scale, 0.01f);
    EXPECT_NEAR(outer.right - in.right, 30 * scale, 0.01f);
    EXPECT_NEAR(in.bottom - outer.bottom, 40 * scale, 0.01f);
}

TEST_F(KitBuilderTest, AToggleStartsAsItsSpecSaysAndAClickFlipsIt) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        auto parts = Kit::Toggle(Kit::At(world, "Box", &canvas).Size({400, 200}), {.size = {80, 80}, .isOn = on});
        screen.Frames(1);
        EXPECT_EQ(parts.toggle.isOn(), on);
        ASSERT_TRUE(screen.Tap(parts.node));
        EXPECT_EQ(parts.toggle.isOn(), !on);
        // Both rounds build their box at the same place, so the finished one is switched off
        // before the next is built and tapped.
        parts.node.parent()->SetActive(false);
    }
}

TEST_F(KitBuilderTest, TogglesOfOneGroupKeepExactlyOneOn) {
    Kit::B box = Kit::At(world, "Choices", &canvas).Size({800, 200});
    // The group is a component on the box, and both toggles hold a pointer to it. That shared
    // pointer is what lets a tap on one switch the other off.
    auto& group = box.Add<ToggleGroup>();
    auto left = Kit::Toggle(box, {.name = "Left", .size = {80, 80}, .pos = {-200, 0}, .isOn = true, .group = &group});
    auto right = Kit::Toggle(box, {.name = "Right", .size = {80, 80}, .pos = {200, 0}, .group = &group});
    screen.Frames(1);
    ASSERT_TRUE(screen.Tap(right.node));
    EXPECT_TRUE(right.toggle.isOn());
    EXPECT_FALSE(left.toggle.isOn());
    ASSERT_TRUE(screen.Tap(right.node));  // the only one on stays on
    EXPECT_TRUE(right.toggle.isOn());
    EXPECT_FALSE(left.toggle.isOn());
}

TEST_F(KitBuilderTest, AFieldTakesNoMoreCharactersThanItsLimit) {
    auto limited = Kit::InputField(Kit::At(world, "Form", &canvas).Size({800, 200}), {.characterLimit = 5});
    screen.Frames(1);
    ASSERT_TRUE(screen.Tap(limited.node));
    screen.Frames(1);
    // TypeText is given the world and no field, so the letters go wherever the focus is. Without
    // the tap before it the field would stay empty.
    ASSERT_TRUE(limited.field.isFocused());
    TypeText(world, "Abcdefgh");
    EXPECT_EQ(limited.field.text(), "Abcde");
}

TEST_F(KitBuilderTest, AOneColumnGridStacksItsCells) {
    Kit::B grid = Kit::At(world, "Grid", &canvas).Size({1200, 800});
    Kit::Grid(grid, {100, 100}, {10, 10}, 1);
    Node* cells[3];
    for (auto*& cell : cells) cell = &Kit::At(world, "Cell", &grid.node()).node();
    screen.Frames(2);
    const Vec2 first = cells[0]->rect().PivotScreenPoint();
    for (Node* cell : {cells[1], cells[2]}) {
        const Vec2 p = cell->rect().PivotScreenPoint();
        EXPECT_FLOAT_EQ(p.x, first.x);
        // Each later cell is compared with the first one: the same x and a smaller y, since y
        // grows upward.
        EXPECT_LT(p.y, first.y);
    }
}

// Each call of draws builds its own root and destroys it on return, so two roots never exist at
// once. Eight draws from a range of 2^30 make an accidental match between two seeds very unlikely.
TEST(ClientRootSeed, TheSameSeedGivesTheSameDealAnotherSeedAnother) {
    const auto draws = [](std::uint32_t seed) {
        Kit::ClientOptions options;
        options.realFonts = false;
        options.randomSeed = seed;
        Kit::ClientRoot root(options);
        std::vector<int> out;
        for (int i = 0; i < 8; ++i) out.push_back(root.world().random().Range(0, 1 << 30));
        return out;
    };
    EXPECT_EQ(draws(7), draws(7));
    EXPECT_NE(draws(7), draws(8));
}
