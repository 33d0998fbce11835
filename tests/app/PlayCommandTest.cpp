// The play command's launcher part as a player runs it: the loopback peers and the game under a
// virtual display, from a clean data folder; the peers answer, the window shows the starting scene,
// closing the window ends every process the command started, and a second start finds the account
// stored by the first.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameWindowSupport.h"
#include "support/ProcessWait.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"


// Launches the game's script as a child process and judges it from outside: by its output file,
// its HTTP answers, its window's pixels and its exit status. PlayRun owns one launch, from the
// spawn to the reaping, and the fixture supplies the environment, the port checks and the HTTP
// requests. The single test makes three launches in sequence over one temporary home folder, so
// the second meets the data of the first. Each launch must have released the fixed ports before
// the next begins.
extern char** environ;

namespace {

// No port is passed to the script, so these have to agree with the ones it uses. The held-port
// check at the end also spells out 6541 in its expected text, so kHelpDeskPort cannot change
// alone.
constexpr int kBackendPort = 6502, kMatchPort = 7988, kAnalyticsPort = 6540, kHelpDeskPort = 6541;

using TestSupport::Listening;
using TestSupport::Slurp;
using TestSupport::WaitFor;

// One run of scripts/launch.sh in a process group of its own, its output in a file.
class PlayRun {
public:
    PlayRun(const std::vector<std::string>& environment, const std::filesystem::path& output) : output_(output) {
        std::vector<std::string> args{"bash", std::string(ZORVA_SOURCE_DIR) + "/scripts/launch.sh", ZORVA_BINARY_DIR};
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // A mutable copy, because envp needs char* into the strings; both vectors must outlive the
        // spawn call below.
        std::vector<std::string> env = environment;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // File actions run in the order added: descriptor 1 must already be the output file when 2
        // is duplicated from it, or errors would miss the file.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child the leader of a new group whose id equals its own pid, which is
        // what lets the destructor signal -pid_ without hitting the test itself.
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawnp(&pid_, "bash", &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    ~PlayRun() {
        // Only a run not yet reaped is killed: once WaitExit has stored a status, the system may
        // give the pid to another process.
        if (pid_ > 0 && !status_) {
            ::kill(-pid_, SIGKILL);  // the group this test made
            int s = 0;
            ::waitpid(pid_, &s, 0);
        }
    }
    bool Started() const { return pid_ > 0; }
    std::string Output() const { return Slurp(output_); }
    bool OutputHas(const std::string& text) const { return Output().find(text) != std::string::npos; }
    // The exit status once the command has ended within the time.
    std::optional<int> WaitExit(double seconds) {
        WaitFor([&] {
            int s = 0;
            // waitpid hands over the status once, so it is kept in status_ and later calls return
            // it again. An exit code is stored as it is, a death by signal as 128 plus the signal:
            // SIGKILL (9) gives 137. On a time-out the result is empty and the destructor still
            // cleans up.
            if (::waitpid(pid_, &s, WNOHANG) == pid_) status_ = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
            return status_.has_value();
        }, seconds);
        return status_;
    }
    // The process ids the command printed for its peers.
    std::vector<pid_t> PeerIds() const {
        std::vector<pid_t> ids;
        // The regex iterators point into this string, so it has to be a named local that lives
        // through the loop.
        const std::string text = Output();
        // The dot does not cross a line break, so each match stays within one line: "started the x
        // peer (pid 4321, ..." yields 4321.
        const std::regex started(R"(started the .* \(pid (\d+),)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), started); it != std::sregex_iterator(); ++it)
            ids.push_back(static_cast<pid_t>(std::stol((*it)[1])));
        return ids;
    }

private:
    std::filesystem::path output_;
    pid_t pid_ = 0;
    std::optional<int> status_;
};

using TestSupport::GameWindow;

struct PlayCommandTest : ::testing::Test {
    TestSupport::TempDir home{"zorva-play-"};
    TestSupport::VirtualDisplay display;
    std::vector<std::string> environment;

    void SetUp() override {
        if (!display.problem.empty()) GTEST_SKIP() << "No display for the play command: " << display.problem;
        // A listener already on one of these ports would answer in place of the peers, and the
        // later check that the ports are free would fail.
        for (int port : {kBackendPort, kMatchPort, kAnalyticsPort, kHelpDeskPort})
            if (Listening(port)) GTEST_SKIP() << "Port " << port << " is in use on this machine";
        environment = {"PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
                       "HOME=" + (home / "home").string(),
                       "XDG_DATA_HOME=" + (home / "data").string(),
                       "XDG_CONFIG_HOME=" + (home / "config").string(),
                       "XDG_CACHE_HOME=" + (home / "cache").string(),
                       "XDG_STATE_HOME=" + (home / "state").string(),
                       "DISPLAY=" + display.name,
                       "SDL_AUDIODRIVER=dummy",
                       "ASAN_OPTIONS=detect_leaks=1"};
    }

    static bool PeersAnswer() {
        httplib::Client backend("127.0.0.1", kBackendPort), analytics("127.0.0.1", kAnalyticsPort),
            helpDesk("127.0.0.1", kHelpDeskPort);
        auto versions = backend.Get("/versions/current");
        auto batch = analytics.Post("/batch", R"({"api_key":"phc_zorva_local","batch":[]})", "application/json");
        auto tickets = helpDesk.Get("/api/v2/tickets.json");
        // The back end must return 200, while for the analytics and help-desk peers any HTTP
        // response counts. The match server is only checked for a listening port.
        return versions && versions->status == 200 && batch && tickets && Listening(kMatchPort);
    }

    // Both routes get the same body, so registering and logging in concern one account across
    // runs. Returns the HTTP status, or 0 when no response came.
    static int Auth(const std::string& route) {
        httplib::Client backend("127.0.0.1", kBackendPort);
        backend.set_read_timeout(std::chrono::seconds(120));  // a password hash takes long on a busy machine
        auto answer = backend.Post(route,
                                   R"({"username":"desk_player","email":"desk@zorva.invalid","password":"Secret-123",)"
                                   R"("metadata":{"app":"Zorva","platform":"GoogleAndroid","device":{"uniqueId":"play-test"}}})",
                                   "application/json");
        return answer ? answer->status : 0;
    }
};

TEST_F(PlayCommandTest, RunsTheWholeGameStopsEverythingWhenTheWindowClosesAndRefusesAHeldPort) {
    // First start, from a clean data folder.
    {
        PlayRun run(environment, home / "first.log");
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(WaitFor([&] { return run.OutputHas("Showing the starting scene AuthenticationScene"); }))
            << run.Output();
        EXPECT_TRUE(PeersAnswer()) << run.Output();
        EXPECT_EQ(Auth("/auth/register-email"), 200) << "a new account";
        EXPECT_TRUE(std::filesystem::exists(home / "data" / "zorva" / "backend.db"));
        EXPECT_TRUE(std::filesystem::exists(home / "data" / "zorva" / "events.db")) << "the diagnostics log";

        GameWindow window(display.name);
        ASSERT_TRUE(WaitFor([&] { return window.Find("Zorva"); }));
        // The branded start screen: night-blue background and the gold name.
        ASSERT_TRUE(WaitFor([&] { return window.ShareNear(0x121A2B, 24) > 0.3; })) << window.ShareNear(0x121A2B, 24);
        EXPECT_GT(window.ShareNear(0xE8B54A, 40), 0.002);

        // Read while the peers run, so that the same ids can be probed after the window closes.
        const auto peers = run.PeerIds();
        EXPECT_EQ(peers.size(), 4u) << run.Output();
        window.Close();
        const auto status = run.WaitExit(TestSupport::kPatience);
        ASSERT_TRUE(status.has_value()) << "closing the window ends the command\n" << run.Output();
        EXPECT_EQ(*status, 0) << run.Output();
        EXPECT_TRUE(run.OutputHas("every peer it started is stopped"));
        // Signal 0 delivers nothing and only asks whether the process exists; an ended but
        // unreaped peer would still count as existing.
        for (pid_t pid : peers) EXPECT_NE(::kill(pid, 0), 0) << "peer " << pid << " still runs";
        for (int port : {kBackendPort, kMatchPort, kAnalyticsPort, kHelpDeskPort}) EXPECT_FALSE(Listening(port)) << port;
    }
    // Second start: the stored account database is used again.
    {
        PlayRun run(environment, home / "second.log");
        ASSERT_TRUE(WaitFor([&] { return run.OutputHas("Showing the starting scene"); })) << run.Output();
        // Login goes first: on an empty database, registering first would create the account and
        // let the login pass.
        EXPECT_EQ(Auth("/auth/login"), 200) << "the account of the first run";
        EXPECT_EQ(Auth("/auth/register-email"), 409) << "and its name is still taken";
        GameWindow window(display.name);
        ASSERT_TRUE(WaitFor([&] { return window.Find("Zorva"); }));
        window.Close();
        const auto status = run.WaitExit(TestSupport::kPatience);
        ASSERT_TRUE(status.has_value()) << run.Output();
        EXPECT_EQ(*status, 0) << run.Output();
        for (pid_t pid : run.PeerIds()) EXPECT_NE(::kill(pid, 0), 0) << "peer " << pid << " still runs";
    }
    // A port held by a program that is not our peer: one line and an exit code, no hang. (In the same
    // test, so that no other start of the command runs meanwhile.)
    httplib::Server other;
    other.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("not ours", "text/plain"); });
    ASSERT_TRUE(other.bind_to_port("127.0.0.1", kHelpDeskPort));
    std::thread serving([&] { other.listen_after_bind(); });
    // The server must be running before stop() is called, as stop() has no effect earlier and the
    // join would then wait forever.
    WaitFor([&] { return other.is_running(); });

    PlayRun run(environment, home / "held.log");
    const auto status = run.WaitExit(TestSupport::kPatience);
    // Stopped and joined ahead of the assertions: a failed ASSERT returns at once, and destroying
    // a thread still joinable terminates the whole program.
    other.stop();
    serving.join();
    ASSERT_TRUE(status.has_value()) << "no hang\n" << run.Output();
    EXPECT_EQ(*status, 3) << run.Output();
    EXPECT_TRUE(run.OutputHas("port 6541 for the help-desk peer is held by another program")) << run.Output();
    // Covers peers started before the held port was met; with none printed, the loop does nothing.
    for (pid_t pid : run.PeerIds()) EXPECT_NE(::kill(pid, 0), 0) << "peer " << pid << " still runs";
    EXPECT_FALSE(run.OutputHas("starting the game"));
}

}  // namespace
