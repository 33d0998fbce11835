// A fresh machine with no server at all, as a player meets it: the real game under a virtual display
// of its own, from empty data folders, driven by mouse clicks. The guest sign-in finds nothing
// answering, the dialog offers offline play, and choosing it loads the shipped items; a
// single-player game left by closing the window mid-hand is offered again at the next start.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameWindowSupport.h"
#include "support/ProcessWait.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

extern char** environ;

namespace {

using TestSupport::Listening;
using TestSupport::Slurp;
using TestSupport::WaitFor;

// Runs a program with the environment; returns its process id (0 when it could not start).
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, const std::filesystem::path& output) {
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

struct OfflineWindowTest : ::testing::Test {
    TestSupport::TempDir home{"zorva-offline-"};
    TestSupport::VirtualDisplay display;
    std::vector<std::string> environment;
    pid_t game = 0;

    void SetUp() override {
        if (!display.problem.empty()) GTEST_SKIP() << "No display: " << display.problem;
        for (int port : {6502, 7988})
            if (Listening(port)) GTEST_SKIP() << "Port " << port << " is in use: this check needs nothing listening";
        environment = {"PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
                       "HOME=" + (home / "home").string(),
                       "XDG_DATA_HOME=" + (home / "data").string(),
                       "XDG_CONFIG_HOME=" + (home / "config").string(),
                       "XDG_CACHE_HOME=" + (home / "cache").string(),
                       "XDG_STATE_HOME=" + (home / "state").string(),
                       "DISPLAY=" + display.name,
                       "SDL_AUDIODRIVER=dummy",
                       "ASAN_OPTIONS=detect_leaks=0"};
    }
    void TearDown() override {
        if (game > 0) {
            ::kill(game, SIGKILL);
            int s = 0;
            ::waitpid(game, &s, 0);
        }
    }
    // A left click at a point of the game's window (1280 x 720: the 1920 x 1080 canvas at 2/3).
    bool Click(int x, int y) {
        TestSupport::GameWindow window(display.name);
        return window.Find() && window.Click(x, y);
    }
    std::optional<std::uint64_t> Picture() {
        TestSupport::GameWindow window(display.name);
        return window.Fingerprint();
    }
    // A click that the game answers. The picture with the pointer already over the point (a hovered
    // button lights up) is compared with the settled picture after the click; while they match, the
    // click came before the view took input and is made again.
    bool ClickAnswered(int x, int y) {
        TestSupport::GameWindow window(display.name);
        if (!window.Move(x, y) || !Settles()) return false;
        const auto before = Picture();
        return WaitFor([&] { return window.Click(x, y) && Settles() && Picture() != before; });
    }
    // A click made again until what it opens or leaves shows: a picture that merely changed (a late
    // hover light, the menu's entrance ending) does not prove the click was taken.
    bool ClickUntil(int x, int y, const std::function<bool()>& shown) {
        TestSupport::GameWindow window(display.name);
        if (!window.Move(x, y)) return false;
        return WaitFor([&] { return shown() || (window.Click(x, y) && WaitFor(shown, 5.0)); });
    }
    // Until the window has stopped changing: one picture for half a second (an entrance or a
    // dialog's pop-in done).
    bool Settles() {
        std::optional<std::uint64_t> last;
        auto since = std::chrono::steady_clock::now();
        return WaitFor([&] {
            const auto now = std::chrono::steady_clock::now();
            const auto picture = Picture();
            if (!picture || picture != last) {
                last = picture;
                since = now;
                return false;
            }
            return now - since >= std::chrono::milliseconds(500);
        });
    }
    bool ShowsNear(int x, int y, unsigned rgb) {
        TestSupport::GameWindow window(display.name);
        return window.Find() && TestSupport::GameWindow::Near(window.PixelAt(x, y), rgb, 12);
    }
    std::string Log() const { return Slurp(home / log); }
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }
    // Starts the game with its output in `file`, and waits for its first scene.
    ::testing::AssertionResult StartGame(const std::string& file) {
        log = file;
        game = Spawn({std::string(ZORVA_BINARY_DIR) + "/app/zorva"}, environment, home / log);
        if (game <= 0) return ::testing::AssertionFailure() << "zorva did not start";
        if (!WaitFor([&] { return LogHas("Showing the starting scene AuthenticationScene"); }) || !Settles())
            return ::testing::AssertionFailure() << Log();
        return ::testing::AssertionSuccess();
    }
    // Guest sign-in with nothing answering, then the dialog's Play offline, to the offline menu.
    ::testing::AssertionResult PlayOffline() {
        if (!ClickAnswered(640, 447) || !Settles()) return ::testing::AssertionFailure() << "Play as guest";
        if (!ClickAnswered(858, 498)) return ::testing::AssertionFailure() << "Play offline";
        if (!WaitFor([&] { return LogHas("Offline mode:") || LogHas("Offline loading failed"); }) || LogHas("Offline loading failed"))
            return ::testing::AssertionFailure() << Log();
        if (!WaitFor([&] { return MenuShown(); }) || !Settles()) return ::testing::AssertionFailure() << "no main menu";
        return ::testing::AssertionSuccess();
    }
    // The main menu's Single player card, hovered or not.
    bool MenuShown() { return ShowsNear(1020, 400, 0x175438); }
    // Where the single-player set-up's Continue game button goes: the panel without it, the button
    // with it. Neither shows there in the main menu (the sign-in screen's background can).
    bool SetUpOpen() { return !MenuShown() && (ShowsNear(480, 520, 0x222b3d) || ShowsNear(480, 520, 0x3a465e)); }
    // The card table's felt covers much of the window.
    bool AtTable() {
        TestSupport::GameWindow window(display.name);
        return window.Find() && window.ShareNear(0x156040, 36) > 0.3;
    }
    std::optional<int> WaitExit(double seconds) {
        int status = 0;
        const bool ended = WaitFor([&] { return ::waitpid(game, &status, WNOHANG) == game; }, seconds);
        if (!ended) return std::nullopt;
        game = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log = "game.log";
};

}  // namespace

