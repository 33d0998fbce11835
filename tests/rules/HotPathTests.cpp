// The allocation-free forms of the per-card work against the plain rules they stand for: card removal
// keeps each played flag with its card, a hand's set form follows every change, trick winners follow
// CardRanking's orders also when weighed card by card, legal cards kept for the turn follow the
// doubling, and the step runner runs a delay inside Set exactly when it rounds to 0 ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>

#include "ScriptedPlayer.h"
#include "core/Loop.h"
#include "rules/common/CardHolder.h"
#include "rules/common/SubtractiveRandom.h"
#include "rules/zorva/ActionRunner.h"
#include "rules/zorva/CardRanking.h"
#include "rules/zorva/ZorvaGameCore.h"
#include "rules/zorva/ZorvaPlayer.h"
#include "rules/zorva/ZorvaTrick.h"

using namespace Game::Zorva;
using Game::Common::Card;
using Game::Common::CardHolder;
using R = Game::Common::CardRank;
using S = Game::Common::CardSuit;

// Flags some cards as played, removes one card, and checks that the remaining cards keep both
// their order and their own flags.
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
        // PlayCard only sets the flag. The card stays in the list until RemoveCard takes it out,
        // which is why the sizes below drop by just one.
        for (std::size_t i = 0; i < hand.size(); ++i)
            if (c.played[i]) h.PlayCard(hand[i]);
        ASSERT_TRUE(h.RemoveCard(hand[c.removed]));
        ASSERT_EQ(h.cards.size(), hand.size() - 1);
        ASSERT_EQ(h.PlayedFlagCount(), hand.size() - 1);
        // Index i walks the original hand and j the shortened one; j stands still at the removed
        // card. In the second case the Queen moves from 2 to 1 and the Jack from 4 to 3, and both
        // must still be flagged.
        for (std::size_t i = 0, j = 0; i < hand.size(); ++i) {
            if (i == c.removed) continue;
            EXPECT_EQ(h.cards[j], hand[i]);
            EXPECT_EQ(h.IsCardPlayed(hand[i]), c.played[i]) << "card " << i << " after removing " << c.removed;
            ++j;
        }
    }
    CardHolder h(8);
    h.AddCards(hand);
    // Removing a card that is not held returns false and leaves the hand as it was.
    EXPECT_FALSE(h.RemoveCard(Card(R::King, S::Hearts)));
    EXPECT_EQ(h.cards.size(), hand.size());
}

// Tries the 56 ordered pairs of different ranks from Seven to Ace. Both cards share a suit, so
// rank alone decides.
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
            // The same trick is weighed again under another contract, so UpdateWinner must start
            // afresh and not build on the winner found for San.
            t.UpdateWinner(ZorvaBidType::Hokum, S::Spades);
            const bool followWinsTrump = CardRanking::trumpRanking().GetCardRanking(follow) > CardRanking::trumpRanking().GetCardRanking(lead);
            EXPECT_EQ(t.currentWinningPlayer, followWinsTrump ? &seats[1] : &seats[0]);
        }
    }
    // A card outside the ranked ranks never wins; an off-suit card never wins without trumps.
    ZorvaTrick t;
    // The Two follows suit but is unranked, and the Ace of Clubs is neither the led suit nor
    // trump, so the led Seven keeps the trick.
    t.Add(Card(R::Num7, S::Hearts), &seats[0]);
    t.Add(Card(R::Num2, S::Hearts), &seats[1]);
    t.Add(Card(R::Ace, S::Clubs), &seats[2]);
    t.UpdateWinner(ZorvaBidType::Hokum, S::Diamonds);
    EXPECT_EQ(t.currentWinningPlayer, &seats[0]);
    // A low trump is enough: the Seven of Diamonds is the only one in the trick and takes it from
    // the led Seven.
    t.Add(Card(R::Num7, S::Diamonds), &seats[3]);
    t.UpdateWinner(ZorvaBidType::Hokum, S::Diamonds);
    EXPECT_EQ(t.currentWinningPlayer, &seats[3]);
}

