// A continued game draws its computer characters anew; within the continued table each seat keeps
// one name: the score sheet's rows (also those of hands played before the continue) and the hand
// summaries they open name and picture the bidder as the seat's name plate and avatar do, in both
// languages, with the shipped characters and without the back end's item list.
#include "TableLayoutSupport.h"

#include "engine/ScrollRect.h"
#include "rules/zorva/ZorvaGameHistory.h"
#include "table/popups/ZorvaScorePopup.h"

using namespace TableTest;

namespace {

class ContinuedSeatNames : public ::testing::TestWithParam<bool> {};

TEST_P(ContinuedSeatNames, EachSeatHasOneNameOnTheContinuedTable) {
    SizedTable t({1920, 1080, GetParam()});
    ASSERT_TRUE(t.LoadArt());
    {
        ZorvaGameScene& first = t.host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
        first.SetEnableAnimations(false);
        first.InitializeSinglePlayerGame(BriskOptions(), 7);
        auto local = std::make_unique<LocalAnswers>(*first.game());
        // Hands with computer bidders, so that rows name computer seats.
        ASSERT_TRUE(t.RunUntil(
            [&] {
                int computerBids = 0;
                for (const ZorvaRoundSummary& s : first.game()->roundSummaries())
                    computerBids += s.callerSeatingIndex > 0 ? 1 : 0;
                return computerBids >= 2 || first.game()->state() == ZorvaGameState::GameOver;
            },
            600));
        ASSERT_NE(first.game()->state(), ZorvaGameState::GameOver);
        local.reset();
        first.LeaveGameImmediately();
        t.screen.Frames(2);
    }
    auto history = ZorvaGameHistory::ReadLastSavedGame(ZorvaSinglePlayerEngine::SaveFolder());
    ASSERT_TRUE(history);
    ZorvaGameScene& scene = t.host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
    scene.SetEnableAnimations(false);
    scene.InitializeContinueGame(history);
    t.screen.Frames(3);
    ZorvaGameCore& game = *scene.game();
    // Held, so no turn opens meanwhile (a turn view closes the score sheet).
    game.PauseGame();
    const auto summaries = game.roundSummaries();
    ASSERT_FALSE(summaries.empty());

    ASSERT_TRUE(t.screen.Tap(scene.scoresButton->node()));
    t.screen.Seconds(0.6);
    ZorvaScorePopup* sheet = nullptr;
    for (Popup* p : scene.ActivePopups())
        if (auto* s = p->node().GetComponent<ZorvaScorePopup>()) sheet = s;
    ASSERT_NE(sheet, nullptr);
    std::vector<ZorvaScoreCell*> rows;
    for (Engine::Node* n : sheet->node().GetComponentInChildren<Engine::ScrollRect>()->content.Get()->children())
        if (auto* cell = n->GetComponent<ZorvaScoreCell>(); cell && n->activeSelf()) rows.push_back(cell);
    ASSERT_EQ(rows.size(), summaries.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int bidder = summaries[i].callerSeatingIndex;
        SCOPED_TRACE("hand " + std::to_string(i) + " bid by seat " + std::to_string(bidder));
        ZorvaUIPlayer& seat = *scene.table()->Seat(bidder);
        EXPECT_EQ(rows[i]->biddingPlayerName->text(), seat.namePanel->nameLabel->text());
        EXPECT_EQ(rows[i]->biddingPlayerAvatar->faceImage->sprite(), seat.avatar->faceImage->sprite());
    }
    // The summary a row opens shows the same face.
    rows.back()->OnClick();
    t.screen.Seconds(0.6);
    ZorvaRoundOverPopup* summary = nullptr;
    for (Popup* p : scene.ActivePopups())
        if (auto* s = p->node().GetComponent<ZorvaRoundOverPopup>()) summary = s;
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->callerAvatar->faceImage->sprite(),
              scene.table()->Seat(summaries.back().callerSeatingIndex)->avatar->faceImage->sprite());
}

INSTANTIATE_TEST_SUITE_P(Languages, ContinuedSeatNames, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Arabic" : "English"; });

}  // namespace
