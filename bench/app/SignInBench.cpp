// "Play as guest" to the main menu drawn: the whole game as the game program composes it, over an
// offscreen world, signing a new guest in at the back-end double on loopback. Frames run on the game
// program's cadence (60 a second, each advancing by the real time since the last), so the answers,
// the fades and the main thread's work take as long as they do for a player. Every HTTP request of
// the client is timed from its sending to its answer on the loop, and the log lines are timed too:
// the mean of each stretch of the sign-in and the last run's requests and lines are printed after
// the benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <string_view>

#include "GuestClient.h"
#include "app/state/GameItemCatalog.h"
#include "core/Log.h"

using namespace AppBench;

namespace {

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
    Doubles doubles;
    if (!doubles.started()) {
        state.SkipWithError("the back-end double does not start");
        return;
    }
    Peers::Backend::BackendServer& backend = doubles.backend();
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
        GuestClient client(doubles, http, analytics, BenchDeviceId(run++), 1280, 720);
        if (const std::string problem = client.Start(); !problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
        FrameCadence& cadence = client.cadence();
        WatchingRenderer& watch = client.watch();
        std::optional<Clock::time_point> menuAt, copiedAt;
        double cpu0 = 0;
        Clock::time_point click;
        client.PressAndRelease(client.guest(), [&] {
            backend.ClearJournal();
            http.Restart();
            log.Clear();
            cadence.ran.clear();
            watch.watching = true;
            cpu0 = ThreadCpuMs();
            click = Clock::now();
        });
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
