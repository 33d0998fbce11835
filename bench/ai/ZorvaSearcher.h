#pragma once
// A measuring opponent for the computer player, never a seat of the game. At each decision it
// samples deals of the cards its seat has not seen that agree with what the seat has seen (its own
// cards, the public card, every decision, the cards played, and what the legal-play duties reveal:
// a seat that did not follow a suit holds none of it, and a sampled deal in which any recorded card
// would have been illegal is dropped). In every sampled deal it replays the hand so far on a fresh
// rules engine, makes each of its choices, lets a behaviour tree decide for all four seats to the
// end of the hand, and takes the choice with the best total hand score for its side.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "ai/behaviors/BehaviorTree.h"
#include "core/Event.h"
#include "rules/zorva/IZorvaComputerPlayer.h"
#include "rules/zorva/ZorvaGameCore.h"

namespace ZorvaBench {

using namespace Game::Zorva;
using Game::Common::CardRank;

// One public decision of the hand, in the order the engine accepted it.
struct Move {
    enum class Kind { Bid, Suit, Double, Skip, Card } kind = Kind::Bid;
    int seat = -1;
    int value = 0;  // bid type, suit or doubling type
    Card card;
    bool operator==(const Move&) const = default;
};

struct SearchCounters {
    long decisions = 0;   // searched decisions (more than one choice)
    long rollouts = 0;
    long rejected = 0;    // sampled deals that contradicted a recorded card
};

class Searcher final : public IZorvaComputerPlayer {
public:
    Searcher(ZorvaGameCore& game, std::shared_ptr<const Game::Libs::Behaviors::BehaviorTree> rolloutTree, int samples,
             std::uint32_t seed);

    void RunBidEvent() override;
    void RunSuitEvent() override;
    void RunDoubleEvent() override;
    void RunPlayEvent() override;
    bool ShouldAnnounceIkka(const Card& card) override;

    const SearchCounters& counters() const { return counters_; }

private:
    struct World;
    // The choice with the best summed hand score over the sampled deals; choices[0] on ties.
    Move Choose(const std::vector<Move>& choices);
    bool Sample(ZorvaPlayer& seat, World& world);
    // Score difference for the seat's side of one play-out, or nothing when the deal contradicts
    // the record.
    std::optional<int> Rollout(const World& world, const Move& choice, int side) const;
    void Apply(const Move& move);

    ZorvaGameCore& game_;
    std::shared_ptr<const Game::Libs::Behaviors::BehaviorTree> tree_;
    int samples_;
    std::mt19937 rng_;
    Core::SubscriptionBag bag_;

    // What the table has seen of the current hand.
    int dealer_ = -1;
    Card public_;
    std::array<int, 2> totals_{};
    std::vector<Move> record_;
    std::vector<bool> ikka_;  // per trick: the lead was called an Ikka
    std::array<std::array<bool, 4>, 4> shownVoid_{};  // seat, suit
    SearchCounters counters_;
};

}  // namespace ZorvaBench
