// Pictures of the review table for a look: the local fan with one card selected, and a full trick
// on the pile with the winner's card highlighted. Written to build/<tree>/test/pictures.
#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "kit/ScreenTest.h"

using namespace Velmo::Frontend;

namespace {

struct TablePictureTest : ::testing::Test {
    TableTest::ShippedArt art;
    Kit::ScreenHarness screen;
};

TEST_F(TablePictureTest, LocalFanWithASelectedCardAndAFullTrickWithItsWinner) {
    ASSERT_TRUE(art.Load([&] { screen.Frames(1); }));
    SandboxOptions options = TableTest::ShippedArt::TableOptions(11);
    ASSERT_TRUE(options.faces && options.back);
    SandboxTable table(screen.world, screen.canvas, options);
    ZorvaUICardLayout& hand = table.hand();
    screen.Frames(2);

    // A trick: the local card, then the three others.
    hand.SetPlayingEnabled(true);
    ASSERT_TRUE(hand.OnWillSelectCard(*hand.uicards[5]));
    hand.PlaySelectedCard();
    for (int seat = 1; seat < 4; ++seat) table.PlayOtherSeat(seat);
    ASSERT_EQ(table.pile.cards.size(), 4u);
    screen.Seconds(1.0);  // the cards have flown in and turned over
    for (const auto& c : table.pile.cards) EXPECT_TRUE(c->isFacingUp);

    // One card of the hand selected, lifted above its neighbours.
    hand.disableSelectionUntil = 0;
    UICard& chosen = *hand.uicards[2];
    ASSERT_TRUE(hand.OnWillSelectCard(chosen));
    chosen.isSelected = true;
    auto collect = table.CollectTrick(1.2);
    screen.Seconds(0.6);  // the winner has turned and grown, the others have shrunk
    const float lifted = chosen.rectTransform().localPosition().y;
    EXPECT_GT(lifted, hand.uicards[1]->rectTransform().localPosition().y + 40);
    EXPECT_GT(lifted, hand.uicards[3]->rectTransform().localPosition().y + 40);
    ASSERT_FALSE(table.journal.empty());
    const std::string take = table.journal.back();
    const auto file = screen.SavePicture(Kit::PicturePath("table-fan-and-trick"));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(take.rfind("take ", 0), 0u);
    // Left to finish, the trick goes back to the pool.
    screen.Seconds(2.0);
    EXPECT_TRUE(collect.IsCompleted());
    EXPECT_EQ(table.deck.pooledCards.size(), 4u);
}

}  // namespace
