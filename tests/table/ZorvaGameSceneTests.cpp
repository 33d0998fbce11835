// The table's life cycle around a real engine and the shipped computer player: whole games to the
// game-over popup, the hand summaries, leaving with and without asking, and what is saved when.
#include "TableGameFixture.h"

#include <fstream>
#include <set>

#include "core/Log.h"
#include "rules/zorva/ZorvaGameHistory.h"

using namespace TableTest;

namespace {

// The base of the life cycle tests. The answers object stands in for the local player and is bound
// to one game, so a test that moves on to another game has to make a new one, as the continue test
// does.
struct TableLifeCycle : TableFixture {
    std::unique_ptr<LocalAnswers> answers;
    // Animations are set before the game starts. The answers come last, because they need the game
    // that InitializeSinglePlayerGame has set up.
    ZorvaGameScene& NewTable(const ZorvaOptions& options, int seed, bool animations = true) {
        ZorvaGameScene& scene = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
        scene.SetEnableAnimations(animations);
        scene.InitializeSinglePlayerGame(options, seed);
        answers = std::make_unique<LocalAnswers>(*scene.game());
        return scene;
    }
};

struct GameCase {
    int seed;
    bool animations;
};
class WholeGame : public TableLifeCycle, public ::testing::WithParamInterface<GameCase> {};

}  // namespace

TEST_P(WholeGame, ReachesTheGameOverPopupWithASummaryAfterEveryHand) {
    const GameCase c = GetParam();
    ZorvaGameScene& scene = NewTable(BriskOptions(), c.seed, c.animations);
    // The scene is held by plain reference, which cannot tell whether the table is still there.
    // The handle can, and it is checked after the long run before the scene is used again.
    Engine::NodeHandle table = scene.node().Handle();
    // Each hand's summary comes once its last trick is home (after the capot splash of a capot), and
    // it is the summary of that very hand.
    std::set<int> summariesShown;
    // The condition is polled again and again, so one summary is seen many times, and the set
    // reduces it to one entry per hand. A popup that has no summary yet is passed over. The run
    // ends at the game-over popup or fails at the limit, naming the seed.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (ZorvaRoundOverPopup* shown : Popups<ZorvaRoundOverPopup>())
                if (shown->summary()) summariesShown.insert(shown->summary()->roundIndex);
            return scene.gameOverPopupShown();
        },
        3600))
        << "seed " << c.seed;
    ASSERT_TRUE(table);
    EXPECT_TRUE(scene.game()->IsGameOver());
    // Comparing the two sets catches both kinds of mistake: a hand whose summary did not come up,
    // and a summary for a hand the game does not know.
    std::set<int> hands;
    for (const ZorvaRoundSummary& s : scene.game()->roundSummaries()) hands.insert(s.roundIndex);
    EXPECT_EQ(summariesShown, hands);
    auto overs = Popups<ZorvaGameOverPopup>(&scene);
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_TRUE(Popups<ZorvaRoundOverPopup>(&scene).empty()) << "the last summary makes way for the game-over popup";
    // The reveal ends with the score sheet and usable buttons; one row per hand.
    screen.Seconds(4.5);
    ZorvaGameOverPopup& over = *overs.front();
    EXPECT_TRUE(over.isShowingScores);
    EXPECT_FLOAT_EQ(over.buttonsCanvas->alpha, 1.f);
    EXPECT_TRUE(over.buttonsCanvas->interactable);
    EXPECT_EQ(over.scorePopup->scoreCellPool.ActiveObjects().size(), scene.game()->roundSummaries().size());
    EXPECT_EQ(screen.log.Count(Core::LogLevel::Exception), 0u);
    EXPECT_EQ(screen.log.Count(Core::LogLevel::Error), 0u);
    // Closing the table after the end saves nothing: an ended game is not offered for continuing.
    scene.node().Destroy();
    screen.Frames(2);
    EXPECT_FALSE(ZorvaSinglePlayer::HasSavedGame());
}

