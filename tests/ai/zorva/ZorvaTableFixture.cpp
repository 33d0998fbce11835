/*
 * Drives a real engine frame by frame to a chosen contract and then replaces the dealt hands with
 * a given position. ReachPlay starts the game through StartGame, bids and waits for play; Layout
 * comes after it and hands out cards from the active seat onwards. The waits are bounded by a
 * number of frames, so an engine that stalls fails an assertion instead of hanging the test.
 */
#include "ZorvaTableFixture.h"

#include "ZorvaMatch.h"

namespace ZorvaTest {

std::shared_ptr<const Game::Libs::Behaviors::BehaviorTree> CompileTree(const char* source) {
    return Game::Libs::Behaviors::CompileTreeSourceText(source, ZorvaBehaviorRegistry());
}

void Table::StartGame(int seed) {
    game = std::make_unique<ZorvaGameCore>(seed, ZorvaOptions{});
    game->SetPlayTimers(ZorvaMatch::FastTimers());
    ai = std::make_unique<ZorvaAIBehavior>(nullptr, *game);
    game->StartGame();
    for (int i = 0; i < 20 && game->state() != ZorvaGameState::Bidding; ++i) Frames();
    ASSERT_EQ(game->state(), ZorvaGameState::Bidding);
}

void Table::ReachPlay(int seed, ZorvaBidType contract) {
    StartGame(seed);
    game->Bid(contract);
    for (int i = 0; i < 40 && game->state() == ZorvaGameState::Bidding; ++i) {
        // The confirmation is tested before the pass, so the winning bidder repeats Hokum even
        // where a pass is legal. If neither applies, the frame below just lets time run.
        const auto& tracker = game->bidTracker();
        if (tracker.isAwaitingHokumConfirmation && tracker.currentWinningBidder == &Active())
            game->Bid(ZorvaBidType::Hokum);
        else if (game->IsBidLegal(ZorvaBidType::Pass))
            game->Bid(ZorvaBidType::Pass);
        Frames();
    }
    for (int i = 0; i < 200 && game->state() != ZorvaGameState::Playing; ++i) Frames();
    ASSERT_EQ(game->state(), ZorvaGameState::Playing);
    ASSERT_EQ(game->bidTracker().currentWinningBid, contract);
}

void Table::Layout(const std::vector<std::vector<Card>>& fromLeader, int played) {
    ZorvaPlayer* seat = &Active();
    std::vector<ZorvaPlayer*> order;
    for (std::size_t i = 0; i < fromLeader.size(); ++i) {
        seat->SetCardsInHand(fromLeader[i]);
        order.push_back(seat);
        seat = &seat->nextPlayer();
    }
    for (int i = 0; i < played; ++i) {
        ASSERT_EQ(&Active(), order[static_cast<std::size_t>(i)]);
        const Card card = order[static_cast<std::size_t>(i)]->cards.front();  // a copy: the hand changes
        ASSERT_TRUE(game->PlayCard(Active(), card, PlaySource::LocalPlayer));
        Frames();  // an Ikka question or the next prompt may be scheduled
    }
    // Comes last, so the tracker is updated after the new hands and the played cards.
    Refresh();
}

}  // namespace ZorvaTest
