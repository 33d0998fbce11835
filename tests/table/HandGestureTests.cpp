// The gesture table of the local hand on the review table, through the engine's pointer input in
// virtual time: every way of playing a card, and the guards that keep a card from being played.
#include <gtest/gtest.h>

#include "TableScript.h"
#include "TableTestSupport.h"
#include "kit/ScreenHarness.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

Kit::ScreenOptions Screen() {
    Kit::ScreenOptions o;
    o.width = kWidth;
    o.height = kHeight;
    return o;
}

struct HandGestureTest : ::testing::Test {
    TableTest::ShippedArt art;
    Kit::ScreenHarness screen{Screen()};
};

TEST_F(HandGestureTest, EveryGestureOfTheTablePlaysOrKeepsTheCardAsItShould) {
    ASSERT_TRUE(art.Load([&] { screen.Frames(1); }));
    auto options = TableTest::ShippedArt::TableOptions(7);
    ASSERT_TRUE(options.faces);
    Velmo::Frontend::SandboxTable table(screen.world, screen.canvas, options);
    screen.Frames(3);
    // Seed 7 deals 10♥ A♠ K♠ 10♦ J♦ 8♦ 7♦ 10♣ (sorted).
    ASSERT_EQ(table.hand().CardCount(), 8);
    const auto lines = TableScript::Run(screen.world, table, kHeight, [&](const HandSample::Frame& f) {
        HandSample::PlayHeadless(screen.world, f, kHeight);
    });
    const std::vector<std::string> expected = {
        "tap selects: selected K-Spades, 8 in hand",
        "presses 0.25 s apart keep it selected: selected K-Spades, 8 in hand",
        "presses 0.15 s apart play: selected none, 7 in hand, play K-Spades",
        "no selection within 0.35 s of a play: selected none, 7 in hand",
        "then a tap selects again: selected 10-Hearts, 7 in hand",
        "a drop outside the pile keeps the selection: selected 10-Hearts, 7 in hand",
        "a drop on the pile plays: selected none, 6 in hand, play 10-Hearts",
        "a tap selects the next card: selected 10-Diamonds, 6 in hand",
        "an upward flick plays: selected none, 5 in hand, play 10-Diamonds",
        "a tap selects a card to play from the pile: selected 8-Diamonds, 5 in hand",
        "a tap on the pile plays the selected card: selected none, 4 in hand, play 8-Diamonds",
        "a tap on the pile without a selection plays nothing: selected none, 4 in hand",
        "out of turn a tap still selects: selected A-Spades, 4 in hand",
        "a drop on the pile out of turn does not play: selected A-Spades, 4 in hand",
        "a double tap out of turn does not play: selected A-Spades, 4 in hand",
        "the last card cannot be selected out of turn: selected none, 1 in hand",
        "in turn the last card plays: selected none, 0 in hand, play A-Spades",
    };
    EXPECT_EQ(lines, expected);
    // Every card played lies on the pile, face up.
    ASSERT_EQ(table.pile.cards.size(), 5u);
    for (const auto& c : table.pile.cards) EXPECT_TRUE(c->isFacingUp);
}

}  // namespace
