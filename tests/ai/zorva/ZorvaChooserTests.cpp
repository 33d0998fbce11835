// Choosers, conditions and action callbacks on positions laid out in a real engine.
#include "CardShorthand.h"
#include "ZorvaTableFixture.h"

namespace ZorvaTest {
namespace {

using namespace CardShorthand;

// A plain suit other than trump, and the suit after it.
CardSuit Plain(CardSuit trump, int n = 0) {
    int s = (static_cast<int>(trump) + 1 + n) % 4;
    return static_cast<CardSuit>(s);
}

TEST_F(Table, DiscardCardTakesTheFirstSuitWithOneCandidate) {
    ReachPlay(3, ZorvaBidType::San);
    // The seat leads 7 and 9 of Hearts and the K of Spades; the opponents beat all three.
    Layout({{C(R::Num7, H), C(R::Num9, H), C(R::King, S)},
            {C(R::Ace, H), C(R::Num8, D)},
            {C(R::Num7, Cl)},
            {C(R::Ace, S), C(R::Num10, H)}},
           0);
    EXPECT_EQ(ai->GetDiscardCard(), C(R::King, S));
}

TEST_F(Table, GoodDiscardFeedsThePartnersTenWithTheKing) {
    ReachPlay(3, ZorvaBidType::San);
    Layout({{C(R::Num10, H), C(R::Num7, Cl)},
            {C(R::Num8, H), C(R::Num8, Cl)},
            {C(R::Ace, H), C(R::King, H), C(R::Num7, H)},
            {C(R::Num9, D), C(R::Num9, Cl)}},
           2);
    EXPECT_TRUE(ai->isCurrentEaterFriend());
    EXPECT_EQ(ai->playerNumber(), 3);
    EXPECT_EQ(ai->numberOfEnemiesNext(), 1);
    EXPECT_EQ(ai->numberOfFriendsNext(), 0);
    EXPECT_EQ(ai->GoodDiscard(), C(R::King, H));
    // BadDiscard with the lead suit in hand plays its lowest-value card.
    EXPECT_EQ(ai->BadDiscard(), C(R::Num7, H));
    EXPECT_EQ(ai->GetWinningCard(true), C(R::Ace, H));
}

TEST_F(Table, SanHasNoRulersAndUnknownPlayTypesPlayTheFirstLegalCard) {
    ReachPlay(5, ZorvaBidType::San);
    Layout({{C(R::Num9, S), C(R::Num7, D)}, {C(R::Num8, S)}, {C(R::Ace, S), C(R::King, D)}, {C(R::Num10, Cl)}}, 0);
    EXPECT_EQ(ai->GetExtremRuler(false), C(R::Num9, S));
    EXPECT_EQ(ai->ChooseCard(static_cast<PlayAction::PlayType>(99)), C(R::Num9, S));
    EXPECT_FALSE(ai->doIHaveRulers());
    EXPECT_FALSE(ai->isRulerPlay());
    EXPECT_FALSE(ai->DoRemainingEnemiesHaveHokum());
    EXPECT_EQ(ai->numOfMyRulers(), 0);
    EXPECT_TRUE(ai->CanEnemyTakeThisSan());
    EXPECT_TRUE(ai->isRoundStarter());
    // Leading: everything that needs the trick reads false.
    EXPECT_FALSE(ai->canWinTrick());
    EXPECT_FALSE(ai->canEat());
    EXPECT_FALSE(ai->CanFriendTakeThis());
    EXPECT_FALSE(ai->AreRemaingEnemiesCutting());
    EXPECT_EQ(ai->numberOfEnemiesNext(), 2);
    EXPECT_EQ(ai->numberOfFriendsNext(), 1);
}

TEST_F(Table, HokumWinningCardsWithOnlyTrumpsLegal) {
    ReachPlay(7, ZorvaBidType::Hokum);
    const CardSuit t = *game->currentTrumpSuit();
    const CardSuit p = Plain(t), q = Plain(t, 1);
    Layout({{C(R::Num10, p), C(R::Num7, q)},
            {C(R::Jack, t), C(R::Num7, t), C(R::Num9, t), C(R::Ace, q)},
            {C(R::Ace, p)},
            {C(R::Num8, p)}},
           1);
    EXPECT_EQ(ai->GetWinningCard(false), C(R::Jack, t));
    EXPECT_EQ(ai->GetWinningCard(true), C(R::Num7, t));
    EXPECT_TRUE(ai->canEatWithCut());
    EXPECT_FALSE(ai->canEatWithTrickSuit());
    EXPECT_TRUE(ai->AmICuttingTrickSuit());
    EXPECT_TRUE(ai->areAllMyCardsRulers());
    EXPECT_EQ(ai->GetExtremRuler(true), C(R::Jack, t));
    // The partner follows the led suit while the next enemy holds its Ace: the partner cannot take it.
    EXPECT_FALSE(ai->CanFriendTakeThis());
}

TEST_F(Table, BadDiscardThrowsTheWeakestTrumpWhenOnlyTrumpsArePlayable) {
    ReachPlay(7, ZorvaBidType::Hokum);
    const CardSuit t = *game->currentTrumpSuit();
    const CardSuit p = Plain(t);
    Layout({{C(R::Ace, p)}, {C(R::Num8, t), C(R::Num7, t), C(R::King, t)}, {C(R::Num7, p)}, {C(R::Num8, p)}}, 1);
    EXPECT_EQ(ai->BadDiscard(), C(R::Num7, t));
    EXPECT_TRUE(ai->canWinTrick());
}

TEST_F(Table, PartnerVoidWithTrumpsCanTakeAPlainLead) {
    ReachPlay(7, ZorvaBidType::Hokum);
    const CardSuit t = *game->currentTrumpSuit();
    const CardSuit p = Plain(t), q = Plain(t, 1);
    // Enemy leads the plain suit; our partner is void in it and holds a low trump.
    Layout({{C(R::King, p)}, {C(R::Num7, p), C(R::Num8, q)}, {C(R::Num9, p)}, {C(R::Num7, t), C(R::Num9, q)}}, 1);
    EXPECT_TRUE(ai->CanFriendTakeThis());
    EXPECT_FALSE(ai->canOpponentWinTrick());  // the next enemy's 9 is lower than the King
}

TEST_F(Table, HokumSeatWithATrumpCanWinButMustFollowTheLeadLower) {
    ReachPlay(7, ZorvaBidType::Hokum);
    const CardSuit t = *game->currentTrumpSuit();
    const CardSuit p = Plain(t), q = Plain(t, 1);
    Layout({{C(R::King, p)}, {C(R::Num7, p), C(R::Jack, t)}, {C(R::Num9, q)}, {C(R::Num8, p)}}, 1);
    EXPECT_TRUE(ai->canWinTrick());  // the trump in hand beats the King, though it may not be played
    EXPECT_FALSE(ai->canEat());
    EXPECT_EQ(ai->numberOfLegalCards(), 1);
    EXPECT_EQ(ai->playerNumber(), 2);
    EXPECT_EQ(ai->numberOfEnemiesNext(), 1);
    EXPECT_EQ(ai->numberOfFriendsNext(), 1);
    EXPECT_FALSE(ai->isCurrentEaterFriend());
}

TEST_F(Table, FourthSeatHasNobodyAfterItAndAcesCountBySequence) {
    ReachPlay(3, ZorvaBidType::San);
    // The last seat holds A and 10 of Hearts (a run of masters), the lone A of Spades and no other
    // ace; its 7 of Clubs is no master while another seat keeps the King.
    Layout({{C(R::Num7, D)}, {C(R::Num8, D), C(R::King, Cl)}, {C(R::Num9, D)},
            {C(R::Ace, H), C(R::Num10, H), C(R::Ace, S), C(R::Num7, Cl)}},
           3);
    EXPECT_EQ(ai->playerNumber(), 4);
    EXPECT_EQ(ai->numberOfEnemiesNext(), 0);
    EXPECT_EQ(ai->numberOfFriendsNext(), 0);
    EXPECT_FALSE(ai->canOpponentWinTrick());
    EXPECT_EQ(ai->numAcesTotalSan(), 2);
    EXPECT_EQ(ai->numAcesSequenceSan(), 1);
    EXPECT_EQ(ai->numAcesNotSequenceSan(), 1);
}

TEST_F(Table, BidStarterUntilTheSeatHasPlayedInTheHand) {
    ReachPlay(9, ZorvaBidType::San);
    ZorvaPlayer& leader = Active();
    for (int turn = 0; turn < 4; ++turn) {
        Refresh();
        EXPECT_TRUE(ai->isBidStarter()) << "turn " << turn;
        const Card card = game->GetLegalCards(Active()).front();
        ASSERT_TRUE(game->PlayCard(Active(), card, PlaySource::LocalPlayer));
        Frames();
    }
    // The trick is collected and its winner leads the second: every seat has played once.
    for (int i = 0; i < 60 && !(game->currentTrick() && game->currentTrick()->IsEmpty()); ++i) Frames();
    ASSERT_EQ(game->state(), ZorvaGameState::Playing);
    ASSERT_EQ(game->roundTricks().size(), 1u);
    Refresh();
    EXPECT_FALSE(ai->isBidStarter());
    EXPECT_EQ(leader.cards.size(), 7u);
}

}  // namespace
}  // namespace ZorvaTest
