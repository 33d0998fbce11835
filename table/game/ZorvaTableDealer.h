#pragma once
// The two deal phases on the table, instant or animated from a stack at the dealer's seat. The
// animated deal lasts exactly as long as the engine waits after the phase: every duration is its
// reference constant times the phase's scale (the engine's wait over the reference length).
#include <optional>
#include <vector>

#include "core/Task.h"
#include "rules/common/Card.h"
#include "rules/zorva/ZorvaOptions.h"

namespace Velmo::Frontend {

// The seat and hand index a dealt card goes to; none for a blank face-down card (another seat's).
struct ZorvaDealEntry {
    int seat = 0;
    int handIndex = 0;
    bool operator==(const ZorvaDealEntry&) const = default;
};

struct ZorvaDealTimes {
    float stagger = 0, flight = 0, reveal = 0;
    // Phase 1: the public card's flight to the pile.
    float publicFlight = 0;
    // Phase 2: the public card's collection, its lead-in and its flight to the receiver.
    float collect = 0, leadIn = 0, flyOut = 0;

    static ZorvaDealTimes Phase1(const Game::Zorva::ZorvaPlayTimers& timers);
    // `animated` false: the public card leaves at once (no collection delay).
    static ZorvaDealTimes Phase2(const Game::Zorva::ZorvaPlayTimers& timers, bool animated);
};

// The table as the deal drives it: hands by seat, the pile and the deal stack. The stack holds
// card views face down at the dealer's deal origin; slot 0 is its bottom.
class IZorvaDealTable {
public:
    virtual ~IZorvaDealTable() = default;
    // Phase 1: builds the stack from `leftovers` blank views at the bottom, the public card above,
    // then the queue's views from its last entry to its first, so that the first card lies on top.
    virtual void BuildPhase1Stack(const std::vector<ZorvaDealEntry>& queue, int leftovers) = 0;
    // Phase 2: a stack of `count` blank views (restacked when the leftovers of phase 1 are still there).
    // Returns true when new views were stacked (the stack reveal is waited for then).
    virtual bool BuildPhase2Stack(int count) = 0;
    // The next stack view flies to its final fan slot in the seat's hand; phase 2 binds it to the
    // seat's card at `entry.handIndex` (the local seat's real card; other seats keep it blank).
    virtual void DealNextFromStack(const ZorvaDealEntry& entry, int finalHandCount, float flightSeconds) = 0;
    virtual void ReturnStackToPool() = 0;
    virtual Core::Task<void> ShowPublicCardAnimated(float seconds) = 0;
    virtual void ShowPublicCard() = 0;
    // The public card leaves the pile for the receiver.
    virtual Core::Task<void> HidePublicCard(int receiverSeat, bool animated, float collectSeconds, float leadInSeconds,
                                           float flyOutSeconds) = 0;
    // Phase 2: the receiver's card at index 5 straight into its hand.
    virtual void AddReceivedPublicCard(int receiverSeat) = 0;
    virtual void LockExistingCardsToFinalFan(int seat, int finalHandCount, float flightSeconds) = 0;
    virtual void ClearDealFanTargets() = 0;
    // Instant deals: the seat gets its cards [from, to) at once.
    virtual void AddCardsAtOnce(int seat, int from, int to) = 0;
    virtual void ReturnAllTableCardsToDeck() = 0;
    virtual void RefreshDealerIndicators() = 0;
    virtual void PlayDealSound() = 0;
    virtual int SeatCount() const { return 4; }
    // The local seat's final card count (8 for other seats).
    virtual int FinalHandCount(int seat) const = 0;
};

class ZorvaDealPacer;

class ZorvaTableDealer {
public:
    static constexpr int Phase1CardsPerPlayer = Game::Zorva::ZorvaDealAnimationTiming::Phase1CardsPerPlayer;
    static constexpr int Phase2LeftoverCardCount = Game::Zorva::ZorvaDealAnimationTiming::Phase2LeftoverCardCount;

    // Five rounds over every seat, starting with the seat after the dealer.
    static std::vector<ZorvaDealEntry> Phase1Queue(int dealerSeat, int seatCount = 4);
    // Three rounds over the three other seats starting after the receiver (hand index 5 + round);
    // after rounds 0 and 1 the receiver gets its card 6 + round.
    static std::vector<ZorvaDealEntry> Phase2Order(int receiverSeat, int seatCount = 4);

    // Waits go through Core::Delay with `token` (cancelled when the table goes away). A failed
    // animated deal is logged (a cancellation is not) and finished with the instant deal unless
    // `token` is cancelled.
    static Core::Task<void> DealPhase1(IZorvaDealTable& table, int dealerSeat, Game::Zorva::ZorvaPlayTimers timers,
                                       bool animated, Core::CancellationToken token);
    static Core::Task<void> DealPhase2(IZorvaDealTable& table, int receiverSeat, Game::Zorva::ZorvaPlayTimers timers,
                                       bool animated, Core::CancellationToken token);

private:
    static Core::Task<void> AnimatePhase1(IZorvaDealTable& table, int dealerSeat, ZorvaDealTimes times,
                                          Core::CancellationToken token);
    static Core::Task<void> AnimatePhase2(IZorvaDealTable& table, int receiverSeat, ZorvaDealTimes times,
                                          ZorvaDealPacer& pace);
    static Core::Task<void> DealEntries(IZorvaDealTable& table, const std::vector<ZorvaDealEntry>& entries,
                                        ZorvaDealTimes times, ZorvaDealPacer& pace, int finalHandCount);
    static void InstantPhase1(IZorvaDealTable& table);
    static void InstantPhase2(IZorvaDealTable& table);
};

}  // namespace Velmo::Frontend
