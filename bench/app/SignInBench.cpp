// "Play as guest" to the main menu drawn: the whole game as the game program composes it, over an
// offscreen world, signing a new guest in at the back-end double on loopback. Frames run on the game
// program's cadence (60 a second, each advancing by the real time since the last), so the answers,
// the fades and the main thread's work take as long as they do for a player. Every HTTP request of
// the client is timed from its sending to its answer on the loop, and the log lines are timed too:
// the mean of each stretch of the sign-in and the last run's requests and lines are printed after
// the benchmark.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "QuietSender.h"
#include "api/QzCoreAPI.h"
#include "api/client/APIClient.h"
#include "api/client/EngineHttpClientAdapter.h"
#include "app/shell/SignInViews.h"
#include "app/state/AppState.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameItemContent.h"
#include "app/state/GameServices.h"
#include "core/Log.h"
#include "engine/Renderer.h"
#include "engine/TestInput.h"
#include "io/AppPaths.h"
#include "io/Http.h"
#include "kit/ClientRoot.h"
#include "menu/main/MainMenuScene.h"
#include "online/client/GameClient.h"
#include "peers/backend/BackendServer.h"
#include "services/ads/SimulatedAdsSdk.h"
#include "services/net/HttpSender.h"
#include "support/GameComposition.h"
#include "support/Settling.h"
#include "support/TempDir.h"

using namespace Velmo::Frontend;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A loopback port bound but never listening: the menu's match-server connection is refused at once
// instead of reaching whatever listens on the development port.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The client's HTTP requests (the web API's and the item downloads) with when each was sent and when
// its answer reached the loop. It outlives every composition that sends through it.
class RecordingHttpService final : public Io::HttpService {
public:
    struct Exchange {
        std::string method;
        std::string path;
        Clock::time_point sent;
        Clock::time_point answered;
        long status = 0;
        std::size_t bytes = 0;
        bool done = false;
    };

    explicit RecordingHttpService(Io::HttpService& inner) : inner_(inner) {}

    // Forgets what was recorded; answers to requests sent before are not recorded.
    void Restart() {
        ++generation_;
        exchanges_.clear();
    }
    const std::vector<Exchange>& exchanges() const { return exchanges_; }

    Core::Task<Io::HttpResponse> SendAsync(Io::HttpRequest request, Core::CancellationToken token = {}) override {
        const int generation = generation_;
        const std::size_t index = exchanges_.size();
        Exchange e;
        e.method = request.method;
        e.path = PathOf(request.url);
        e.sent = Clock::now();
        exchanges_.push_back(std::move(e));
        auto sending = inner_.SendAsync(std::move(request), token);
        Io::HttpResponse response;
        try {
            response = co_await sending;
        } catch (...) {
            Answered(generation, index, 0, 0);
            throw;
        }
        Answered(generation, index, response.status, response.body.size());
        co_return response;
    }

private:
    static std::string PathOf(const std::string& url) {
        const auto scheme = url.find("://");
        const auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
        std::string path = slash == std::string::npos ? "/" : url.substr(slash);
        if (const auto q = path.find('?'); q != std::string::npos) path.resize(q);
        return path;
    }
    void Answered(int generation, std::size_t index, long status, std::size_t bytes) {
        if (generation != generation_ || index >= exchanges_.size()) return;
        Exchange& e = exchanges_[index];
        e.answered = Clock::now();
        e.status = status;
        e.bytes = bytes;
        e.done = true;
    }

    Io::HttpService& inner_;
    std::vector<Exchange> exchanges_;
    int generation_ = 0;
};

// The log, kept with when each line came instead of written out (it would bury the results).
class TimedLog final : public Core::LogHandler {
public:
    struct Line {
        Clock::time_point at;
        std::string text;
    };
    TimedLog() : previous_(Core::Log::SetHandler(this)) {}
    ~TimedLog() override { Core::Log::SetHandler(previous_); }
    TimedLog(const TimedLog&) = delete;
    TimedLog& operator=(const TimedLog&) = delete;