// Each seed is a game of its own. Seeds 1 and 7 run with animations, 2 and 31 without, so the end
// of the game is reached both ways.
INSTANTIATE_TEST_SUITE_P(Seeds, WholeGame,
                         ::testing::Values(GameCase{1, true}, GameCase{2, false}, GameCase{7, true}, GameCase{31, false}));

TEST_F(TableLifeCycle, TheGameOverPopupWaitsForTheLastSummaryButNotPastItsDeadline) {
    ZorvaOptions options = BriskOptions();
    // Short delays with known values make the popup's time predictable, so the limits at the end
    // of the test can be written as plain sums.
    options.playTimers->postRoundDelay = 1.0f;
    options.playTimers->postGameOverDelay = 0.f;
    options.playTimers->capotDisplayTimer = 1.0f;  // the deadline comes after the last collection and hold
    ZorvaGameScene& scene = NewTable(options, 5);
    // Minus one means "not seen yet". The ASSERT_GE checks after the run rely on it, since a time
    // read from the clock is not negative.
    double endedAt = -1, lastSummaryAt = -1, popupAt = -1;
    Core::SubscriptionBag watch;
    watch += scene.game()->OnGameEnded.Subscribe([&](int) {
        endedAt = world.clock().UnscaledTime();
        if (scene.roundOverShownRealtime()) lastSummaryAt = *scene.roundOverShownRealtime();
    });
    // The popup's time is taken once, on the first poll that sees it. The summary's time is
    // followed only until then, so what remains is the time of the last summary before the popup.
    ASSERT_TRUE(RunUntil([&] {
        if (scene.gameOverPopupShown() && popupAt < 0) popupAt = world.clock().UnscaledTime();
        if (!scene.gameOverPopupShown() && scene.roundOverShownRealtime()) lastSummaryAt = *scene.roundOverShownRealtime();
        return popupAt >= 0;
    }, 3600));
    ASSERT_GE(endedAt, 0);
    ASSERT_GE(lastSummaryAt, 0);
    // One frame of 0.05 seconds is allowed for, since times are seen only from poll to poll. If
    // the last summary came at 40.0, the popup may appear from 39.95 + 1.0 = 40.95 on. If the game
    // ended at 39.0, it must be there by 39.0 + 3.0 + 0.05 = 42.05.
    const double frame = 1.0 / 20;
    EXPECT_GE(popupAt + frame, lastSummaryAt + 1.0) << "the last summary stays up for the post-round delay";
    EXPECT_LE(popupAt, endedAt + 1.0 + 1.0 + 1.0 + frame);
}

TEST_F(TableLifeCycle, LeavingADealtGameAsksFirstAndConfirmingSavesIt) {
    ZorvaGameScene& scene = NewTable(BriskOptions(), 3);
    screen.Seconds(1);
    // The question is asked only for a game that is under way. This makes sure the second before
    // it was long enough for the deal, so a missing dialog cannot be blamed on a fresh game.
    ASSERT_FALSE(scene.game()->isGameFresh());
    ASSERT_TRUE(screen.Tap(scene.exitButton->node()));
    screen.Seconds(0.5);
    auto dialogs = Popups<DialogPopup>(&scene);
    ASSERT_EQ(dialogs.size(), 1u) << "a dealt game asks before leaving";
    // Ended tricks are saved as play goes; the leave itself is what writes the match history.
    EXPECT_FALSE(std::filesystem::exists(ZorvaGameHistory::GetMatchHistoryPath(saveFolder())));
    ASSERT_TRUE(screen.Tap(dialogs.front()->confirmButton->node()));
    screen.Seconds(1);
    EXPECT_TRUE(ZorvaSinglePlayer::HasSavedGame());
    EXPECT_TRUE(std::filesystem::exists(ZorvaGameHistory::GetMatchHistoryPath(saveFolder())));
    EXPECT_FALSE(std::filesystem::is_empty(ZorvaGameHistory::GetMatchHistoryPath(saveFolder())));
    EXPECT_NE(dynamic_cast<MenuStandIn*>(current()), nullptr) << "the main menu follows";
}

