// The two deal phases against a recording table: the order of the cards, and the virtual time at
// which each phase ends with default, doubled and zero timers.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Cancellation.h"
#include "core/Log.h"
#include "core/Loop.h"
#include "table/game/ZorvaTableDealer.h"

using namespace Velmo::Frontend;
using Game::Zorva::ZorvaPlayTimers;

namespace {

// Records what a deal does to the table. Dealt cards are kept with the clock time and flight of
// their call, steps such as building a stack leave a name in calls, and handCounts and stackViews
// follow where the cards would be. Nothing resets between phases, so phase 2 builds on the hands
// phase 1 left unless a test clears a member itself.
struct RecordingTable : IZorvaDealTable {
    Core::Loop& loop;
    explicit RecordingTable(Core::Loop& l) : loop(l) {}

    std::vector<ZorvaDealEntry> dealt;
    std::vector<double> dealtAt;
    std::vector<int> finalCounts;
    std::vector<float> flights;
    std::vector<std::string> calls;
    int stackViews = 0;
    bool leftoversStillStacked = false;
    // Number of cards to accept before DealNextFromStack throws; a negative value never throws.
    int throwAfterDeals = -1;
    std::vector<int> handCounts = std::vector<int>(4, 0);
    double clearedAt = -1;
    float lastCollect = -1;

    void BuildPhase1Stack(const std::vector<ZorvaDealEntry>& queue, int leftovers) override {
        calls.push_back("stack1");
        // The extra one is the public card: 20 queued cards, 11 leftovers and it make the 32 of
        // the game.
        stackViews = static_cast<int>(queue.size()) + leftovers + 1;
        leftoversStillStacked = true;
    }
    bool BuildPhase2Stack(int count) override {
        calls.push_back("stack2");
        stackViews = count;
        return true;
    }
    void DealNextFromStack(const ZorvaDealEntry& entry, int finalHandCount, float flightSeconds) override {
        // The check comes before anything is recorded, so dealt stays at the limit and a later
        // call throws as well. With 7, the eighth card fails and seven are on record.
        if (throwAfterDeals >= 0 && static_cast<int>(dealt.size()) == throwAfterDeals) throw std::runtime_error("view lost");
        dealt.push_back(entry);
        dealtAt.push_back(loop.Clock().Time());
        finalCounts.push_back(finalHandCount);
        flights.push_back(flightSeconds);
        ++handCounts[static_cast<std::size_t>(entry.seat)];
        --stackViews;
    }
    void ReturnStackToPool() override {
        calls.push_back("returnStack");
        // A 32-card deck less 20 dealt cards and the public card leaves 11. The flag keeps a
        // second call from subtracting them again.
        if (leftoversStillStacked) stackViews -= 11;
        leftoversStillStacked = false;
    }
    Core::Task<void> ShowPublicCardAnimated(float seconds) override {
        calls.push_back("publicAnimated");
        // A wait of zero skips the co_await, so the task ends inside the call; the instant deals
        // rely on this.
        if (seconds > 0) co_await Core::Delay(seconds);
    }
    void ShowPublicCard() override { calls.push_back("public"); }
    Core::Task<void> HidePublicCard(int receiver, bool animated, float collect, float leadIn, float flyOut) override {
        calls.push_back("hidePublic " + std::to_string(receiver) + (animated ? " animated" : " instant"));
        lastCollect = collect;
        // Without animation the three times are ignored and the task ends at once, though collect
        // has still been recorded for the tests to read.
        const float total = animated ? collect + leadIn + flyOut : 0;
        if (total > 0) co_await Core::Delay(total);
    }
    // The public card becomes the receiver's sixth card without passing through DealNextFromStack,
    // so it is missing from dealt and counted only here.
    void AddReceivedPublicCard(int receiver) override { ++handCounts[static_cast<std::size_t>(receiver)]; }
    void LockExistingCardsToFinalFan(int, int, float) override { calls.push_back("lock"); }
    void ClearDealFanTargets() override {
        calls.push_back("clearFans");
        clearedAt = loop.Clock().Time();
    }
    // Grows a hand from one size to another in one step and leaves dealt alone, which lets a test
    // tell this path from card-by-card dealing.
    void AddCardsAtOnce(int seat, int from, int to) override { handCounts[static_cast<std::size_t>(seat)] += to - from; }
    void ReturnAllTableCardsToDeck() override {
        calls.push_back("returnAll");
        handCounts.assign(4, 0);
    }
    void RefreshDealerIndicators() override { calls.push_back("dealer"); }
    void PlayDealSound() override {}
    int FinalHandCount(int) const override { return 8; }
};

// The loop is declared first because the scope and the table hold references to it, and members
// are destroyed in reverse order.
struct DealerTest : ::testing::Test {
    Core::Loop loop;
    Core::LoopScope scope{loop};
    RecordingTable table{loop};
    Core::CancellationSource alive;