    void LogFormat(Core::LogLevel level, std::string_view message) noexcept override { Add(level, message); }
    void LogException(const std::exception&, std::string_view text) noexcept override { Add(Core::LogLevel::Exception, text); }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    std::vector<Line> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    void Add(Core::LogLevel level, std::string_view text) noexcept {
        try {
            std::lock_guard lock(mutex_);
            lines_.push_back({Clock::now(), std::string("[") + Core::Log::LevelName(level) + "] " + std::string(text)});
        } catch (...) {
        }
    }
    Core::LogHandler* previous_;
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

// The offscreen renderer, noting when the first frame that shows the main menu has been drawn.
class WatchingRenderer final : public Engine::IRenderer {
public:
    WatchingRenderer(Engine::IRenderer& inner, std::function<bool()> menuShown) : inner_(inner), menuShown_(std::move(menuShown)) {}
    void Render(const Engine::DrawList& list) override {
        const bool menu = watching && !drawn && menuShown_();
        inner_.Render(list);
        if (menu) drawn = Clock::now();
    }
    bool watching = false;
    std::optional<Clock::time_point> drawn;

private:
    Engine::IRenderer& inner_;
    std::function<bool()> menuShown_;
};

// Frames as the desktop host runs them: started 60 times a second, each advancing by the real time
// since the last one began; a frame that ran late does not make the next ones hurry.
class FrameCadence {
public:
    explicit FrameCadence(Engine::World& world) : world_(world) {}
    void Step() {
        const auto start = Clock::now();
        double dt = std::chrono::duration<double>(start - last_).count();
        if (dt > 0.25) dt = Engine::Testing::kFrame;
        last_ = start;
        world_.RunFrame(dt);
        const auto end = Clock::now();
        ran.push_back({start, end});
        next_ += kPeriod;
        if (next_ < end) next_ = end;
        else std::this_thread::sleep_until(next_);
    }
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (!done()) {
            if (Clock::now() > end) return false;
            Step();
        }
        return true;
    }
    struct Frame {
        Clock::time_point start, end;
    };
    std::vector<Frame> ran;

private:
    static constexpr auto kPeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    Engine::World& world_;
    Clock::time_point last_ = Clock::now();
    Clock::time_point next_ = last_;
};

template <class T>
T* CurrentSceneAs() {
    SceneState* host = AppState::scene();
    Scene* s = host ? host->currentScene() : nullptr;
    return s ? s->node().GetComponent<T>() : nullptr;
}

std::string WhereItStands() {
    SceneState* host = AppState::scene();
    if (!host || !host->currentScene()) return "no scene";
    return host->GetCurrentViewPath() + (host->IsSceneChangePending() ? " (changing scene)" : "");
}

// Whether the shipped item set has been copied to the data folder (its marker is written last).
bool ShippedSetCopied() {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(GameItemArchiveInfo::GetBakedContentRoot_Persistent(), ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().filename().string().starts_with("_index-")) return true;
    return false;
}

// When the first log line holding `fragment` came, in ms after `click`; none: the end.
double LoggedAt(const std::vector<TimedLog::Line>& lines, std::string_view fragment, Clock::time_point click, Clock::time_point end) {
    for (const auto& line : lines)
        if (line.text.find(fragment) != std::string::npos) return Ms(line.at - click);
    return Ms(end - click);
}

// What the requests of one sign-in add up to, in milliseconds after the click.
struct RequestSummary {
    int sent = 0;
    int rounds = 0;  // stretches with a request under way, each begun with none under way
    int mostAtOnce = 0;
    double first = -1;     // the first request sent
    double underWay = 0;   // time with at least one request under way
};

