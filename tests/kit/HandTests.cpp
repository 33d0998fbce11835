// The sample hand played headless: selection, sliding, double tap, flick and drop, and the flick
// that only the per-frame combination of moves makes possible.
#include <gtest/gtest.h>

#include "HandScript.h"
#include "kit/ScreenTest.h"

using namespace Engine;
using namespace Engine::Testing;

namespace {
Kit::ScreenOptions Small() {
    Kit::ScreenOptions o;
    o.width = 1280;
    o.height = 720;
    return o;
}
}  // namespace

struct HandTest : ::testing::Test {
    Kit::ScreenHarness screen{Small()};
    World& world = screen.world;
    HandSample::Table table = HandSample::Build(world, screen.canvas);
    HandSample::Hand& hand = table.hand;
    HandTest() { screen.Frames(3); }
    Node& CardNode(int i) { return *hand.node().Find("Card" + std::to_string(i)); }
    Vec2 Visible(int i) {
        auto p = VisiblePoint(world, CardNode(i));
        EXPECT_TRUE(p) << "card " << i;
        return p.value_or(Vec2{});
    }
};

TEST_F(HandTest, TheFanLiesOnItsArcAndNeighboursCoverEachOthersCentres) {
    Vec2 pos;
    float angle;
    for (int i = 0; i < 8; ++i) {
        hand.FanSlot(i, 8, pos, angle);
        EXPECT_NEAR(angle, 14.0f - 4.0f * static_cast<float>(i), 1e-4);
        EXPECT_NEAR(CardNode(i).rect().localEulerAngles().z, std::fmod(angle + 360.0f, 360.0f), 1e-2);
    }
    // A card's centre is under its right neighbour, so a press must aim at a visible point.
    const Vec2 centre = ScreenCenter(CardNode(3));
    const RaycastHit hit = world.eventSystem().Raycast(centre);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.node, &CardNode(4));
    EXPECT_EQ(world.eventSystem().Raycast(Visible(3)).node, &CardNode(3));
}

TEST_F(HandTest, FourMovesInOneFrameFlickTheSelectedCardButFourFramesDoNot) {
    const Vec2 p = HandSample::PressPoint(world, CardNode(1), {0, 60}).value_or(Vec2{});
    PressAt(world, p);
    EXPECT_EQ(hand.selected, 1);
    // 60 px up as four moves spread over four frames: 15 px per drag event, no flick.
    for (int i = 1; i <= 4; ++i) MovesInOneFrame(world, {p + Vec2{0, 15.0f * static_cast<float>(i)}});
    EXPECT_TRUE(hand.played.empty());
    ReleaseAt(world, p + Vec2{0, 60});
    screen.Frames(30);
    // The same 60 px as four platform moves in one frame: one drag event of 60 px, a flick.
    PressAt(world, p);
    EXPECT_EQ(hand.selected, 1);
    MovesInOneFrame(world, {p + Vec2{0, 15}, p + Vec2{0, 30}, p + Vec2{0, 45}, p + Vec2{0, 60}});
    EXPECT_EQ(hand.played, (std::vector<int>{1}));
    EXPECT_EQ(hand.journal.back(), "play 1 flick");
    ReleaseAt(world, p + Vec2{0, 60});
    EXPECT_EQ(hand.cards.size(), 7u);
}

TEST_F(HandTest, DoubleTapPlaysWithinTheIntervalOnly) {
    const Vec2 p = Visible(5);
    DoubleTap(world, p, 0.3);
    EXPECT_TRUE(hand.played.empty());
    EXPECT_EQ(hand.selected, 5);
    screen.Frames(30);
    DoubleTap(world, p, 0.1);  // the first press finds the card selected: it plays on the second
    EXPECT_EQ(hand.played, (std::vector<int>{5}));
}

TEST_F(HandTest, TheScriptedSessionSelectsSlidesPlaysAndDrops) {
    HandSample::RunSession(world, table, 720, [&](const HandSample::Frame& f) { HandSample::PlayHeadless(world, f, 720); });
    const std::string outcome = HandSample::Outcome(table);
    EXPECT_EQ(hand.played, (std::vector<int>{5, 1, 6})) << outcome;
    EXPECT_NE(outcome.find("select 3"), std::string::npos) << outcome;  // slid over card 3
    EXPECT_NE(outcome.find("play 5 double-tap"), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("play 1 flick"), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("drag 6"), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("play 6 drop"), std::string::npos) << outcome;
}