    // Runs the task on the manual clock in frames of 1/60 s until it is done; the time it took.
    double RunToEnd(Core::Task<void> task) {
        const double start = loop.Clock().Time();
        // At most 1800 frames, or 30 virtual seconds, so a task that hangs fails the expectation
        // below instead of blocking the run. Time moves in whole frames, so the result can
        // overshoot the real end by up to one frame, hence the tolerance of 1.5 frames in the
        // callers.
        for (int i = 0; i < 60 * 30 && !task.IsCompleted(); ++i) loop.AdvanceTime(1.0 / 60.0, 1.0 / 60.0);
        EXPECT_TRUE(task.IsCompleted());
        return loop.Clock().Time() - start;
    }
};

// Scales only the three delays the deal is timed by here; the other timers keep their defaults.
ZorvaPlayTimers Scaled(float factor) {
    ZorvaPlayTimers t;
    t.delayAfterDealingPhase1 *= factor;
    t.delayAfterDealingPhase2 *= factor;
    t.delayEndTrick *= factor;
    return t;
}

}  // namespace

TEST(ZorvaDealOrder, PhaseOneDealsFiveRoundsStartingAfterTheDealer) {
    const auto queue = ZorvaTableDealer::Phase1Queue(2);
    ASSERT_EQ(queue.size(), 20u);
    const std::vector<int> firstRound = {queue[0].seat, queue[1].seat, queue[2].seat, queue[3].seat};
    EXPECT_EQ(firstRound, (std::vector<int>{3, 0, 1, 2}));
    // Four seats make a round, so the index is the round number: entry 13 gives 13 / 4 = 3, a
    // seat's fourth card.
    for (std::size_t i = 0; i < queue.size(); ++i) EXPECT_EQ(queue[i].handIndex, static_cast<int>(i / 4)) << i;
    EXPECT_EQ(queue[19].seat, 2);  // the dealer's fifth card last
}

TEST(ZorvaDealOrder, PhaseTwoGivesTheReceiverItsCardsBetweenTheRounds) {
    const auto order = ZorvaTableDealer::Phase2Order(1);
    const std::vector<ZorvaDealEntry> expected = {
        {2, 5}, {3, 5}, {0, 5}, {1, 6},  // round 0, then the receiver's 7th card (its 6th is the public card)
        {2, 6}, {3, 6}, {0, 6}, {1, 7},  // round 1
        {2, 7}, {3, 7}, {0, 7},          // round 2: the receiver is full
    };
    EXPECT_EQ(order, expected);
    // Five cards each from phase 1. The receiver then gets 1 + 2 and the others 3 each, so the 11
    // entries bring every hand to 8.
    std::vector<int> perSeat(4, 5);
    perSeat[1] = 6;  // the public card
    for (const auto& e : order) ++perSeat[static_cast<std::size_t>(e.seat)];
    EXPECT_EQ(perSeat, (std::vector<int>(4, 8)));
}

// Default timers end phase 1 at 2.2 s and phase 2 at 2.665 s; doubled timers double both; the deal
// follows the engine's wait after each phase (within one frame).
struct TimingCase {
    float factor;
    double phase1, phase2;
};
class DealTiming : public DealerTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(DealTiming, AnimatedPhasesLastAsLongAsTheEngineWaits) {
    const TimingCase c = GetParam();
    const ZorvaPlayTimers timers = Scaled(c.factor);
    const double first = RunToEnd(ZorvaTableDealer::DealPhase1(table, 0, timers, true, alive.Token()));
    EXPECT_NEAR(first, c.phase1, 1.5 / 60.0);
    // clearedAt is a clock reading and first a duration; they can be compared because this phase
    // starts with the clock at zero.
    EXPECT_NEAR(table.clearedAt, first, 1.5 / 60.0);
    EXPECT_EQ(table.dealt.size(), 20u);
    EXPECT_EQ(table.stackViews, 1);  // the public card left for the pile; leftovers went back
    EXPECT_EQ(table.handCounts, (std::vector<int>(4, 5)));
    // The cards leave the stack one stagger apart.
    EXPECT_NEAR(table.dealtAt[19] - table.dealtAt[0], 19 * 0.065 * c.factor, 1.5 / 60.0);

    // Only the list of dealt cards is emptied, so the count below covers phase 2 alone while the
    // hands go on from five cards to eight.
    table.dealt.clear();
    const double second = RunToEnd(ZorvaTableDealer::DealPhase2(table, 3, timers, true, alive.Token()));
    EXPECT_NEAR(second, c.phase2, 1.5 / 60.0);
    EXPECT_EQ(table.dealt.size(), 11u);
    EXPECT_EQ(table.handCounts, (std::vector<int>(4, 8)));
    // The collection wait scales with the timers: 0.45 s by default, 0.9 s doubled and 0.225 s
    // halved.
    EXPECT_FLOAT_EQ(table.lastCollect, 0.45f * c.factor);
}