TEST_F(TableLifeCycle, CancellingTheLeaveKeepsPlaying) {
    ZorvaGameScene& scene = NewTable(BriskOptions(), 3);
    screen.Seconds(1);
    // The leave is asked for directly here. The test before this one covers the tap on the exit
    // button.
    scene.OnLeaveGame();
    screen.Seconds(0.5);
    auto dialogs = Popups<DialogPopup>(&scene);
    ASSERT_EQ(dialogs.size(), 1u);
    ASSERT_TRUE(screen.Tap(dialogs.front()->cancelButton->node()));
    // The count is taken after the cancel, so only answers given from now on can raise it. A
    // higher count five seconds later shows that the local player is being asked again and the
    // game is not merely still on screen.
    const int before = answers->answers;
    screen.Seconds(5);
    EXPECT_EQ(current(), &scene);
    EXPECT_FALSE(scene.game()->IsDisposed());
    EXPECT_GT(answers->answers, before);
    EXPECT_FALSE(std::filesystem::exists(ZorvaGameHistory::GetMatchHistoryPath(saveFolder()))) << "nothing was left";
}

TEST_F(TableLifeCycle, ClosingTheTableWithAnUnfinishedGameSavesIt) {
    ZorvaGameScene& scene = NewTable(BriskOptions(), 4);
    screen.Seconds(2);
    // The answers belong to the game of the table that is about to be destroyed, so they are let
    // go first.
    answers.reset();
    scene.node().Destroy();
    screen.Frames(2);
    EXPECT_TRUE(ZorvaSinglePlayer::HasSavedGame());
    // The saved game continues where it stopped.
    ZorvaGameScene* continued = ZorvaSinglePlayer::ContinueGame();
    ASSERT_NE(continued, nullptr);
    ASSERT_NE(continued->game(), nullptr);
    // The restored game must have finished its replay and be past the Ready state, so it can go on
    // from the saved point and does not start over.
    EXPECT_FALSE(continued->game()->isReverting());
    EXPECT_NE(continued->game()->state(), ZorvaGameState::Ready);
    // The table shows the restored hands at once.
    for (ZorvaPlayer* p : continued->game()->Players().AllPlayers())
        EXPECT_EQ(continued->table()->Seat(p->seatingIndex)->cardLayout->CardCount(), p->GetActualCardCount()) << p->seatingIndex;
    // The continued game is a different object and needs answers of its own, or the local seat
    // would have nobody to play it. Once it is played to the end, the saved game must be gone.
    answers = std::make_unique<LocalAnswers>(*continued->game());
    ASSERT_TRUE(RunUntil([&] { return continued->gameOverPopupShown(); }, 3600));
    EXPECT_FALSE(ZorvaSinglePlayer::HasSavedGame());
}

TEST_F(TableLifeCycle, AFailedSaveIsLoggedAndTheLeaveStillCompletes) {
    ZorvaGameScene& scene = NewTable(BriskOptions(), 6);
    screen.Seconds(1);
    // The data folder becomes a file: nothing can be written into it.
    std::filesystem::remove_all(saveFolder());
    { std::ofstream(saveFolder()) << "not a folder"; }
    // This way out skips the question. The save cannot succeed, so the test looks for two things:
    // the logged message, and the menu that still follows.
    scene.LeaveGameImmediately();
    screen.Seconds(1);
    EXPECT_TRUE(screen.log.Contains("Could not write the saved game"));
    EXPECT_NE(dynamic_cast<MenuStandIn*>(current()), nullptr);
}