TEST_F(OfflineWindowTest, AFreshMachineWithNothingListeningReachesOfflinePlay) {
    ASSERT_TRUE(StartGame("game.log"));
    ASSERT_TRUE(ClickAnswered(640, 447)) << "Play as guest";
    // Nothing answers at once (a refused connection); the not-connected dialog's third button.
    ASSERT_TRUE(Settles()) << "the not-connected dialog";
    ASSERT_TRUE(ClickAnswered(858, 498)) << "Play offline";
    ASSERT_TRUE(WaitFor([&] { return LogHas("Offline mode:") || LogHas("Offline loading failed"); })) << Log();
    EXPECT_FALSE(LogHas("Offline loading failed")) << Log();
    EXPECT_TRUE(LogHas("[BakedItems] Copying baked items")) << Log();
    EXPECT_TRUE(std::filesystem::exists(home / "data" / "zorva" / "GameAssets" / "BakedGameAssets" / "_game-items.json"));
    EXPECT_FALSE(LogHas(" 0 shipped items loaded")) << Log();
}

TEST_F(OfflineWindowTest, AnOfflineGameLeftByClosingTheWindowMidHandIsOfferedAgainAtTheNextStart) {
    const auto saved = home / "data" / "zorva" / "zorva-last-saved-game.history";
    ASSERT_TRUE(StartGame("first.log"));
    ASSERT_TRUE(PlayOffline());
    ASSERT_TRUE(ClickUntil(1020, 400, [&] { return SetUpOpen(); })) << "Single player";
    ASSERT_TRUE(Settles()) << "the single-player set-up";
    // A fresh profile has no saved game: the set-up offers only a new one.
    EXPECT_TRUE(ShowsNear(480, 520, 0x222b3d)) << "a Continue game button on a fresh profile";
    ASSERT_TRUE(ClickUntil(640, 430, [&] { return !SetUpOpen(); })) << "New game";
    ASSERT_TRUE(WaitFor([&] { return AtTable(); })) << Log();
    // Dealt, the bidding under way: a computer seat has bid, or the local seat's bid view is open
    // (its panel's two ends over the felt).
    ASSERT_TRUE(WaitFor([&] { return LogHas(" bid ") || (ShowsNear(330, 390, 0x19202f) && ShowsNear(990, 390, 0x19202f)); }))
        << Log();
    EXPECT_FALSE(std::filesystem::exists(saved));

    {
        TestSupport::GameWindow window(display.name);
        ASSERT_TRUE(window.Find());
        window.Close();
    }
    const auto status = WaitExit(TestSupport::kPatience);
    ASSERT_TRUE(status.has_value()) << "the game did not end after its window closed\n" << Log();
    EXPECT_EQ(*status, 0) << Log();
    ASSERT_TRUE(std::filesystem::exists(saved)) << "closing the window mid-hand keeps the game";
    EXPECT_GT(std::filesystem::file_size(saved), 0u);

    // The next start: offline again, and the set-up offers to continue the game left behind.
    ASSERT_TRUE(StartGame("second.log"));
    ASSERT_TRUE(PlayOffline());
    ASSERT_TRUE(ClickUntil(1020, 400, [&] { return SetUpOpen(); })) << "Single player";
    ASSERT_TRUE(WaitFor([&] { return ShowsNear(480, 520, 0x3a465e); })) << "no Continue game button\n" << Log();
    ASSERT_TRUE(Settles()) << "the single-player set-up";
    ASSERT_TRUE(ClickUntil(640, 520, [&] { return !SetUpOpen(); })) << "Continue game";
    EXPECT_TRUE(WaitFor([&] { return AtTable(); })) << Log();
}
