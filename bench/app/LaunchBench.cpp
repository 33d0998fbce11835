// Launch to the starting scene shown, with the loopback back end running: in process (the launcher's
// start-up over an offscreen world) and as the player sees it (the game program under a display,
// from its start to the log line of the shown scene, its first frame drawn).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QuietSender.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"
#include "api/client/Persistence.h"
#include "app/shell/AuthenticationScene.h"
#include "app/shell/LauncherSettings.h"
#include "app/shell/ZorvaGameLauncher.h"
#include "app/state/AppState.h"
#include "app/state/GameServices.h"
#include "app/state/Storage.h"
#include "core/Log.h"
#include "io/AppPaths.h"
#include "io/Settings.h"
#include "media/Renderers.h"
#include "media/TextLayout.h"
#include "peers/backend/BackendServer.h"
#include "services/ads/SimulatedAdsSdk.h"
#include "services/analytics/FlushTimer.h"
#include "services/net/HttpSender.h"
#include "ui/views/SceneState.h"

using namespace Velmo::Frontend;

namespace {

// The back end on the Local environment's address for the whole run.
Peers::Backend::BackendServer& Backend() {
    // The directory is declared before the server, so at exit the server is destroyed first and
    // its database file's folder goes last. Both are built on the first call, and later calls
    // return the same server.
    static TestSupport::TempDir dir{"zorva-bench-backend-"};
    static auto server = [] {
        Peers::Backend::BackendOptions options;
        options.databasePath = (dir / "backend.db").string();
        auto s = std::make_unique<Peers::Backend::BackendServer>(options);
        if (s->Start(6502) == 0) s->Start(0);
        return s;
    }();
    return *server;
}

// Each iteration builds a fresh loop, platform and world, drives one frame and checks the scene.
// The paths, settings and preference store are made once outside the loop, so their cost is not
// timed and the iterations share one data folder.
void BM_LaunchToStartingSceneInProcess(benchmark::State& state) {
    Backend();
    TestSupport::TempDir dir{"zorva-bench-app-"};
    Io::ScopedAppPaths paths{Io::AppPaths{dir / "data", dir / "cache", dir / "config",
                                          std::filesystem::path(ZORVA_SOURCE_DIR) / "assets"}};
    Io::AppPaths::Current().EnsureCreated();
    Core::LogCapture quiet;
    QuietSender sender;
    Services::SimulatedAdsSdk ads;
    auto store = std::make_shared<Io::MemorySettingsStore>();
    Preferences::UseStore(store);
    Media::LabelRenderer labels;
    const auto settings = LauncherSettings::Load(std::filesystem::path(ZORVA_SOURCE_DIR) / "assets" / LauncherSettings::FileName);
    for (auto _ : state) {
        Core::Loop loop;
        Core::LoopScope loopScope(loop);
        ServicePlatform platform;
        platform.mainLoop = &loop;
        platform.analyticsSender = &sender;
        platform.adsSdk = &ads;
        // A new in-memory handler for each iteration keeps tokens saved by one launch from
        // reaching the next, which expects the authentication scene.
        platform.tokenHandler = std::make_shared<API::Client::MemoryPersistenceHandler>();
        platform.flushTimer = [] { return std::make_unique<Services::ManualFlushTimer>(); };
        platform.analyticsClient = settings.analyticsClient;
        // The platform holds a raw pointer to this iteration's loop, so it is set anew every time,
        // before the launcher runs.
        GameServices::SetPlatform(std::move(platform));
        {
            // The inner block ends the world while the loop it was built on still exists, and
            // before GameDb is reset.
            Engine::World world(loop);
            Engine::WorldScope worldScope(world);
            Media::OffscreenRenderer renderer(labels);
            world.SetTextMeasurer(std::make_shared<Media::FontTextMeasurer>());
            world.SetRenderer(&renderer);
            world.screen().SetSize(1280, 720);
            Engine::Node& root = world.CreateNode("Canvas");
            auto& canvas = root.AddComponent<Engine::Canvas>();
            root.AddComponent<Engine::CanvasScaler>();
            auto& launcher = world.CreateNode("Launcher").AddComponent<ZorvaGameLauncher>();
            // The launcher's fields are filled in before the first frame, because that frame
            // performs the launch.
            launcher.rootCanvas = Engine::Ref<Engine::Canvas>(&canvas);
            launcher.appInfo = settings.appInfo;
            launcher.apiEnvironment = settings.apiEnvironment;
            launcher.adServiceConfig = settings.adServiceConfig;
            launcher.analyticsServiceConfig = settings.analyticsServiceConfig;
            launcher.UseShellTemplates(world);
            world.AdvanceFrames(1);  // launches, shows and draws the starting scene
            // The cast gives null for a different scene as well as for none, so only an
            // AuthenticationScene after that single frame counts as a launch.
            if (!dynamic_cast<AuthenticationScene*>(AppState::scene()->currentScene())) state.SkipWithError("no starting scene");
            // The pause covers the shutdown, the resets and the end of the world at the closing
            // brace.
            state.PauseTiming();
            GameServices::Shutdown();
            AppState::Reset();
            GameAssets::Reset();
        }
        GameDb::Reset();
        state.ResumeTiming();
    }
    Preferences::UseStore(nullptr);
}
BENCHMARK(BM_LaunchToStartingSceneInProcess)->Unit(benchmark::kMillisecond)->Iterations(10);

// The game program itself: from its start to its line of the shown starting scene.
void BM_LaunchToStartingSceneProcess(benchmark::State& state) {
    Backend();
    std::unique_ptr<TestSupport::VirtualDisplay> own;
    // An unset DISPLAY and an empty one are treated alike: both start a virtual display, which
    // lives until the function returns.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    if (display.empty()) {
        own = std::make_unique<TestSupport::VirtualDisplay>();
        if (!own->problem.empty()) {
            state.SkipWithError(own->problem.c_str());
            return;
        }
        display = own->name;
    }
    TestSupport::TempDir home{"zorva-bench-home-"};
    // This list is the child's whole environment; nothing else is inherited from the bench.
    std::vector<std::string> env{"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + (home / "data").string(),
                                 "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_CACHE_HOME=" + (home / "cache").string(),
                                 "HOME=" + home.Path().string()};
    // These pointers lead into the strings of env, which must stay unchanged while they are in
    // use. The closing null marks the end for posix_spawn.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = std::string(ZORVA_BINARY_DIR) + "/app/zorva";
    char* argv[] = {program.data(), nullptr};
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Standard output and standard error share the pipe, so the awaited line is found on
        // either.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            state.SkipWithError("cannot start the game program");
            return;
        }
        std::string output;
        pollfd p{fds[0], POLLIN, 0};
        char buffer[512];
        // The whole output is searched each time, since a read may split the line, say "Showing
        // the star" and then "ting scene". The 20 seconds limit each wait for more output, not the
        // launch as a whole.
        while (output.find("Showing the starting scene") == std::string::npos && ::poll(&p, 1, 20000) > 0) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            // A read of 0 means the write end is closed everywhere, the parent's copy included, so
            // a game that exits early ends the wait at once.
            if (n <= 0) break;
            output.append(buffer, static_cast<std::size_t>(n));
        }
        // Timing stops here, so ending the game is not counted.
        state.PauseTiming();
        const bool shown = output.find("Showing the starting scene") != std::string::npos;
        ::kill(pid, SIGTERM);
        // Waiting reaps the child, so the next run starts only after this game has gone.
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fds[0]);
        if (!shown) {
            state.SkipWithError(("the starting scene was not shown: " + output).c_str());
            return;
        }
        state.ResumeTiming();
    }
}
// The work happens in another process, so wall time is used rather than this process's processor
// time.
BENCHMARK(BM_LaunchToStartingSceneProcess)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
