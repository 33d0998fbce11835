#pragma once
// The hook through which a computer player decides for computer seats and for human seats whose
// timer ran out. The engine owns the attached player; each Run call decides for the engine's active
// seat (or, for doubling, the seat the engine made active) and carries the decision out through the
// engine's operations before it returns.
#include "rules/common/Card.h"

namespace Game::Zorva {

class ZorvaGameCore;

class IZorvaComputerPlayer {
public:
    virtual ~IZorvaComputerPlayer() = default;
    // Bid for the active seat (Bid).
    virtual void RunBidEvent() = 0;
    // Name the trump suit for the second-round Hokum bidder (SwitchTrump, or Bid with San).
    virtual void RunSuitEvent() = 0;
    // Double or skip for the active seat (Double or SkipDouble).
    virtual void RunDoubleEvent() = 0;
    // Play a card for the active seat (PlayCard). A refused card may be followed by another try.
    virtual void RunPlayEvent() = 0;
    // Whether the leader announces the Ikka of its lead.
    virtual bool ShouldAnnounceIkka(const Common::Card& card) = 0;
};

}  // namespace Game::Zorva
