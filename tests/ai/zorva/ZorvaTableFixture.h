#pragma once
// A real rules engine driven by hand to a chosen contract, whose hands and trick the test then
// lays out; the computer player under test is built on it but not attached.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/behaviors/BehaviorTreeSource.h"
#include "ai/zorva/ZorvaAIBehavior.h"
#include "core/Loop.h"

namespace ZorvaTest {

using namespace Game::Zorva;
using Game::Common::CardRank;

class Table : public ::testing::Test {
protected:
    Core::Loop loop;
    Core::LoopScope scope{loop};
    std::unique_ptr<ZorvaGameCore> game;
    std::unique_ptr<ZorvaAIBehavior> ai;

    void StartGame(int seed);
    void Frames(int n = 1) { loop.AdvanceFrames(n, 1.0 / 60); }
    ZorvaPlayer& Active() { return *game->Players().ActivePlayer; }
    ZorvaPlayer& Seat(int i) { return game->Players()[i]; }
    // Bids `contract` with the first seat, passes for the others (confirming a Hokum), and plays
    // on to the first card of the hand.
    void ReachPlay(int seed, ZorvaBidType contract);
    // Gives each seat, starting with the one to lead, the cards listed; the first `played` hands
    // play their first card into the trick.
    void Layout(const std::vector<std::vector<Card>>& fromLeader, int played);
    void Refresh() { ai->cardTracker().UpdateCards(game->Players().AllPlayers()); }
    CardSuit TrumpOrHearts() const { return game->currentTrumpSuit().value_or(CardSuit::Hearts); }
};

std::shared_ptr<const Game::Libs::Behaviors::BehaviorTree> CompileTree(const char* source);

}  // namespace ZorvaTest