TEST_F(TableLifeCycle, AFailingSaveDuringPlayIsToldOnceAndPlayGoesOn) {
    // A folder where the saved game's temporary file goes: every save after a trick fails.
    std::filesystem::create_directories(ZorvaGameHistory::GetLastSavedGamePath(saveFolder()).string() + ".tmp");
    ZorvaGameScene& scene = NewTable(BriskOptions(), 5, false);
    int tricks = 0;
    auto counted = scene.game()->OnTrickDidEnd.Subscribe([&](ZorvaPlayer&) { ++tricks; });
    // Three ended tricks mean several failed saves, enough to tell one message for the whole game
    // from one message per trick.
    ASSERT_TRUE(RunUntil([&] { return tricks >= 3; }, 600));
    screen.Seconds(0.5);
    auto dialogs = Popups<DialogPopup>(&scene);
    ASSERT_EQ(dialogs.size(), 1u) << "told once, not at every trick";
    // The text is searched for in the labels below the dialog, so the test does not depend on
    // which of them carries the message.
    bool said = false;
    for (auto* label : dialogs[0]->node().GetComponentsInChildren<Engine::TextLabel>(true))
        said = said || label->text().find("could not be saved") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_FALSE(scene.game()->IsDisposed());
    EXPECT_EQ(current(), &scene);
}

TEST_F(TableLifeCycle, PlayAgainStartsANewGameToTheSameScore) {
    // The score of 31 differs from the usual 152, so finding it in the next game shows that it was
    // carried over and is not the default.
    ZorvaGameScene& scene = NewTable(BriskOptions(31), 2);
    ASSERT_TRUE(RunUntil([&] { return scene.gameOverPopupShown(); }, 3600));
    // The popup's buttons become usable only when its reveal is over, so the tap waits for that.
    screen.Seconds(4.5);
    auto overs = Popups<ZorvaGameOverPopup>(&scene);
    ASSERT_EQ(overs.size(), 1u);
    ASSERT_TRUE(screen.Tap(overs.front()->playAgainButton->node()));
    screen.Seconds(1);
    auto* next = dynamic_cast<ZorvaGameScene*>(current());
    ASSERT_NE(next, nullptr);
    // The new game must sit on a table of its own. Without this check, an old table that stayed on
    // screen would pass the checks on the score.
    ASSERT_NE(next, &scene);
    ASSERT_NE(next->game(), nullptr);
    EXPECT_EQ(next->game()->options().winningScore, 31);
    EXPECT_EQ(next->game()->options().playTimers, std::nullopt) << "default options otherwise";
}

TEST(ZorvaSinglePlayerSetUp, OffersOneWinningScore) { EXPECT_EQ(ZorvaSinglePlayer::ScoreOptions(), std::vector<int>{152}); }

TEST_F(TableLifeCycle, TheEntryStartsANewGameOnANewTable) {
    Scene* before = current();
    ZorvaGameScene* table = ZorvaSinglePlayer::StartNewGame(152);
    ASSERT_NE(table, nullptr);
    screen.Seconds(1);
    EXPECT_EQ(current(), table);
    EXPECT_NE(current(), before);
    ASSERT_NE(table->game(), nullptr);
    EXPECT_EQ(table->game()->options().winningScore, 152);
    // The player list is in seating order: the first is the local player and the other three are
    // computer players.
    const ZorvaPlayer& local = *table->game()->Players().AllPlayers()[0];
    EXPECT_TRUE(local.isLocal());
    EXPECT_EQ(local.name, "Guest") << "no profile loaded: the guest name";
    for (int seat = 1; seat < 4; ++seat) EXPECT_TRUE(table->game()->Players().AllPlayers()[static_cast<std::size_t>(seat)]->isAI());
    EXPECT_FALSE(table->game()->isGameFresh());
}

TEST_F(TableLifeCycle, ContinueWithoutAUsableSavedGameShowsNothing) {
    Scene* before = current();
    // Two cases are covered. First there is no saved game at all, then there is a file whose
    // content is not a saved game. Both give a null result and leave the current scene in place.
    EXPECT_EQ(ZorvaSinglePlayer::ContinueGame(), nullptr);
    EXPECT_EQ(current(), before);
    // A damaged saved game is not offered again.
    std::filesystem::create_directories(saveFolder());
    { std::ofstream(ZorvaGameHistory::GetLastSavedGamePath(saveFolder()), std::ios::binary) << "not a saved game"; }
    EXPECT_EQ(ZorvaSinglePlayer::ContinueGame(), nullptr);
    EXPECT_EQ(current(), before);
    EXPECT_FALSE(ZorvaSinglePlayer::HasSavedGame());
}
