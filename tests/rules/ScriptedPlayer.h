#pragma once
// A seeded computer player for tests: random legal bids, doubles, suits and cards.
#include <array>
#include <functional>

#include "rules/common/SubtractiveRandom.h"
#include "rules/zorva/ZorvaGameCore.h"

namespace ZorvaTest {

using namespace Game::Zorva;
using Game::Common::Card;

class ScriptedPlayer : public IZorvaComputerPlayer {
public:
    ScriptedPlayer(ZorvaGameCore& game, int seed) : game_(game), rng_(seed) {}
    // Stops deciding (the game waits at that prompt) once this many decisions were made.
    int stopAfter = -1;
    int decisions = 0;
    bool stopped = false;

    bool Go() {
        if (stopped) return false;
        if (stopAfter >= 0 && decisions >= stopAfter) {
            stopped = true;
            return false;
        }
        ++decisions;
        return true;
    }

    void RunBidEvent() override {
        if (!Go()) return;
        ZorvaPlayer& p = *game_.Players().ActivePlayer;
        std::vector<ZorvaBidType> legal;
        for (auto b : {ZorvaBidType::Pass, ZorvaBidType::Hokum, ZorvaBidType::San, ZorvaBidType::Ashkal})
            if (game_.bidTracker().IsBidLegal(p, b)) legal.push_back(b);
        // Mostly pass so both rounds and redeals happen.
        ZorvaBidType pick = legal[static_cast<std::size_t>(rng_.Next(static_cast<int>(legal.size())))];
        if (game_.bidTracker().IsBidLegal(p, ZorvaBidType::Pass) && rng_.Next(3) != 0) pick = ZorvaBidType::Pass;
        game_.Bid(p, pick);
    }
    void RunSuitEvent() override {
        if (!Go()) return;
        if (rng_.Next(4) == 0) {
            game_.Bid(*game_.Players().ActivePlayer, ZorvaBidType::San);
            return;
        }
        for (int s = 0; s < 4; ++s)
            if (game_.IsSuitLegal(static_cast<Game::Common::CardSuit>(s))) {
                game_.SwitchTrump(static_cast<Game::Common::CardSuit>(s));
                return;
            }
    }
    void RunDoubleEvent() override {
        ZorvaPlayer& p = *game_.Players().ActivePlayer;
        ZorvaDoublingType next;
        if (rng_.Next(2) == 0 &&
            ZorvaDoublingTypeExtensions::TryGetNext(game_.currentDoublingType(), game_.bidTracker().currentWinningBid, next) &&
            game_.Double(p, next))
            return;
        game_.SkipDouble(p.seatingIndex);
    }
    void RunPlayEvent() override {
        if (!Go()) return;
        ZorvaPlayer& p = *game_.Players().ActivePlayer;
        const auto legal = game_.GetLegalCards(p);
        game_.PlayCard(p, legal[static_cast<std::size_t>(rng_.Next(static_cast<int>(legal.size())))], Game::Common::PlaySource::AIPlayer);
    }
    bool ShouldAnnounceIkka(const Card&) override { return rng_.Next(2) == 0; }

private:
    ZorvaGameCore& game_;
    Game::Common::SubtractiveRandom rng_;
};

// The fixed policy of the golden trace: the first legal bid of Hokum, Pass, San, Ashkal in even hands
// (Hokum games) and of Hokum, San, Ashkal, Pass in odd hands (overcalls and the Ghablek window); the
// first legal suit (else San); never doubles; the first legal card in hand order; always announces the
// Ikka.
class FirstLegalPlayer : public IZorvaComputerPlayer {
public:
    explicit FirstLegalPlayer(ZorvaGameCore& game) : game_(game) {}
    void RunBidEvent() override {
        ZorvaPlayer& p = *game_.Players().ActivePlayer;
        using B = ZorvaBidType;
        const bool evenHand = game_.roundSummaries().size() % 2 == 0;
        static constexpr std::array<B, 4> hokumFirst{B::Hokum, B::Pass, B::San, B::Ashkal};
        static constexpr std::array<B, 4> overcalls{B::Hokum, B::San, B::Ashkal, B::Pass};
        const auto& order = evenHand ? hokumFirst : overcalls;
        for (auto b : order)
            if (game_.bidTracker().IsBidLegal(p, b)) {
                game_.Bid(p, b);
                return;
            }
    }
    void RunSuitEvent() override {
        for (int s = 0; s < 4; ++s)
            if (game_.IsSuitLegal(static_cast<Game::Common::CardSuit>(s))) {
                game_.SwitchTrump(static_cast<Game::Common::CardSuit>(s));
                return;
            }
        game_.Bid(*game_.Players().ActivePlayer, ZorvaBidType::San);
    }
    void RunDoubleEvent() override { game_.SkipDouble(game_.Players().ActivePlayer->seatingIndex); }
    void RunPlayEvent() override {
        ZorvaPlayer& p = *game_.Players().ActivePlayer;
        const std::uint64_t legal = game_.GetLegalCardMask(p);
        for (const Card& c : p.cards)
            if ((legal & c.Mask()) != 0) {
                game_.PlayCard(p, c, Game::Common::PlaySource::AIPlayer);
                return;
            }
    }
    bool ShouldAnnounceIkka(const Card&) override { return true; }

private:
    ZorvaGameCore& game_;
};

inline ZorvaPlayTimers FastTimers() {
    ZorvaPlayTimers t = ZorvaPlayTimers::ZeroTimers();
    t.delayAfterDealingPhase1 = t.delayAfterDealingPhase2 = 0.01f;
    t.delayAIBid = t.delayAIPlay = t.delayEndTrick = 0.01f;
    t.postRoundDelay = t.postGameOverDelay = t.delayQuickRestartHand = 0.01f;
    t.autoBidTimer = t.autoPlayTimer = t.autoMiscActTimer = 1.f;
    t.ikkaTimer = 0.5f;
    return t;
}

}  // namespace ZorvaTest