// The boundary lies at half a millisecond: 0.0004999 s rounds to 0 ms and runs at once, while
// 0.0005 s has to wait. Negative delays count as immediate.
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
        // The loop is not advanced, so a step that has run by now can only have run inside Set.
        EXPECT_EQ(runs, c.immediate ? 1 : 0) << "delay " << c.delay;
        EXPECT_EQ(runner.HasPendingWait(), !c.immediate) << "delay " << c.delay;
        // Drops a waiting step before runs, which the callback holds by reference, goes out of
        // scope.
        runner.Cancel();
    }
}

// Adds the same cards to two tricks, one updated for the last card only and one weighed in full.
// Comparing after each card matters because the short form builds on the winner left by the card
// before.
TEST(HotPath, TheWinnerWeighedCardByCardIsTheWinnerOfTheWholeTrick) {
    ZorvaPlayerHandler seats;
    Game::Common::SubtractiveRandom rng(31);
    struct Contract {
        ZorvaBidType bid;
        std::optional<S> trump;
    };
    // Hokum without a trump suit and San with one are included on purpose, so both forms must also
    // agree when bid and trump do not go together.
    const std::vector<Contract> contracts = {{ZorvaBidType::San, std::nullopt}, {ZorvaBidType::Hokum, std::nullopt},
                                             {ZorvaBidType::Hokum, S::Hearts},  {ZorvaBidType::Hokum, S::Clubs},
                                             {ZorvaBidType::San, S::Spades}};
    for (const auto& contract : contracts) {
        for (int trick = 0; trick < 4000; ++trick) {
            ZorvaTrick weighed, whole;
            for (int seat = 0; seat < 4; ++seat) {
                // Ranks 2 to Ace, so unranked cards (below 7) and lone trumps of them are met too.
                const Card c(static_cast<R>(rng.Next(13)), static_cast<S>(rng.Next(4)));
                weighed.Add(c, &seats[seat]);
                whole.Add(c, &seats[seat]);
                weighed.UpdateWinnerForLastCard(contract.bid, contract.trump);
                whole.UpdateWinner(contract.bid, contract.trump);
                ASSERT_EQ(weighed.currentWinningPlayer, whole.currentWinningPlayer)
                    << ToString(contract.bid) << " trick " << trick << " after card " << seat << " " << c.ToString();
            }
        }
    }
}

// After each change, HandMask, HasCard and IndexOf must agree with the plain card list. The steps
// depend on their order, since each starts from the hand left by the one before.
TEST(HotPath, AHandsSetFormFollowsEveryChange) {
    // The first card has no rank and so no bit in the mask, but HasCard and IndexOf must still
    // find it while it is held.
    const Card bitless(R::NotSet, S::Hearts), joker(R::BlackJoker, S::Jokers);
    // Every way a hand changes, one after another on one holder.
    struct Step {
        const char* name;
        std::function<void(CardHolder&)> change;
    };
    // The repeated card is the delicate part: after the deal and one removal the hand is Seven,
    // King, and then Seven, King, Seven. Taking out the first Seven must leave its bit set, and
    // only removing the second may clear it.
    const std::vector<Step> steps = {
        {"deal", [](CardHolder& h) { h.AddCards(std::vector<Card>{{R::Num7, S::Hearts}, {R::Ace, S::Spades}, {R::King, S::Clubs}}); }},
        {"remove the middle card", [](CardHolder& h) { h.RemoveCard(Card(R::Ace, S::Spades)); }},
        {"a repeated card", [](CardHolder& h) { h.AddCard(Card(R::Num7, S::Hearts)); }},
        {"remove one of the two", [](CardHolder& h) { h.RemoveCardAt(0); }},
        {"remove the other", [](CardHolder& h) { h.RemoveCard(Card(R::Num7, S::Hearts)); }},
        {"a joker", [&](CardHolder& h) { h.AddCard(joker); }},
        {"a card without a bit", [&](CardHolder& h) { h.AddCard(bitless); }},
        {"remove the first", [](CardHolder& h) { h.RemoveCardAt(0); }},
        {"set a hand", [](CardHolder& h) { h.SetCardsInHand({{R::Num8, S::Diamonds}, {R::Num9, S::Diamonds}}); }},
        {"placeholders after the flags", [](CardHolder& h) { h.AddToCardsInHand(std::vector<Card>(2)); }},
        {"prepared flags", [](CardHolder& h) { h.InitCardsInHand(5); }},
        {"add to them", [](CardHolder& h) { h.AddToCardsInHand({{R::Jack, S::Spades}, {R::Queen, S::Spades}}); }},
        {"remove a missing card", [](CardHolder& h) { h.RemoveCard(Card(R::Ace, S::Hearts)); }},
        {"empty", [](CardHolder& h) { h.RemoveAllCards(); }},
        {"deal again", [](CardHolder& h) { h.AddCards(std::vector<Card>{{R::Num10, S::Hearts}, {R::Num10, S::Spades}}); }},
    };
    std::vector<Card> probes = {bitless};
    for (int bit = 0; bit < 54; ++bit) probes.push_back(Card::FromMaskBit(bit));
    CardHolder h(8);
    for (const auto& step : steps) {
        step.change(h);
        // The expected mask is rebuilt from the list, so no step needs a handwritten value. Two
        // equal cards merge into one bit.
        std::uint64_t expected = 0;
        for (const Card& c : h.cards) expected |= Game::Common::CardBit(c);
        EXPECT_EQ(h.HandMask(), expected) << step.name;
        for (const Card& c : probes) {
            // For a missing card this equals the size of the hand, which is what IndexOf must
            // return instead of -1. For a repeated card it is the first position.
            const auto at = static_cast<std::size_t>(std::find(h.cards.begin(), h.cards.end(), c) - h.cards.begin());
            EXPECT_EQ(h.HasCard(c), at < h.cards.size()) << step.name << " " << c.ToString();
            EXPECT_EQ(h.IndexOf(c), at) << step.name << " " << c.ToString();
        }
    }
}