INSTANTIATE_TEST_SUITE_P(Timers, DealTiming,
                         ::testing::Values(TimingCase{1, 2.2, 2.665}, TimingCase{2, 4.4, 5.33}, TimingCase{0.5f, 1.1, 1.3325}));

TEST_F(DealerTest, ZeroTimersDealInstantlyWithinTheEvent) {
    const ZorvaPlayTimers zero = ZorvaPlayTimers::ZeroTimers();
    auto one = ZorvaTableDealer::DealPhase1(table, 1, zero, true, alive.Token());
    // The loop is never advanced in this test, so the phase must finish without suspending once.
    EXPECT_TRUE(one.IsCompleted());
    // Zero timers still send the cards one by one through the stack, with a flight of zero, unlike
    // a deal with animations off.
    EXPECT_EQ(table.dealt.size(), 20u);
    EXPECT_FLOAT_EQ(table.flights.front(), 0.f);
    auto two = ZorvaTableDealer::DealPhase2(table, 1, zero, true, alive.Token());
    EXPECT_TRUE(two.IsCompleted());
    EXPECT_EQ(table.handCounts, (std::vector<int>(4, 8)));
}

TEST_F(DealerTest, AnimationsOffDealBothPhasesAtOnce) {
    auto one = ZorvaTableDealer::DealPhase1(table, 0, ZorvaPlayTimers(), false, alive.Token());
    EXPECT_TRUE(one.IsCompleted());
    // The hands were filled through AddCardsAtOnce, so no single card was dealt although the
    // timers have their normal length.
    EXPECT_TRUE(table.dealt.empty());
    EXPECT_EQ(table.handCounts, (std::vector<int>(4, 5)));
    auto two = ZorvaTableDealer::DealPhase2(table, 2, ZorvaPlayTimers(), false, alive.Token());
    EXPECT_TRUE(two.IsCompleted());
    EXPECT_EQ(table.lastCollect, 0.f);  // the public card does not wait to be collected
    // Handing over the public card and adding cards at once leave no name in calls, so exactly one
    // named step may follow the hiding.
    EXPECT_EQ(table.calls[table.calls.size() - 2], "hidePublic 2 instant");
    EXPECT_EQ(table.handCounts, (std::vector<int>(4, 8)));
}

TEST_F(DealerTest, TheCollectionWaitNeverExceedsTheTrickDelay) {
    ZorvaPlayTimers timers;
    // Shorter than the usual 0.45 s collection wait, so the smaller value has to win.
    timers.delayEndTrick = 0.2f;
    (void)RunToEnd(ZorvaTableDealer::DealPhase2(table, 0, timers, true, alive.Token()));
    EXPECT_FLOAT_EQ(table.lastCollect, 0.2f);
}

TEST_F(DealerTest, AFailedAnimatedDealIsLoggedAndFinishedInstantly) {
    Core::LogCapture log;
    // Dealer 0 starts at seat 1, so seven cards give seats 1 to 3 two each and seat 0 one. Were
    // these not returned before the instant deal, the hands would end at 6 and 7 cards instead of
    // 5.
    table.throwAfterDeals = 7;
    (void)RunToEnd(ZorvaTableDealer::DealPhase1(table, 0, ZorvaPlayTimers(), true, alive.Token()));
    EXPECT_TRUE(log.Contains("view lost"));
    // Only ReturnStackToPool clears this flag, so the failed deal did put its stack away.
    EXPECT_FALSE(table.leftoversStillStacked);
    EXPECT_EQ(table.handCounts, (std::vector<int>(4, 5)));  // everything returned, then dealt at once
    EXPECT_EQ(table.calls.back(), "dealer");               // dealer marks refreshed however it ended
}

TEST_F(DealerTest, ADealWhoseTableWentAwayStopsWithoutTouchingIt) {
    auto task = ZorvaTableDealer::DealPhase1(table, 0, ZorvaPlayTimers(), true, alive.Token());
    // Half a second falls inside the deal, whose cards take 19 × 0.065 = 1.235 s to leave the
    // stack.
    loop.AdvanceTime(0.5, 1.0 / 60.0);
    const std::size_t dealtBefore = table.dealt.size();
    const std::size_t callsBefore = table.calls.size();
    alive.Cancel();
    // Longer than the whole 2.2 s phase, so any step still pending would show up in the counts.
    loop.AdvanceTime(3, 1.0 / 60.0);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(table.dealt.size(), dealtBefore);
    // Not even the dealer marks are refreshed after a cancel, in contrast to a deal that failed.
    EXPECT_EQ(table.calls.size(), callsBefore);
}
