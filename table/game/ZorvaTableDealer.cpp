/*
 * Runs the two deal phases as coroutines against an abstract table, either at once or card by
 * card. A phase scales its durations to the engine's timers, works out which seat gets which hand
 * index, and lets one pacer time the waits between the table calls. An animated deal that fails
 * falls back to the instant one. The token is checked before that fallback, so a table that is
 * going away is not dealt to.
 */
#include "table/game/ZorvaTableDealer.h"

#include <algorithm>
#include <exception>

#include "core/Cancellation.h"
#include "core/Log.h"
#include "core/Loop.h"

namespace Velmo::Frontend {

using Timing = Game::Zorva::ZorvaDealAnimationTiming;

namespace {
const Core::Logger kZorvaTableDealerLog("[ZorvaTableDealer] ");


}  // namespace

// The waits of one phase, measured from its start: frame-sized rounding of each wait would add up
// over 20 cards and the deal would lag behind the engine's wait. A wait of no length is no wait,
// so with zero timers the deal ends within the event that started it.
class ZorvaDealPacer {
public:
    // The clock starts here, so a pacer belongs at the very start of the phase it measures.
    explicit ZorvaDealPacer(Core::CancellationToken token) : token_(std::move(token)), start_(Now()) {}
    // Sleeps until the planned end of this wait, not for its length. With two waits of 0.1 s, if
    // the first wakes at 0.115 s, the second sleeps 0.085 s and ends at 0.2 s again.
    Core::Task<void> Wait(float seconds) {
        planned_ += seconds;
        const double left = start_ + planned_ - Now();
        // A wait that is empty or already overdue does not suspend, but it still throws on
        // cancellation, so a late deal stops as promptly as one on time.
        if (seconds > 0 && left > 0) co_await Core::Delay(left, token_);
        else token_.ThrowIfCancellationRequested();
    }
    // Time already spent elsewhere (an awaited animation) counts as planned.
    void Spent(float seconds) { planned_ += seconds; }

private:
    static double Now() { return Core::Loop::Current().Clock().Time(); }
    Core::CancellationToken token_;
    double start_;
    double planned_ = 0;
};

// All durations share one scale, so their proportions hold: if the engine waits twice the
// reference length, each one doubles. The phase 2 fields stay 0.
ZorvaDealTimes ZorvaDealTimes::Phase1(const Game::Zorva::ZorvaPlayTimers& timers) {
    const float scale = Timing::ScaleToTarget(timers.delayAfterDealingPhase1, Timing::Phase1DealSeconds());
    ZorvaDealTimes t;
    t.stagger = Timing::CardStaggerSeconds * scale;
    t.flight = Timing::CardFlySeconds * scale;
    t.reveal = Timing::StackRevealSeconds * scale;
    t.publicFlight = Timing::PublicCardToPileSeconds * scale;
    return t;
}

ZorvaDealTimes ZorvaDealTimes::Phase2(const Game::Zorva::ZorvaPlayTimers& timers, bool animated) {
    const float scale = Timing::ScaleToTarget(timers.delayAfterDealingPhase2, Timing::Phase2DealSeconds());
    ZorvaDealTimes t;
    t.stagger = Timing::CardStaggerSeconds * scale;
    t.flight = Timing::CardFlySeconds * scale;
    t.reveal = Timing::StackRevealSeconds * scale;
    t.collect = Timing::PublicCardCollectSeconds * scale;
    // The collection may not outlast the end-of-trick delay, and a negative delay counts as none:
    // a scaled 0.4 s with a delay of 0.25 s gives 0.25 s.
    if (t.collect > timers.delayEndTrick) t.collect = std::max(0.f, timers.delayEndTrick);
    if (!animated) t.collect = 0;
    t.leadIn = Timing::PublicCardFlyOutLeadInSeconds * scale;
    t.flyOut = Timing::PublicCardFlyOutSeconds * scale;
    return t;
}

// The round doubles as the hand index. Since k runs from 1 to seatCount, the dealer comes last:
// dealer 3 of 4 gives seats 0, 1, 2, 3 at index 0, then the same seats at index 1. The dealer seat
// must not be negative, or the remainder could be too.
std::vector<ZorvaDealEntry> ZorvaTableDealer::Phase1Queue(int dealerSeat, int seatCount) {
    std::vector<ZorvaDealEntry> queue;
    if (seatCount <= 0) return queue;
    queue.reserve(static_cast<std::size_t>(Phase1CardsPerPlayer * seatCount));
    for (int round = 0; round < Phase1CardsPerPlayer; ++round)
        for (int k = 1; k <= seatCount; ++k) queue.push_back({(dealerSeat + k) % seatCount, round});
    return queue;
}

// For receiver 1 of 4: seats 2, 3, 0 at index 5, seat 1 at 6, seats 2, 3, 0 at 6, seat 1 at 7, and
// seats 2, 3, 0 at 7, which makes 11 cards. The receiver's index 5 is absent because the public
// card fills it.
std::vector<ZorvaDealEntry> ZorvaTableDealer::Phase2Order(int receiverSeat, int seatCount) {
    std::vector<ZorvaDealEntry> order;
    if (seatCount <= 0) return order;
    for (int round = 0; round < 3; ++round) {
        for (int k = 1; k < seatCount; ++k) order.push_back({(receiverSeat + k) % seatCount, 5 + round});
        if (round < 2) order.push_back({receiverSeat, 6 + round});
    }
    return order;
}

// Cards leave the stack one stagger apart, each flying for the flight time to its final slot in a
// hand of `finalHandCount` cards (0: the seat's full hand).
Core::Task<void> ZorvaTableDealer::DealEntries(IZorvaDealTable& table, const std::vector<ZorvaDealEntry>& entries,
                                               ZorvaDealTimes times, ZorvaDealPacer& pace, int finalHandCount) {
    // Returns one stagger after the last card has left, when that card may still be in the air;
    // the callers wait out the flight themselves.
    for (const ZorvaDealEntry& entry : entries) {
        table.DealNextFromStack(entry, finalHandCount > 0 ? finalHandCount : table.FinalHandCount(entry.seat), times.flight);
        table.PlayDealSound();
        co_await pace.Wait(times.stagger);
    }
}

void ZorvaTableDealer::InstantPhase1(IZorvaDealTable& table) {
    table.ShowPublicCard();
    for (int seat = 0; seat < table.SeatCount(); ++seat) table.AddCardsAtOnce(seat, 0, Phase1CardsPerPlayer);
}

// Leftovers of phase 1 may still be stacked, so the stack goes first. The range starts at index 5
// for the receiver as well, which covers the public card.
void ZorvaTableDealer::InstantPhase2(IZorvaDealTable& table) {
    table.ReturnStackToPool();
    for (int seat = 0; seat < table.SeatCount(); ++seat)
        table.AddCardsAtOnce(seat, Phase1CardsPerPlayer, table.FinalHandCount(seat));
}

Core::Task<void> ZorvaTableDealer::DealPhase1(IZorvaDealTable& table, int dealerSeat, Game::Zorva::ZorvaPlayTimers timers,
                                              bool animated, Core::CancellationToken token) {
    if (!animated) {
        InstantPhase1(table);
    } else {
        table.RefreshDealerIndicators();
        bool failed = false;
        try {
            co_await AnimatePhase1(table, dealerSeat, ZorvaDealTimes::Phase1(timers), token);
        } catch (const Core::OperationCanceledException&) {
            // A cancellation can also come from something other than `token`; it then counts as a
            // failure and the deal is still finished.
            failed = true;
        } catch (const std::exception& e) {
            kZorvaTableDealerLog.Exception(e);
            failed = true;
        }
        if (token.IsCancellationRequested()) co_return;
        if (failed) {
            // The animation may have stopped at any card, so the stack and the table are cleared
            // before the instant deal adds whole hands from index 0.
            table.ReturnStackToPool();
            table.ReturnAllTableCardsToDeck();
            InstantPhase1(table);
        }
    }
    if (token.IsCancellationRequested()) co_return;
    table.RefreshDealerIndicators();
}

Core::Task<void> ZorvaTableDealer::AnimatePhase1(IZorvaDealTable& table, int dealerSeat, ZorvaDealTimes times,
                                                 Core::CancellationToken token) {
    const std::vector<ZorvaDealEntry> queue = Phase1Queue(dealerSeat, table.SeatCount());
    ZorvaDealPacer pace(token);
    table.BuildPhase1Stack(queue, Phase2LeftoverCardCount);
    co_await pace.Wait(times.reveal);
    co_await DealEntries(table, queue, times, pace, Phase1CardsPerPlayer);
    table.ReturnStackToPool();
    co_await table.ShowPublicCardAnimated(times.publicFlight);
    // Without this the final wait would be cut short: after a 0.3 s public flight, a 0.2 s wait
    // would already look overdue and be skipped.
    pace.Spent(times.publicFlight);
    co_await pace.Wait(times.flight);
    table.ClearDealFanTargets();
}

Core::Task<void> ZorvaTableDealer::DealPhase2(IZorvaDealTable& table, int receiverSeat, Game::Zorva::ZorvaPlayTimers timers,
                                              bool animated, Core::CancellationToken token) {
    const ZorvaDealTimes times = ZorvaDealTimes::Phase2(timers, animated);
    // An instant deal starts out as failed, so it shares the InstantPhase2 call below with the
    // fallback.
    bool failed = !animated;
    try {
        ZorvaDealPacer pace(token);
        co_await table.HidePublicCard(receiverSeat, animated, times.collect, times.leadIn, times.flyOut);
        // HidePublicCard may return normally although the token was cancelled meanwhile, so the
        // token is asked before the deal goes on.
        if (token.IsCancellationRequested()) co_return;
        pace.Spent(times.collect + times.leadIn + times.flyOut);
        if (animated) co_await AnimatePhase2(table, receiverSeat, times, pace);
    } catch (const Core::OperationCanceledException&) {
        failed = true;
    } catch (const std::exception& e) {
        kZorvaTableDealerLog.Exception(e);
        failed = true;
    }
    if (token.IsCancellationRequested()) co_return;
    if (failed) {
        if (animated) table.ReturnStackToPool();
        InstantPhase2(table);
    }
}

Core::Task<void> ZorvaTableDealer::AnimatePhase2(IZorvaDealTable& table, int receiverSeat, ZorvaDealTimes times,
                                                 ZorvaDealPacer& pace) {
    table.RefreshDealerIndicators();
    // Phase2Order leaves out this card, so it has to enter the hand here.
    table.AddReceivedPublicCard(receiverSeat);
    for (int seat = 0; seat < table.SeatCount(); ++seat)
        table.LockExistingCardsToFinalFan(seat, table.FinalHandCount(seat), times.flight);
    const std::vector<ZorvaDealEntry> order = Phase2Order(receiverSeat, table.SeatCount());
    // Leftovers that are already visible need no reveal, and the deal then starts at once.
    if (table.BuildPhase2Stack(static_cast<int>(order.size()))) co_await pace.Wait(times.reveal);
    co_await DealEntries(table, order, times, pace, 0);
    // The last card needs its full flight before the fan targets it flies to are cleared.
    co_await pace.Wait(times.flight);
    table.ClearDealFanTargets();
}

}  // namespace Velmo::Frontend