// Asks for the leader's legal cards around each doubling step, so that a result kept from the
// previous level would be caught.
TEST(HotPath, LegalCardsFollowTheDoublingAsItChanges) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    ZorvaGameCore g(0, ZorvaOptions());
    g.SetPlayTimers(ZorvaTest::FastTimers());  // the window's deadlines lie ahead while the test answers
    g.SetAIEnabled(false);
    g.StartGame();
    loop.AdvanceTime(0.02, 0.01);
    // One bid, three passes and a confirmation are the shortest way to a Hokum contract with the
    // doubling window open.
    g.Bid(ZorvaBidType::Hokum);  // seat 0
    for (int i = 0; i < 3; ++i) g.Bid(ZorvaBidType::Pass);
    g.Bid(ZorvaBidType::Hokum);  // the confirmation
    ASSERT_EQ(g.state(), ZorvaGameState::Doubling);
    ASSERT_TRUE(g.currentTrumpSuit());
    const S trump = *g.currentTrumpSuit();
    // Adding one modulo 4 always gives a real suit other than trump, wrapping from 3 to 0.
    const Card trumpCard(R::Num7, trump), other(R::Num7, static_cast<S>((static_cast<int>(trump) + 1) % 4));
    ZorvaPlayer& leader = g.Players()[1];
    leader.SetCardsInHand({trumpCard, other});
    const std::uint64_t both = trumpCard.Mask() | other.Mask();
    // Leading under a closed doubling keeps trumps back; each answer is asked before and after.
    struct Step {
        int seat;
        ZorvaDoublingType level;
        std::uint64_t legal;
    };
    // Asked once before any doubling, so a result for this leader already exists when the level
    // changes for the first time.
    EXPECT_EQ(g.GetLegalCardMask(leader), both);
    // Double and Quad leave only the plain Seven legal, while Triple in between allows both again.
    // The answer therefore changes at every step.
    for (const Step& step : {Step{3, ZorvaDoublingType::Double, other.Mask()}, Step{0, ZorvaDoublingType::Triple, both},
                             Step{3, ZorvaDoublingType::Quad, other.Mask()}}) {
        ASSERT_TRUE(g.Double(g.Players()[step.seat], step.level)) << ToString(step.level);
        EXPECT_EQ(g.GetLegalCardMask(leader), step.legal) << ToString(step.level);
        // The list and the mask must describe the same set, for example one bit and one card after
        // Double.
        EXPECT_EQ(g.GetLegalCards(leader).size(), static_cast<std::size_t>(std::popcount(step.legal))) << ToString(step.level);
    }
}
