// A returning player against the back-end double's own process, through taps only: the main menu
// offers the ended season's reward, the claim pays it into the double's wallet, the new season's
// rank is confirmed, and the Season tab and its leaderboard show the player's new place.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SeasonTestSupport.h"

// POSIX leaves this declaration to the program. It is passed on so that the child process inherits
// the test's environment.
extern char** environ;

namespace SeasonTest {
namespace {

#ifdef ZORVA_BACKEND_EXE

// Runs the back end as a child process instead of inside the test. StartBackend learns the port,
// so BackendUrl is only useful after it has returned.
class SeasonProcessTest : public SeasonFixture {
protected:
    // Zero means that no child is running, and TearDown then skips the kill. That matters because
    // kill with process id 0 signals the caller's whole process group.
    pid_t processId = 0;
    int port = 0;

    void StartBackend() override {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, the pipe's write end becomes standard output, so its first line can be
        // read here. The read end is closed there, as only the test uses it.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string exe = ZORVA_BACKEND_EXE, db = (paths.dir / "backend.db").string();
        const std::string content = std::string(ZORVA_BINARY_DIR) + "/content";
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The chosen
        // number is read back from the child's first line.
        std::vector<std::string> args = {exe, "--port", "0", "--db", db, "--content", content, "--returning-players"};
        std::vector<char*> argv;
        // These pointers lead into the strings of args, which must stay unchanged until the spawn.
        // The list has to end with a null pointer.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&processId, exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // posix_spawn returns the error number itself, and zero means success. Resetting the id
        // keeps TearDown from signalling a process that never started.
        if (spawned != 0) {
            processId = 0;
            ::close(out[0]);
            throw std::runtime_error("cannot start the back-end double");
        }
        std::string line;
        // Reads one byte at a time until a newline, the end of the stream or 30 seconds of
        // silence. The parent's write end is already closed, so a child that exits early ends the
        // stream at once and there is no full wait.
        pollfd fd{out[0], POLLIN, 0};
        char c = 0;
        while (line.find('\n') == std::string::npos && ::poll(&fd, 1, 30000) > 0 && ::read(out[0], &c, 1) == 1) line += c;
        ::close(out[0]);
        const std::string prefix = "listening on 127.0.0.1:";
        // Searching only at position 0 makes this a starts-with test. An empty or different line
        // fails, and the error shows what was read.
        if (line.rfind(prefix, 0) != 0) throw std::runtime_error("the double did not start: " + line);
        // The number follows the prefix directly and atoi stops at the newline, so a line ending
        // in 40123 gives port 40123.
        port = std::atoi(line.c_str() + prefix.size());
    }
    std::string BackendUrl() override { return "http://127.0.0.1:" + std::to_string(port); }

    void TearDown() override {
        // The client side is taken down first, while the back end can still answer it.
        SeasonFixture::TearDown();
        if (processId <= 0) return;
        ::kill(processId, SIGTERM);
        int status = 0;
        ::waitpid(processId, &status, 0);
        // The double has no stop handler of its own: ending by the signal is its normal stop.
        EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
            << "status " << status;
    }