RequestSummary Summarize(const std::vector<RecordingHttpService::Exchange>& exchanges, Clock::time_point click, Clock::time_point until) {
    RequestSummary s;
    std::vector<std::pair<double, int>> edges;
    for (const auto& e : exchanges) {
        if (e.sent > until) continue;
        const double from = Ms(e.sent - click);
        const double to = Ms((e.done && e.answered < until ? e.answered : until) - click);
        ++s.sent;
        if (s.first < 0 || from < s.first) s.first = from;
        edges.push_back({from, +1});
        edges.push_back({to, -1});
    }
    // An answer sorts before a sending at the same instant: a request sent on the answer of the
    // last one under way begins a new round, since it waited for that answer.
    std::sort(edges.begin(), edges.end());
    int open = 0;
    double since = 0;
    for (const auto& [at, change] : edges) {
        if (change > 0 && open == 0) {
            ++s.rounds;
            since = at;
        }
        open += change;
        s.mostAtOnce = std::max(s.mostAtOnce, open);
        if (open == 0) s.underWay += at - since;
    }
    return s;
}

// The stretches of a sign-in, each named by what ends it. The catalogue's begin is its log line of
// copying the shipped set, which a fresh data folder always needs.
constexpr const char* kMarks[] = {"the guest is signed in",   "the data is loaded, the catalogue begins", "the shipped set is copied",
                                  "the catalogue is loaded", "the missing items are downloaded",        "the main menu is current",
                                  "the main menu is drawn"};
constexpr std::size_t kMarkCount = std::size(kMarks);

