// The main menu a guest has just reached, as the game program composes it (GuestClient.h): the
// processor time while the player switches tabs at a steady pace, and where the menu's memory goes.
// The back-end double runs in this process and answers what the tabs ask: its requests are counted.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "GuestClient.h"
#include "Measures.h"
#include "media/Renderers.h"
#include "menu/inbox/InboxMessagePopup.h"

using namespace AppBench;

namespace {

using BenchSupport::ProcessCpuMs;

// A guest on the main menu, drawn and come to rest (its entrance and first answers over).
struct MenuReached {
    MenuReached(int width, int height) {
        if (!doubles.started()) {
            problem = "the back-end double does not start";
            return;
        }
        residentBeforeClientKiB = BenchSupport::ResidentKiB();
        client_.emplace(doubles, http, analytics, BenchDeviceId(0), width, height);
        problem = client().Start();
        if (problem.empty()) problem = client().SignInToMenuDrawn();
        if (!problem.empty()) return;
        problem = DismissArrivalPopups();
        if (!problem.empty()) return;
        // Past the heap's release after the scene change.
        const auto rest = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(SceneState::kReleaseMemoryAfterSceneChange + 1));
        client().cadence().StepUntil([&] { return Clock::now() >= rest; }, 10);
        menu = CurrentSceneAs<MainMenuScene>();
        if (!menu || !menu->navigationBar) problem = "the main menu has no navigation bar: " + WhereItStands();
    }
    GuestClient& client() { return *client_; }

    // Closes what the menu shows on arrival (the announcements it fetches) with their own buttons, as
    // a player does before anything else.
    std::string DismissArrivalPopups() {
        FrameCadence& cadence = client().cadence();
        if (!cadence.StepUntil(
                [] {
                    auto& announcements = GameServices::API()->Announcements().UserAnnouncements();
                    return announcements.HasValue() && !announcements.IsFetching();
                },
                120))
            return "the main menu's announcements do not come";
        for (int shown = 0; shown < 10; ++shown) {
            cadence.Step();
            auto* popup = client().world().FindFirst<InboxMessagePopup>();
            if (!popup || !popup->node().activeInHierarchy()) return {};
            const Engine::Ref<InboxMessagePopup> open(popup);
            auto usable = [&] {
                return open && open->confirmButton && TestSupport::Usable(client().world(), open->confirmButton->node());
            };
            if (!cadence.StepUntil(usable, 120)) return "the announcement's button is not usable";
            client().PressAndRelease(open->confirmButton->node());
            if (!cadence.StepUntil([&] { return !open || !open->node().activeInHierarchy(); }, 120)) return "the announcement does not close";
        }
        return "the announcements keep coming";
    }

    Doubles doubles;
    QuietSender analytics;
    RecordingHttpService http{Io::CurlHttpService::Shared()};
    std::optional<GuestClient> client_;
    MainMenuScene* menu = nullptr;
    std::string problem;
    long residentBeforeClientKiB = 0;
};

