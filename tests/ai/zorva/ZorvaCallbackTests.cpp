// The turns and action callbacks against the engine: replacements of refused moves, the doubling
// ladder, and the predicted second deal.
#include "ZorvaTableFixture.h"

#include "ZorvaMatch.h"

#include <algorithm>

namespace ZorvaTest {
namespace {

// Turns a hand into a bit set, so two hands compare equal whatever order their cards are held in.
std::uint64_t Mask(const std::vector<Card>& cards) { return Game::Common::CardsToMask(cards); }

// The prediction is taken before any bid, with the first bidder as receiver of the public card.
// That bidder then wins with Hokum while the others pass, so the deal the engine makes is the one
// that was predicted.
TEST_F(Table, PredictedSecondDealEqualsTheEnginesDeal) {
    for (int seed = 1; seed <= 100; ++seed) {
        StartGame(seed);
        ZorvaPlayer& bidder = Active();
        auto& tracker = ai->cardTracker();
        ASSERT_TRUE(tracker.UpdatePreBiddingCards(game->publicCard(), game->deck().PeekRemainingCards(), bidder,
                                                  game->Players().AllPlayers()));
        std::vector<std::uint64_t> predicted;
        // Stored in the order of AllPlayers and later compared by seat number, so the two orders
        // must agree.
        for (auto* p : game->Players().AllPlayers()) predicted.push_back(Mask(tracker.getPlayerCards(*p)));
        game->Bid(ZorvaBidType::Hokum);
        // This loop and the next are bounded, so a game that gets stuck fails the assertion below
        // instead of hanging the run.
        for (int i = 0; i < 40 && game->state() == ZorvaGameState::Bidding; ++i) {
            // When the engine asks the bidder to confirm, Hokum has to be repeated. A pass is
            // right for the other turns.
            if (game->bidTracker().isAwaitingHokumConfirmation) game->Bid(ZorvaBidType::Hokum);
            else game->Bid(ZorvaBidType::Pass);
            Frames();
        }
        for (int i = 0; i < 50 && game->state() != ZorvaGameState::Playing; ++i) Frames();
        ASSERT_EQ(game->state(), ZorvaGameState::Playing) << seed;
        for (int s = 0; s < 4; ++s) EXPECT_EQ(Mask(Seat(s).cards), predicted[static_cast<std::size_t>(s)]) << seed;
    }
}

// In the doubling window the contract stands: an opponent answering the double counts the hand the
// second deal will really give it, without the public card, which goes to the bidder.
TEST_F(Table, DoublingAnswerPredictsTheDealOfTheStandingContract) {
    // Counts the seeds that reached a doubling window, because the others are skipped.
    int windows = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        StartGame(seed);
        ZorvaPlayer& bidder = Active();
        const Card shown = *game->publicCard();
        game->Bid(ZorvaBidType::Hokum);
        // No frame after the last bid: the window of seats without a computer player would time out.
        for (int i = 0; i < 40 && game->state() == ZorvaGameState::Bidding; ++i) {
            Frames();
            if (game->bidTracker().isAwaitingHokumConfirmation) game->Bid(ZorvaBidType::Hokum);
            else game->Bid(ZorvaBidType::Pass);
        }
        if (game->state() != ZorvaGameState::Doubling) continue;
        ++windows;
        ZorvaPlayer& doubler = Active();
        // The contract belongs to the bidder, so the seat now to move must come from the other
        // team.
        ASSERT_FALSE(doubler.IsSameTeam(bidder)) << seed;
        std::vector<std::uint64_t> predicted;
        ai->cardScoreForHokum();  // every counting property predicts first
        for (auto* p : game->Players().AllPlayers()) predicted.push_back(Mask(ai->cardTracker().getPlayerCards(*p)));
        // The public card must be missing from the doubler's predicted hand and present in the
        // bidder's, or the prediction has taken the wrong seat as receiver.
        EXPECT_FALSE(predicted[static_cast<std::size_t>(doubler.seatingIndex)] & Mask({shown})) << seed;
        EXPECT_TRUE(predicted[static_cast<std::size_t>(bidder.seatingIndex)] & Mask({shown})) << seed;
        for (int i = 0; i < 50 && game->state() == ZorvaGameState::Doubling; ++i) {
            // Loops over a copy, so a skip that changes the engine's own waiting list cannot upset
            // the iteration.
            for (auto* p : std::vector<ZorvaPlayer*>(game->waitingDoublePlayers())) game->SkipDouble(p->seatingIndex);
            Frames();
        }
        for (int i = 0; i < 50 && game->state() != ZorvaGameState::Playing; ++i) Frames();
        ASSERT_EQ(game->state(), ZorvaGameState::Playing) << seed;
        for (int s = 0; s < 4; ++s) EXPECT_EQ(Mask(Seat(s).cards), predicted[static_cast<std::size_t>(s)]) << seed;
    }
    // Without this the test could pass by skipping nearly all seeds: more than 20 of the 40 must
    // get as far as the comparison.
    EXPECT_GT(windows, 20);
}

// The tree answers Pass to every bid event, but a bidder who is asked to confirm Hokum cannot
// pass. The callback turns the answer into Hokum before it reaches the engine, which is why
// neither counter moves.
TEST_F(Table, RefusedBidWhileConfirmingBecomesHokum) {
    StartGame(11);
    ai->SetBehaviorTree(CompileTree(R"({"events": [{"event": "BidEvent", "rules": [{"do": {"BidAction": "Pass"}}]}]})"));
    ZorvaPlayer& bidder = Active();
    game->Bid(ZorvaBidType::Hokum);
    // Three passes bring the turn round to the bidder, who is then asked to confirm.
    for (int i = 0; i < 3; ++i) {
        game->Bid(ZorvaBidType::Pass);
        Frames();
    }
    ASSERT_EQ(&Active(), &bidder);
    ASSERT_TRUE(game->bidTracker().isAwaitingHokumConfirmation);
    // The highest bid here is the active seat's own. It does not count as a friend's, and the
    // enemy property answers true.
    EXPECT_FALSE(ai->isHighestBidderFriend());
    EXPECT_TRUE(ai->isHighestBidderAnEnemy());
    std::vector<ZorvaBidType> bids;
    // Subscribed after the opening bids, so the list holds just what RunBidEvent causes.
    auto sub = game->OnPlayerDidBid.Subscribe([&](ZorvaPlayer&, ZorvaBidType b) { bids.push_back(b); });
    ai->RunBidEvent();
    EXPECT_EQ(bids, std::vector<ZorvaBidType>{ZorvaBidType::Hokum});
    EXPECT_EQ(ai->RefusedCount(), 0);
    EXPECT_EQ(ai->FallbackCount(), 0);
}

// Two ways to end up without a usable bid: the tree picks one the engine refuses, or there is no
// tree. In both the turn must pass to another seat.
TEST_F(Table, AnIllegalBidOrNoBidStillMoves) {
    StartGame(12);
    // The first bid of a hand is never Ashkal: the seat plays the default instead of stalling.
    ai->SetBehaviorTree(CompileTree(R"({"events": [{"event": "BidEvent", "rules": [{"do": {"BidAction": "Ashkal"}}]}]})"));
    ZorvaPlayer* first = &Active();
    ai->RunBidEvent();
    EXPECT_NE(&Active(), first);
    // The refused bid counts once as refused and once as a fallback.
    EXPECT_EQ(ai->RefusedCount(), 1);
    EXPECT_EQ(ai->FallbackCount(), 1);
    ai->SetBehaviorTree(nullptr);
    ZorvaPlayer* second = &Active();
    ai->RunBidEvent();
    EXPECT_NE(&Active(), second);
    // Having no tree adds a second fallback.
    EXPECT_EQ(ai->FallbackCount(), 2);
}

TEST_F(Table, GhablekResponderFallsBackToSanOrPass) {
    StartGame(13);
    ai->SetBehaviorTree(CompileTree(R"({"events": [{"event": "BidEvent", "rules": [{"do": {"BidAction": "Hokum"}}]}]})"));
    game->Bid(ZorvaBidType::Pass);
    Frames();
    // Taken while the second seat is to move, before its pass, so it can be recognised when the
    // window gives it the turn again.
    ZorvaPlayer& responder = Active();
    game->Bid(ZorvaBidType::Pass);
    Frames();
    game->Bid(ZorvaBidType::San);  // the third seat: the second, an opponent who passed, may claim
    Frames();
    ASSERT_TRUE(game->bidTracker().isGhablekWindowOpen);
    ASSERT_EQ(&Active(), &responder);
    // Worked out before the event runs, while the responder is still the active seat.
    const ZorvaBidType expected = ai->ChooseGhablekFallback();
    // San needs an estimated score above 9 or at least two aces. A score of 9 with one ace passes;
    // a score of 10, or a second ace, bids San.
    EXPECT_EQ(expected, ai->GetEstimatedScore(ZorvaBidType::San) > 9 ||
                                ai->getNumAces(ZorvaBidType::San, ZorvaAIBehavior::AceCountType::All) >= 2
                            ? ZorvaBidType::San
                            : ZorvaBidType::Pass);
    std::vector<ZorvaBidType> bids;
    auto sub = game->OnPlayerDidBid.Subscribe([&](ZorvaPlayer& p, ZorvaBidType b) {
        // Other seats may bid during the same event, so their bids are left out of the list.
        if (&p == &responder) bids.push_back(b);
    });
    ai->RunBidEvent();
    EXPECT_EQ(bids, std::vector<ZorvaBidType>{expected});
}

// Every doubling action raises exactly one step; San stops at Quad.
TEST(ZorvaDoublingLadder, OneStepAtATimeAndNoGahwaOutsideHokum) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    // The tree asks for Gahwa at every doubling turn, far above the first step, so a climb of one
    // step at a time has to come from the action callback and not from the rules.
    auto tree = CompileTree(R"({"events": [
        {"event": "BidEvent", "rules": [{"if": "isEligibleForHokum == true", "then": [{"do": {"BidAction": "Hokum"}}]},
                                        {"do": {"BidAction": "San"}}]},
        {"event": "SuitEvent", "rules": [{"if": "isEligibleForHarts == true", "then": [{"do": {"SuitAction": "Hearts"}}]},
                                         {"do": {"SuitAction": "Spades"}}]},
        {"event": "DoubleEvent", "rules": [{"do": {"DoubleAction": "Gahwa"}}]},
        {"event": "PlayEvent", "rules": [{"do": {"PlayAction": "AnyCard"}}]}]})");
    int ladders = 0;
    for (int seed = 1; seed <= 10; ++seed) {
        ZorvaGameCore game(seed, ZorvaOptions{});
        game.SetPlayTimers(ZorvaMatch::FastTimers());
        auto& ai = ZorvaAIBehavior::EnableAIBehaviors(game, tree);
        std::vector<int> steps;
        bool gameOver = false;
        auto d = game.OnPlayerDidDouble.Subscribe([&](ZorvaPlayer&, ZorvaDoublingType t) {
            steps.push_back(static_cast<int>(t));
            // The limit is checked as the double arrives, while the winning bid still belongs to
            // the same hand.
            if (game.bidTracker().currentWinningBid != ZorvaBidType::Hokum) {
                EXPECT_LE(static_cast<int>(t), 4);
            }
        });
        // The start of a new bidding phase closes the previous hand. Its doubles must read 2, 3, 4
        // and so on, so the entry at index i is i + 2. Clearing the list afterwards keeps hands
        // apart; at the first hand it is empty and nothing is compared.
        auto h = game.OnBidPhase1Started.Subscribe([&] {
            for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], static_cast<int>(i) + 2) << seed;
            ladders += steps.empty() ? 0 : 1;
            steps.clear();
        });
        auto e = game.OnGameEnded.Subscribe([&](int) { gameOver = true; });
        game.StartGame();
        // At most 4000 rounds of 10 frames, which is 40,000 frames or about 667 seconds of loop
        // time, so a game that never ends fails the next check.
        for (int i = 0; i < 4000 && !gameOver; ++i) loop.AdvanceFrames(10, 1.0 / 60);
        EXPECT_TRUE(gameOver) << seed;
        EXPECT_EQ(ai.FallbackCount(), 0);
    }
    // Makes sure at least one hand was doubled; otherwise the step checks would have had nothing
    // to look at.
    EXPECT_GT(ladders, 0);
}

}  // namespace
}  // namespace ZorvaTest