void BM_GuestSignInToMenuDrawn(benchmark::State& state) {
    TestSupport::TempDir backendDir{"zorva-bench-signin-backend-"};
    Peers::Backend::BackendOptions backendOptions;
    backendOptions.databasePath = (backendDir / "backend.db").string();
    backendOptions.contentFolder = std::string(ZORVA_BINARY_DIR) + "/content";
    Peers::Backend::BackendServer backend(backendOptions);
    if (backend.Start(0) <= 0) {
        state.SkipWithError("the back-end double does not start");
        return;
    }
    const RefusingPort matchServer;
    const std::filesystem::path assets = std::filesystem::path(ZORVA_BINARY_DIR) / "app" / "assets";
    TimedLog log;
    QuietSender analytics;
    RecordingHttpService http(Io::CurlHttpService::Shared());

    // Sums over the runs: each mark's time, and the frames and main-thread work of the stretch it ends.
    std::array<double, kMarkCount> markMs{}, stretchFrames{}, stretchWorkMs{};
    double sent = 0, answered = 0, rounds = 0, mostAtOnce = 0, firstRequest = 0, underWay = 0, mainCpu = 0, slowestFrame = 0;
    std::vector<TimedLog::Line> timeline;
    Clock::time_point lastClick{};
    int run = 0;
    for (auto _ : state) {
        TestSupport::TempDir dir{"zorva-bench-signin-"};
        Kit::ClientOptions options;
        options.paths = Io::AppPaths{dir / "data", dir / "cache", dir / "config", assets};
        auto root = std::make_unique<Kit::ClientRoot>(options);
        Io::AppPaths::Current().EnsureCreated();
        Media::OffscreenRenderer& offscreen = root->EnableOffscreen();
        Preferences::UseStore(root->settingsStore());
        API::Client::PersistenceHandlers::SetPersistentDataFolder(dir / "api");
        Services::SimulatedAdsSdk ads(Services::SimulatedAdsSdk::Options{0.0, false, true, {}});
        TestSupport::GameCompositionOptions game;
        game.analyticsSender = &analytics;
        game.adsSdk = &ads;
        game.deviceId = "bench-guest-" + std::to_string(::getpid()) + "-" + std::to_string(run++);
        game.adKey = "bench-key";
        game.analyticsKey = "phc_bench";
        TestSupport::ComposeGame(*root, game);
        API::Client::APIClient::SetHttpClientAdapter(std::make_shared<API::Client::EngineHttpClientAdapter>(http));
        GameItem::SetHttpService(&http);
        // The menu is shown once the fade to black has covered the sign-in scene and lifts.
        WatchingRenderer watch(offscreen, [] {
            SceneState* host = AppState::scene();
            return CurrentSceneAs<MainMenuScene>() != nullptr && !host->IsSceneChangePending();
        });
        root->world().SetRenderer(&watch);
        FrameCadence cadence(root->world());

        auto end = [&] {
            TestSupport::EndGame();
            root->world().SetRenderer(&offscreen);
            root.reset();
            API::Client::APIClient::SetHttpClientAdapter(std::shared_ptr<API::Client::IHttpClient>());
            GameItem::SetHttpService(nullptr);
        };
        // The launcher's start-up, then the doubles' addresses before anything is signed in.
        if (!cadence.StepUntil([] { return GameServices::API() != nullptr && GameServices::GameClient() != nullptr; }, 120)) {
            state.SkipWithError("the launcher's services do not start");
            end();
            return;
        }
        GameServices::API()->apiConfigProvider().SetBaseUrl(backend.BaseUrl());
        GameServices::GameClient()->LocalGameServerAddress.tcpPort = matchServer.port();
        Engine::Node* guest = nullptr;
        TestSupport::Stillness stillness;
        if (!cadence.StepUntil(
                [&] {
                    auto* welcome = root->world().FindFirst<WelcomeView>();
                    guest = welcome && welcome->guestButton ? &welcome->guestButton->node() : nullptr;
                    return guest && TestSupport::Usable(root->world(), *guest) && stillness.Still(root->world(), *guest);
                },
                120)) {
            state.SkipWithError(("the welcome view is not shown: " + WhereItStands()).c_str());
            end();
            return;
        }

        // A press, then the click on its release.
        const Engine::Vec2 at = Engine::Testing::ScreenCenter(*guest);
        root->world().input().PointerDown(at);
        cadence.Step();
        backend.ClearJournal();
        http.Restart();
        log.Clear();
        cadence.ran.clear();
        watch.watching = true;
        std::optional<Clock::time_point> menuAt, copiedAt;
        const double cpu0 = ThreadCpuMs();
        const auto click = Clock::now();
        root->world().input().PointerUp(at);
        const bool drawn = cadence.StepUntil(
            [&] {
                if (!copiedAt && ShippedSetCopied()) copiedAt = Clock::now();
                if (!menuAt && CurrentSceneAs<MainMenuScene>()) menuAt = Clock::now();
                return watch.drawn.has_value();
            },
            120);
        const auto stop = watch.drawn.value_or(Clock::now());
        mainCpu += ThreadCpuMs() - cpu0;
        if (!drawn) {
            state.SkipWithError(("the main menu is not drawn: " + WhereItStands()).c_str());
            end();
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - click).count());

        const RequestSummary s = Summarize(http.exchanges(), click, stop);
        sent += s.sent;
        rounds += s.rounds;
        mostAtOnce = std::max(mostAtOnce, static_cast<double>(s.mostAtOnce));
        firstRequest += s.first;
        underWay += s.underWay;
        for (const auto& e : backend.Journal())
            if (e.status != 0) ++answered;

        const auto lines = log.Lines();
        std::array<double, kMarkCount> marks{};
        marks[0] = Ms(stop - click);
        for (const auto& e : http.exchanges())
            if (e.path == "/auth/login-guest" && e.done) marks[0] = std::min(marks[0], Ms(e.answered - click));
        marks[1] = LoggedAt(lines, "Copying baked items", click, stop);
        marks[2] = Ms(copiedAt.value_or(stop) - click);
        marks[3] = LoggedAt(lines, "Catalog status", click, stop);
        marks[4] = LoggedAt(lines, "Downloading content took", click, stop);
        marks[5] = Ms(menuAt.value_or(stop) - click);
        marks[6] = Ms(stop - click);
        for (std::size_t m = 0; m < kMarkCount; ++m) {
            markMs[m] += marks[m];
            const double from = m ? marks[m - 1] : 0.0;
            for (const auto& f : cadence.ran) {
                const double started = Ms(f.start - click);
                if (started >= from && started < marks[m]) {
                    ++stretchFrames[m];
                    stretchWorkMs[m] += Ms(f.end - f.start);
                }
            }
        }
        for (const auto& f : cadence.ran) slowestFrame = std::max(slowestFrame, Ms(f.end - f.start));

        timeline.clear();
        for (const auto& e : http.exchanges()) {
            std::string text = e.method + " " + e.path;
            if (!e.done) text += ", unanswered";
            else
                text += ", answered " + std::to_string(static_cast<int>(Ms(e.answered - e.sent))) + " ms later (" + std::to_string(e.status) +
                        ", " + std::to_string(e.bytes) + " bytes)";
            timeline.push_back({e.sent, std::move(text)});
        }
        for (const auto& line : lines) timeline.push_back(line);
        if (copiedAt) timeline.push_back({*copiedAt, "the shipped item set is copied"});
        if (menuAt) timeline.push_back({*menuAt, "the main menu is the current scene"});
        timeline.push_back({stop, "the main menu is drawn"});
        std::stable_sort(timeline.begin(), timeline.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
        lastClick = click;
        end();
    }
    using C = benchmark::Counter;
    state.counters["requests"] = C(sent, C::kAvgIterations);
    state.counters["answered_by_double"] = C(answered, C::kAvgIterations);
    state.counters["request_rounds"] = C(rounds, C::kAvgIterations);
    state.counters["most_at_once"] = mostAtOnce;
    state.counters["first_request_ms"] = C(firstRequest, C::kAvgIterations);
    state.counters["requests_under_way_ms"] = C(underWay, C::kAvgIterations);
    state.counters["signed_in_ms"] = C(markMs[0], C::kAvgIterations);
    state.counters["catalogue_begun_ms"] = C(markMs[1], C::kAvgIterations);
    state.counters["shipped_copied_ms"] = C(markMs[2], C::kAvgIterations);
    state.counters["catalogue_loaded_ms"] = C(markMs[3], C::kAvgIterations);
    state.counters["downloaded_ms"] = C(markMs[4], C::kAvgIterations);
    state.counters["menu_current_ms"] = C(markMs[5], C::kAvgIterations);
    double frames = 0, work = 0;
    for (std::size_t m = 0; m < kMarkCount; ++m) frames += stretchFrames[m], work += stretchWorkMs[m];
    state.counters["frames"] = C(frames, C::kAvgIterations);
    state.counters["frame_work_ms"] = C(work, C::kAvgIterations);
    state.counters["main_cpu_ms"] = C(mainCpu, C::kAvgIterations);
    state.counters["slowest_frame_ms"] = slowestFrame;

    const double n = std::max<double>(1, static_cast<double>(state.iterations()));
    std::fprintf(stderr, "a sign-in by its stretches, the mean of %d (ms after the click; frames; main-thread work in ms):\n", run);
    for (std::size_t m = 0; m < kMarkCount; ++m)
        std::fprintf(stderr, "  %7.1f  +%6.1f  %5.1f frames  %6.1f ms  %s\n", markMs[m] / n, (markMs[m] - (m ? markMs[m - 1] : 0.0)) / n,
                     stretchFrames[m] / n, stretchWorkMs[m] / n, kMarks[m]);
    std::fprintf(stderr, "the last sign-in, in ms after the click:\n");
    for (const auto& line : timeline) std::fprintf(stderr, "  %8.1f  %s\n", Ms(line.at - lastClick), line.text.c_str());
}
BENCHMARK(BM_GuestSignInToMenuDrawn)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