    // Fetches the wallet anew, so the numbers come from the back end and not from what the client
    // already holds.
    std::pair<int, int> Balance() {
        auto wallet = Await(UserState::Wallet().Fetch(true));
        return {wallet->balance.coins, wallet->balance.gems};
    }
    // A node may exist while it is covered or still moving in, so this waits for a visible point
    // on it. It returns false if none appears in time, which the callers assert on.
    bool TapWhenReady(Engine::Node& node) {
        if (!FramesUntil([&] { return screen.VisiblePoint(node).has_value(); })) return false;
        return screen.Tap(node);
    }
};

TEST_F(SeasonProcessTest, AReturningPlayerClaimsTheRewardAndSeesTheNewRank) {
    // Taken before the menu opens, so the claim is the only step between the two balances.
    const auto before = Balance();
    auto& menu = host->ShowScene(Template<MainMenuScene>(MainMenuScene::kTemplate));
    ASSERT_TRUE(FramesUntil([&] { return Open<ClaimSeasonRewardPopup>() != nullptr; }));
    screen.Seconds(0.6);
    auto* claim = Open<ClaimSeasonRewardPopup>();
    EXPECT_EQ(claim->rankPanel->rankLabel->text(), "Rank 3");
    ASSERT_TRUE(TapWhenReady(claim->claimRewardButton->node()));
    // The claim button turns into the OK button once the reward is paid. Both its text and its
    // enabled state are awaited, since a tap on a disabled button would do nothing.
    ASSERT_TRUE(FramesUntil([&] { return claim->claimRewardButton->Text() == "OK" && claim->claimRewardButton->interactable(); }));
    const auto after = Balance();
    EXPECT_EQ(after.first - before.first, 300) << "the double's wallet grew by the reward";
    EXPECT_EQ(after.second - before.second, 5);
    // The same button now closes the claim, and the season-started popup follows.
    ASSERT_TRUE(TapWhenReady(claim->claimRewardButton->node()));

    ASSERT_TRUE(FramesUntil([&] { return Open<SeasonStartedPopup>() != nullptr; }));
    screen.Seconds(0.6);
    auto* started = Open<SeasonStartedPopup>();
    EXPECT_EQ(started->oldRankPanel->rankLabel->text(), "Rank 3");
    EXPECT_EQ(started->newRankPanel->rankLabel->text(), "Rank 2");
    ASSERT_TRUE(TapWhenReady(started->confirmButton->node()));
    ASSERT_TRUE(FramesUntil([&] { return Open<SeasonStartedPopup>() == nullptr; }));
    // The new season's score was set by the back end, so the profile is fetched again before it is
    // checked.
    RefetchProfile();
    ASSERT_TRUE(Profile().activeScoreInfo);
    EXPECT_EQ(Profile().activeScoreInfo->seasonId, 2);
    EXPECT_EQ(Profile().activeScoreInfo->rank, 2);
    EXPECT_FALSE(GameServices::API()->Seasons().ShouldClaimSeasonReward(Profile()));

    // The season button of the top bar leads to the Season tab with the new rank and place.
    auto* button = menu.node().GetComponentInChildren<SeasonButton>();
    ASSERT_NE(button, nullptr);
    screen.Seconds(0.5);
    ASSERT_TRUE(TapWhenReady(button->node()));
    // The cast gives null while another tab is current, so the wait ends only when the Season tab
    // has taken over.
    ASSERT_TRUE(FramesUntil([&] { return dynamic_cast<SeasonView*>(menu.CurrentNavigationView()) != nullptr; }));
    auto* view = dynamic_cast<SeasonView*>(menu.CurrentNavigationView());
    // Eleven rows are the top ten and the player's own row, which comes last and shows place 26.
    ASSERT_TRUE(FramesUntil([&] { return view->currentSeasonLeadersPanel->leaderboardCellPool.ActiveObjects().size() == 11; }));
    EXPECT_EQ(view->rewardProgressCell->rankLabel->text(), "Rank 2");
    // A score of 150 lies in the band that ends at 199, which is rank 2.
    EXPECT_EQ(view->rewardProgressCell->currentProgressLabel->text(), "150");
    EXPECT_EQ(view->rewardProgressCell->maxProgressLabel->text(), "199");
    const auto leaders = view->currentSeasonLeadersPanel->leaderboardCellPool.ActiveObjects();
    EXPECT_TRUE(leaders.back()->IsHighlighted());
    EXPECT_EQ(leaders.back()->rankingLabel->text(), "26");
    EXPECT_EQ(view->currentSeasonLeadersPanel->ownRankLabel->text(), "My rank: 26");

    ASSERT_TRUE(TapWhenReady(view->leaderboardButton->node()));
    ASSERT_TRUE(FramesUntil([&] {
        // The popup is looked up again on every frame, because it may not be open yet when the
        // wait begins.
        auto* board = Open<SeasonLeaderboardPopup>();
        return board && board->leaderboardCellPool.ActiveObjects().size() == 11;
    }));
    auto* board = Open<SeasonLeaderboardPopup>();
    EXPECT_EQ(board->leaderboardCellPool.ActiveObjects().back()->rankingLabel->text(), "26");
    EXPECT_TRUE(board->leaderboardCellPool.ActiveObjects().back()->IsHighlighted());
}

#endif

}  // namespace
}  // namespace SeasonTest
