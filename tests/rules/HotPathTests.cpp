// The allocation-free forms of the per-card work against the plain rules they stand for: card removal
// keeps each played flag with its card, trick winners follow CardRanking's orders, and the step runner
// runs a delay inside Set exactly when it rounds to 0 ms.
#include <gtest/gtest.h>

#include "core/Loop.h"
#include "rules/common/CardHolder.h"
#include "rules/zorva/ActionRunner.h"
#include "rules/zorva/CardRanking.h"
#include "rules/zorva/ZorvaPlayer.h"
#include "rules/zorva/ZorvaTrick.h"

using namespace Game::Zorva;
using Game::Common::Card;
using Game::Common::CardHolder;
using R = Game::Common::CardRank;
using S = Game::Common::CardSuit;

TEST(HotPath, RemoveCardKeepsPlayedFlagsWithTheirCards) {
    const std::vector<Card> hand = {{R::Num7, S::Hearts}, {R::Ace, S::Spades}, {R::Queen, S::Clubs}, {R::Num9, S::Hearts},
                                    {R::Jack, S::Diamonds}};
    struct Case {
        std::vector<bool> played;
        std::size_t removed;
    };
    const std::vector<Case> cases = {
        {{false, false, false, false, false}, 1},  // no flag set
        {{false, false, true, false, true}, 0},    // set flags after the removed card move down
        {{true, false, false, false, false}, 3},   // a set flag before it stays
        {{false, false, false, false, true}, 4},   // the last card itself
        {{false, true, false, false, false}, 1},   // the removed card's own flag goes with it
    };
    for (const auto& c : cases) {
        CardHolder h(8);
        h.AddCards(hand);
        for (std::size_t i = 0; i < hand.size(); ++i)
            if (c.played[i]) h.PlayCard(hand[i]);
        ASSERT_TRUE(h.RemoveCard(hand[c.removed]));
        ASSERT_EQ(h.cards.size(), hand.size() - 1);
        ASSERT_EQ(h.PlayedFlagCount(), hand.size() - 1);
        for (std::size_t i = 0, j = 0; i < hand.size(); ++i) {
            if (i == c.removed) continue;
            EXPECT_EQ(h.cards[j], hand[i]);
            EXPECT_EQ(h.IsCardPlayed(hand[i]), c.played[i]) << "card " << i << " after removing " << c.removed;
            ++j;
        }
    }
    CardHolder h(8);
    h.AddCards(hand);
    EXPECT_FALSE(h.RemoveCard(Card(R::King, S::Hearts)));
    EXPECT_EQ(h.cards.size(), hand.size());
}

TEST(HotPath, TrickWinnersFollowTheRankingOrders) {
    ZorvaPlayerHandler seats;
    for (int a = static_cast<int>(R::Num7); a <= static_cast<int>(R::Ace); ++a) {
        for (int b = static_cast<int>(R::Num7); b <= static_cast<int>(R::Ace); ++b) {
            if (a == b) continue;
            const Card lead(static_cast<R>(a), S::Spades), follow(static_cast<R>(b), S::Spades);
            ZorvaTrick t;
            t.Add(lead, &seats[0]);
            t.Add(follow, &seats[1]);
            t.UpdateWinner(ZorvaBidType::San, std::nullopt);
            const bool followWinsPlain = CardRanking::normalRanking().GetCardRanking(follow) > CardRanking::normalRanking().GetCardRanking(lead);
            EXPECT_EQ(t.currentWinningPlayer, followWinsPlain ? &seats[1] : &seats[0]);
            t.UpdateWinner(ZorvaBidType::Hokum, S::Spades);
            const bool followWinsTrump = CardRanking::trumpRanking().GetCardRanking(follow) > CardRanking::trumpRanking().GetCardRanking(lead);
            EXPECT_EQ(t.currentWinningPlayer, followWinsTrump ? &seats[1] : &seats[0]);
        }
    }
    // A card outside the ranked ranks never wins; an off-suit card never wins without trumps.
    ZorvaTrick t;
    t.Add(Card(R::Num7, S::Hearts), &seats[0]);
    t.Add(Card(R::Num2, S::Hearts), &seats[1]);
    t.Add(Card(R::Ace, S::Clubs), &seats[2]);
    t.UpdateWinner(ZorvaBidType::Hokum, S::Diamonds);
    EXPECT_EQ(t.currentWinningPlayer, &seats[0]);
    t.Add(Card(R::Num7, S::Diamonds), &seats[3]);
    t.UpdateWinner(ZorvaBidType::Hokum, S::Diamonds);
    EXPECT_EQ(t.currentWinningPlayer, &seats[3]);
}

TEST(HotPath, StepRunsInsideSetExactlyWhenItsDelayRoundsToZero) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    struct Case {
        float delay;
        bool immediate;
    };
    const std::vector<Case> cases = {{0.f, true}, {-1.f, true}, {0.0004f, true}, {0.0004999f, true},
                                     {0.0005f, false}, {0.001f, false}, {0.5f, false}};
    for (const auto& c : cases) {
        int runs = 0;
        ActionRunner<ZorvaAction> runner(ZorvaAction::None, [&](ZorvaAction) { ++runs; });
        runner.Set(ZorvaAction::StartBidding, c.delay);
        EXPECT_EQ(runs, c.immediate ? 1 : 0) << "delay " << c.delay;
        EXPECT_EQ(runner.HasPendingWait(), !c.immediate) << "delay " << c.delay;
        runner.Cancel();
    }
}
