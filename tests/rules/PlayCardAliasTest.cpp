/*
 * Plays a seeded game in which the acting player hands PlayCard a reference to an element of the
 * seat's own hand. A subscriber records the card the game announces, and the player compares it
 * with a copy taken before the call. The test drives the loop and reads the two counters at the
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptedPlayer.h"
#include "core/Loop.h"

using namespace ZorvaTest;

namespace {
// Plays the chosen card through a reference into the seat's own hand, as a table view holding the
// hand's element may do.
class HandReferencePlayer : public ScriptedPlayer {
public:
    HandReferencePlayer(ZorvaGameCore& game, int seed) : ScriptedPlayer(game, seed), game_(game) {}
    int mismatches = 0, plays = 0;
    void RunPlayEvent() override {
        ZorvaPlayer& p = *game_.Players().ActivePlayer;
        const auto legal = game_.GetLegalCards(p);
        auto& hand = p.cards;
        auto it = std::find(hand.begin(), hand.end(), legal.back());
        ASSERT_NE(it, hand.end());
        // Copied before the call, because playing the card may change the hand and with it the
        // element that `it` names.
        const Card expected = *it;
        Card played{};
        auto sub = game_.OnPlayerDidPlayCard.Subscribe([&](ZorvaPlayer&, const Card& c) { played = c; });
        ASSERT_TRUE(game_.PlayCard(p, *it, Game::Common::PlaySource::AIPlayer));
        ++plays;
        if (!(played == expected)) ++mismatches;
    }

private:
    ZorvaGameCore& game_;
};
}  // namespace

TEST(PlayCardAlias, ACardPassedByReferenceIntoTheHandIsTheCardPlayed) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    auto g = std::make_unique<ZorvaGameCore>(4242, ZorvaOptions());
    g->SetPlayTimers(FastTimers());
    auto player = std::make_unique<HandReferencePlayer>(*g, 7);
    // The game takes ownership below, so this pointer is only for reading the counters while `g`
    // lives.
    auto* raw = player.get();
    g->EnableAIBehaviors(std::move(player));
    g->StartGame();
    // The cap of 2000 steps ends a stalled game, which then fails the count check instead of
    // hanging.
    for (int i = 0; i < 2000 && raw->plays < 40; ++i) loop.AdvanceTime(0.02, 0.01);
    EXPECT_GE(raw->plays, 32);
    EXPECT_EQ(raw->mismatches, 0);
}