// Tab switches at a player's pace, one every half second through the tabs a guest may open, for
// ten seconds: the process's processor time over the wall time (all threads, the rasterizer's
// workers among them), its busiest second, and the main thread's share.
void BM_MainMenuTabSwitching(benchmark::State& state) {
    MenuReached at(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!at.problem.empty()) {
        state.SkipWithError(at.problem.c_str());
        return;
    }
    MainMenuTabBar& bar = *at.menu->navigationBar;
    std::vector<int> tabs;
    for (int i = 0; i < static_cast<int>(bar.tabButtons.size()); ++i)
        if (!bar.IsRestricted(i) && bar.IsTabAvailable(i)) tabs.push_back(i);
    if (tabs.size() < 2) {
        state.SkipWithError("fewer than two tabs a guest may open");
        return;
    }
    FrameCadence& cadence = at.client().cadence();
    constexpr double kSeconds = 10, kEvery = 0.5;
    double processCpu = 0, mainCpu = 0, wall = 0, busiest = 0, frames = 0, requests = 0, switches = 0, slowest = 0, tiles = 0, quads = 0;
    for (auto _ : state) {
        at.http.Restart();
        cadence.ran.clear();
        // Per frame: when it ended and the process's processor time then, for the busiest second.
        std::deque<std::pair<Clock::time_point, double>> window;
        Media::SoftwareRasterizer& rasterizer = at.client().root().offscreen()->rasterizer();
        const std::uint64_t tiles0 = rasterizer.tilesDrawn(), quads0 = rasterizer.opsDrawn();
        const double cpu0 = ProcessCpuMs(), main0 = ThreadCpuMs();
        const auto start = Clock::now();
        std::size_t next = 0;
        for (int k = 0; k < static_cast<int>(kSeconds / kEvery); ++k) {
            int tab = tabs[next++ % tabs.size()];
            if (tab == bar.selectedTabIndex) tab = tabs[next++ % tabs.size()];
            at.client().PressAndRelease(bar.tabButtons[static_cast<std::size_t>(tab)].button->node());
            ++switches;
            const auto until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>((k + 1) * kEvery));
            while (Clock::now() < until) {
                cadence.Step();
                const auto now = Clock::now();
                const double cpu = ProcessCpuMs();
                window.emplace_back(now, cpu);
                while (now - window.front().first > std::chrono::seconds(1)) window.pop_front();
                if (now - start >= std::chrono::seconds(1))
                    busiest = std::max(busiest, (cpu - window.front().second) / Ms(now - window.front().first));
            }
        }
        const double elapsed = Ms(Clock::now() - start);
        processCpu += ProcessCpuMs() - cpu0;
        mainCpu += ThreadCpuMs() - main0;
        wall += elapsed;
        frames += static_cast<double>(cadence.ran.size());
        for (const auto& f : cadence.ran) slowest = std::max(slowest, Ms(f.end - f.start));
        requests += static_cast<double>(at.http.exchanges().size());
        tiles += static_cast<double>(rasterizer.tilesDrawn() - tiles0);
        quads += static_cast<double>(rasterizer.opsDrawn() - quads0);
    }
    const auto& frame = at.client().root().offscreen()->frame();
    const double tilesPerFrame = std::ceil(frame.width / double{Media::SoftwareRasterizer::kTileWidth}) *
                                 std::ceil(frame.height / double{Media::SoftwareRasterizer::kTileHeight});
    using C = benchmark::Counter;
    state.counters["cpu_percent_of_core"] = 100 * processCpu / wall;
    state.counters["busiest_second_percent"] = 100 * busiest;
    state.counters["main_thread_percent"] = 100 * mainCpu / wall;
    state.counters["switches"] = C(switches, C::kAvgIterations);
    state.counters["frames"] = C(frames, C::kAvgIterations);
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["requests"] = C(requests, C::kAvgIterations);
    // The share of the frame's tiles drawn again, over every frame of the stretch.
    state.counters["tiles_redrawn_percent"] = 100 * tiles / std::max(1.0, frames * tilesPerFrame);
    // Quads drawn into tiles (one quad over three tiles counts three), a frame.
    state.counters["quads_per_frame"] = quads / std::max(1.0, frames);
}
BENCHMARK(BM_MainMenuTabSwitching)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Where the main menu's memory goes at 1920 × 1080, drawn and at rest: the process's resident size
// (the back-end double's share is in it: the size before the client was composed is given too), the
// frame, the textures the frame draws against their size as drawn, and the label bitmaps.
void BM_MainMenuMemory(benchmark::State& state) {
    const double startKiB = static_cast<double>(BenchSupport::ResidentKiB());
    MenuReached at(1920, 1080);
    if (!at.problem.empty()) {
        state.SkipWithError(at.problem.c_str());
        return;
    }
    Media::OffscreenRenderer& offscreen = *at.client().root().offscreen();
    for (auto _ : state) benchmark::DoNotOptimize(offscreen.frame().pixels.data());
    const BenchSupport::TextureMemory textures = BenchSupport::DrawnTextureMemory(at.client().world());
    const double mib = 1024.0 * 1024.0;
    state.counters["resident_MiB"] = static_cast<double>(BenchSupport::ResidentKiB()) / 1024.0;
    state.counters["resident_at_start_MiB"] = startKiB / 1024.0;
    state.counters["resident_before_client_MiB"] = static_cast<double>(at.residentBeforeClientKiB) / 1024.0;
    const struct mallinfo2 heap = ::mallinfo2();
    state.counters["heap_in_use_MiB"] = static_cast<double>(heap.uordblks + heap.hblkhd) / mib;
    state.counters["heap_free_MiB"] = static_cast<double>(heap.fordblks) / mib;
    state.counters["frame_MiB"] = static_cast<double>(offscreen.frame().pixels.capacity()) / mib;
    state.counters["textures_drawn"] = textures.textures;
    state.counters["decoded_MiB"] = textures.decodedBytes / mib;
    state.counters["premultiplied_MiB"] = textures.premultipliedBytes / mib;
    state.counters["at_drawn_size_MiB"] = textures.atDrawnSizeBytes / mib;
    state.counters["label_bitmaps"] = static_cast<double>(at.client().root().labels().CachedLabels());
}
BENCHMARK(BM_MainMenuMemory)->Iterations(1);

}  // namespace
