// A fresh machine with no server at all, as a player meets it: the real game under a virtual display
// of its own, from empty data folders, driven by mouse clicks. The guest sign-in finds nothing
// answering, the dialog offers offline play, and choosing it loads the shipped items.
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
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

int RunToEnd(std::vector<std::string> args, std::vector<std::string> env, const std::filesystem::path& output) {
    const pid_t pid = Spawn(std::move(args), std::move(env), output);
    if (pid <= 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
        if (RunToEnd({"xdotool", "version"}, environment, home / "xdotool.log") != 0) GTEST_SKIP() << "xdotool is not installed";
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
        return RunToEnd({"xdotool", "search", "--name", "^Zorva$", "mousemove", "--window", "%1", std::to_string(x), std::to_string(y),
                    "click", "1"},
                   environment, home / "xdotool.log") == 0;
    }
    std::string Log() const { return Slurp(home / "game.log"); }
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }
};

}  // namespace

TEST_F(OfflineWindowTest, AFreshMachineWithNothingListeningReachesOfflinePlay) {
    game = Spawn({std::string(ZORVA_BINARY_DIR) + "/app/zorva"}, environment, home / "game.log");
    ASSERT_GT(game, 0);
    ASSERT_TRUE(WaitFor([&] { return LogHas("Showing the starting scene AuthenticationScene"); }, 60)) << Log();
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the welcome view pops in
    ASSERT_TRUE(Click(640, 447)) << "Play as guest";
    // Nothing answers at once (a refused connection); the not-connected dialog's third button.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(Click(858, 498)) << "Play offline";
    ASSERT_TRUE(WaitFor([&] { return LogHas("Offline mode:") || LogHas("Offline loading failed"); }, 60)) << Log();
    EXPECT_FALSE(LogHas("Offline loading failed")) << Log();
    EXPECT_TRUE(LogHas("[BakedItems] Copying baked items")) << Log();
    EXPECT_TRUE(std::filesystem::exists(home / "data" / "zorva" / "GameAssets" / "BakedGameAssets" / "_game-items.json"));
    EXPECT_FALSE(LogHas(" 0 shipped items loaded")) << Log();
}
