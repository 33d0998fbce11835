// The end of a hand: its last trick is seen whole before the summary or the capot splash covers it.
#include <set>

#include "TableLifeSupport.h"

using namespace TableLife;

// ---- the last trick is seen

// With animations on the hand's last trick is still highlighted and flying home when the hand is
// won: neither the summary nor the capot splash covers it before it is home.
TEST_F(SinglePlayerTable, TheHandSummaryWaitsForTheLastTricksCollection) {
    ZorvaGameScene& scene = NewTable(BriskOptions(), 7, true);
    ZorvaGameCore& game = *scene.game();
    int endedWhileCollecting = 0, coveredWhileCollecting = 0;
    std::set<int> summaries;
    Core::SubscriptionBag watch;
    watch += game.OnTeamDidWinHand.Subscribe([&](int) {
        if (scene.table()->IsCollectingTrick()) ++endedWhileCollecting;
    });
    ASSERT_TRUE(RunUntil(
        [&] {
            const bool collecting = scene.table()->IsCollectingTrick();
            auto shown = ShowingPopups<ZorvaRoundOverPopup>(scene);
            const bool splash = scene.kabbootSplash.Get() && scene.kabbootSplash.Get()->activeSelf();
            if (collecting && (!shown.empty() || splash)) ++coveredWhileCollecting;
            for (auto* s : shown)
                if (s->summary()) summaries.insert(s->summary()->roundIndex);
            return game.roundSummaries().size() >= 3 && !summaries.empty() &&
                   summaries.count(game.roundSummaries()[2].roundIndex);
        },
        600));
    EXPECT_GT(endedWhileCollecting, 0) << "the last trick was still on its way at the hand's end";
    EXPECT_EQ(coveredWhileCollecting, 0);
    EXPECT_EQ(summaries.size(), 3u) << "each hand's summary after its last trick";
}

// A next hand that starts while the last trick is still flying home (a pause after the hand shorter
// than the collection) takes the table at once: the ended hand's summary does not come up over the
// new deal and its bidding, where it would hide the bid buttons for the whole turn.
TEST_F(SinglePlayerTable, ASummaryDueAfterTheNextHandBeganIsNotShownOverIt) {
    ZorvaOptions options = BriskOptions();
    options.playTimers->postRoundDelay = 0.05f;
    ZorvaGameScene& scene = NewTable(options, 7, true);
    ZorvaGameCore& game = *scene.game();
    bool nextHandBegan = false;
    int coveredBidding = 0;
    Core::SubscriptionBag watch;
    watch += game.OnTeamDidWinHand.Subscribe([&](int) { nextHandBegan = false; });
    watch += game.OnBidPhase1Started.Subscribe([&] { nextHandBegan = true; });
    ASSERT_TRUE(RunUntil(
        [&] {
            if (nextHandBegan && !ShowingPopups<ZorvaRoundOverPopup>(scene).empty()) ++coveredBidding;
            return game.roundSummaries().size() >= 3;
        },
        600));
    EXPECT_EQ(coveredBidding, 0) << "frames of a new hand under the last one's summary";
}
