// The table's frame cost. A whole single-player game with animations on, headless at 60 frames a
// second of virtual time (the rules engine, the computer players, the widgets, the tweens; no
// drawing): frames per second of wall time and the slowest frame. And one drawn frame of a table
// mid-hand with the shipped art, offscreen at three sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "Measures.h"
#include "app/shell/DialogPopup.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameItemCatalog.h"
#include "io/AppPaths.h"
#include "kit/ScreenHarness.h"
#include "media/Renderers.h"
#include "table/game/ZorvaGameScene.h"
#include "table/game/ZorvaSinglePlayer.h"
#include "table/sandbox/SandboxTable.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewSystem.h"
#include "ui/views/ViewSystemAssets.h"

namespace {

using namespace Velmo::Frontend;
using namespace Game::Zorva;
using BenchSupport::ProcessCpuMs;
using BenchSupport::ThreadCpuMs;

// A table on a headless screen, in a scratch data folder, with the shipped art when asked.
struct BenchTable {
    std::filesystem::path dir;
    Io::ScopedAppPaths paths;
    Kit::ScreenHarness screen;
    ZorvaGameScene* scene = nullptr;
    Core::SubscriptionBag answers;

    static std::filesystem::path ScratchFolder() {
        auto d = std::filesystem::temp_directory_path() / ("zorva-table-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }

    BenchTable(int width, int height, bool art)
        : dir(ScratchFolder()),
          paths(Io::AppPaths{dir / "data", dir / "cache", dir / "config", std::filesystem::path(ZORVA_BINARY_DIR) / "assets"}),
          screen(Kit::ScreenOptions{.width = width, .height = height}) {
        Io::AppPaths::Current().EnsureCreated();
        ViewSystemAssets::RegisterTemplates(screen.world);
        ViewSystem::Initialize(ViewSystemAssets::DefaultConfig());
        DialogPopup::RegisterTemplate(screen.world);
        GameAssets::Templates.Shared.DialogPopup = TemplateRef(DialogPopup::kTemplate);
        AppState::Initialize(*screen.canvas.GetComponent<Engine::Canvas>());
        ZorvaSinglePlayer::RegisterTemplates(screen.world);
        if (art) {
            GameItemCatalog::InitializeGameItemCatalog();
            auto task = LoadShippedItems();
            for (int i = 0; i < 100000 && !task.IsCompleted(); ++i) {
                screen.Frames(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    ~BenchTable() {
        if (scene) scene->node().Destroy();
        screen.Frames(1);
        AppState::Reset();
        GameAssets::Reset();
        GameItemCatalog::InitializeGameItemCatalog();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A game at the shipped pace; the local seat answers its prompts with the first legal choice a
    // frame later, as a quick player would.
    void Start(int seed, int winningScore) {
        scene = &AppState::scene()->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
        ZorvaOptions options;
        options.winningScore = winningScore;
        scene->InitializeSinglePlayerGame(options, seed);
        ZorvaGameCore& g = *scene->game();
        auto later = [&g](std::function<void()> answer) {
            Core::Loop::Current().NextFrame([&g, answer = std::move(answer)] {
                if (g.IsDisposed()) return;
                try {
                    answer();
                } catch (const std::exception&) {
                }
            });
        };
        answers += g.OnPlayerShouldBid.Subscribe([&g, later](ZorvaPlayer&) {
            later([&g] {
                for (auto bid : {ZorvaBidType::Hokum, ZorvaBidType::Pass, ZorvaBidType::San})
                    if (g.IsBidLegal(bid)) return void(g.Bid(bid));
            });
        });
        answers += g.OnPlayerShouldPickSuit.Subscribe([&g, later](ZorvaPlayer&) {
            later([&g] {
                for (int s = 0; s < 4; ++s)
                    if (g.IsSuitLegal(static_cast<Game::Common::CardSuit>(s))) return void(g.SwitchTrump(static_cast<Game::Common::CardSuit>(s)));
            });
        });
        answers += g.OnPlayerShouldDouble.Subscribe([&g, later](ZorvaPlayer& p) {
            const int seat = p.seatingIndex;
            later([&g, seat] { g.SkipDouble(seat); });
        });
        answers += g.OnPlayerShouldDeclareProject.Subscribe([&g, later](ZorvaPlayer&) { later([&g] { g.DeclareProject(nullptr, nullptr); }); });
        answers += g.OnPlayerShouldAnnounceIkka.Subscribe([&g, later](ZorvaPlayer& p, const Game::Common::Card&) {
            ZorvaPlayer* leader = &p;
            later([&g, leader] { g.AnnounceIkka(*leader); });
        });
        answers += g.OnPlayerShouldPlayCard.Subscribe([&g, later](ZorvaPlayer&, const CardBundle& playable) {
            if (playable.empty()) return;
            const Game::Common::Card card = playable.front();
            later([&g, card] { g.PlayCard(card, Game::Common::PlaySource::Unknown); });
        });
    }
};

// The slowest frame by the main thread's processor time (which a loaded machine does not inflate
// the way it does wall time), where it fell and what the game was doing: printed after the run.
struct WorstFrame {
    double cpuMs = 0;
    std::int64_t index = 0;
    std::string during;
};
std::vector<WorstFrame> worstFrames;

void BM_WholeGameHeadless(benchmark::State& state) {
    std::int64_t frames = 0;
    double slowest = 0, slowestCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<BenchTable>(1920, 1080, false);
        table->Start(static_cast<int>(state.iterations()) + 17, 152);
        state.ResumeTiming();
        std::int64_t n = 0;
        WorstFrame worst;
        while (!table->scene->gameOverPopupShown() && n < 2'000'000) {
            const ZorvaGameCore* g = table->scene->game();
            const std::string before = g ? ToString(g->state()) : "no game";
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = ThreadCpuMs();
            table->screen.Frames(1);
            const double cpu = ThreadCpuMs() - c0;
            slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (cpu > worst.cpuMs) {
                g = table->scene->game();
                worst = {cpu, n, before + " -> " + (g ? ToString(g->state()) : "no game")};
            }
            ++n;
        }
        slowestCpu = std::max(slowestCpu, worst.cpuMs);
        worstFrames.push_back(worst);
        frames += n;
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_cpu_ms"] = slowestCpu;
    for (const auto& w : worstFrames)
        std::fprintf(stderr, "worst frame: %.3f ms of processor time, frame %lld (%s)\n", w.cpuMs, static_cast<long long>(w.index),
                     w.during.c_str());
    worstFrames.clear();
}
BENCHMARK(BM_WholeGameHeadless)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A table in the middle of its first hand: eight tricks' worth of cards, bubbles, header, previous trick.
void BM_DrawnTableMidHand(benchmark::State& state) {
    BenchTable table(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    table.Start(5, 152);
    ZorvaGameCore& g = *table.scene->game();
    for (int i = 0; i < 200000 && !(g.state() == ZorvaGameState::Playing && g.roundTricks().size() >= 2 && g.currentTrick() &&
                                    g.currentTrick()->cards.size() >= 2);
         ++i)
        table.screen.Frames(1);
    g.PauseGame();
    table.screen.Seconds(1);  // everything settled
    Media::OffscreenRenderer& offscreen = table.screen.root.EnableOffscreen();
    for (auto _ : state) {
        // The whole frame, as after a change everywhere (a deal or a collection crossing the table).
        offscreen.rasterizer().Invalidate();
        table.screen.world.RunFrame(Kit::ScreenHarness::kFrame);
        benchmark::DoNotOptimize(offscreen.frame().pixels.data());
    }
    state.counters["items"] = static_cast<double>(Engine::BuildDrawList(table.screen.world).items.size());
}
BENCHMARK(BM_DrawnTableMidHand)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The processor time of one trick on a drawn table at the shipped pace (the second trick of a hand:
// four cards played and the trick collected, a local seat among them), per second of play at 60 frames a second: the
// process's time (the rasterizer's threads among it) and the main thread's, over the whole trick and
// over its busiest second. Frames advance the game clock by a frame each, so the figure does not
// depend on how busy the machine is.
void BM_OneTrickDrawn(benchmark::State& state) {
    BenchTable table(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    table.Start(5, 152);
    ZorvaGameCore& g = *table.scene->game();
    // From the end of the first trick's collection to the end of the second's.
    auto trickBegun = [&] { return g.roundTricks().size() == 1 && !table.scene->table()->IsCollectingTrick(); };
    for (int i = 0; i < 200000 && !trickBegun(); ++i) table.screen.Frames(1);
    if (!trickBegun()) {
        state.SkipWithError("the second trick does not begin");
        return;
    }
    Media::OffscreenRenderer& offscreen = table.screen.root.EnableOffscreen();
    table.screen.world.RunFrame(Kit::ScreenHarness::kFrame);  // the first, whole frame
    double processCpu = 0, mainCpu = 0, busiest = 0, frames = 0, tiles = 0;
    for (auto _ : state) {
        std::vector<double> perFrame;  // the process's processor time of each frame
        const std::uint64_t tiles0 = offscreen.rasterizer().tilesDrawn();
        const double main0 = ThreadCpuMs();
        while (!(g.roundTricks().size() >= 2 && !table.scene->table()->IsCollectingTrick()) && perFrame.size() < 100000) {
            const double c0 = ProcessCpuMs();
            table.screen.world.RunFrame(Kit::ScreenHarness::kFrame);
            perFrame.push_back(ProcessCpuMs() - c0);
        }
        mainCpu += ThreadCpuMs() - main0;
        tiles += static_cast<double>(offscreen.rasterizer().tilesDrawn() - tiles0);
        double sum = 0, window = 0;
        for (std::size_t i = 0; i < perFrame.size(); ++i) {
            sum += perFrame[i];
            window += perFrame[i];
            if (i >= 60) window -= perFrame[i - 60];
            if (i + 1 >= 60) busiest = std::max(busiest, window);
        }
        if (perFrame.size() < 60) busiest = std::max(busiest, window * 60 / std::max<double>(1, static_cast<double>(perFrame.size())));
        processCpu += sum;
        frames += static_cast<double>(perFrame.size());
    }
    const double playMs = frames * 1000.0 / 60.0;
    const auto& frame = offscreen.frame();
    const double tilesPerFrame = std::ceil(frame.width / double{Media::SoftwareRasterizer::kTileWidth}) *
                                 std::ceil(frame.height / double{Media::SoftwareRasterizer::kTileHeight});
    using C = benchmark::Counter;
    state.counters["frames"] = C(frames, C::kAvgIterations);
    state.counters["cpu_percent_of_core"] = 100 * processCpu / playMs;
    state.counters["busiest_second_percent"] = 100 * busiest / 1000.0;
    state.counters["main_thread_percent"] = 100 * mainCpu / playMs;
    state.counters["tiles_redrawn_percent"] = 100 * tiles / std::max(1.0, frames * tilesPerFrame);
}
BENCHMARK(BM_OneTrickDrawn)->Args({1920, 1080})->Iterations(1)->Unit(benchmark::kMillisecond);

// Where a drawn table's memory goes at 1920 × 1080 with the shipped art, mid-hand: resident size,
// the frame, and the textures the frame draws (decoded pixels and the renderer's premultiplied
// copy) against what they would take at the size they are drawn. Counters, no timing.
void BM_TableMemory(benchmark::State& state) {
    const double startKiB = static_cast<double>(BenchSupport::ResidentKiB());
    BenchTable table(1920, 1080, true);
    table.Start(5, 152);
    ZorvaGameCore& g = *table.scene->game();
    for (int i = 0; i < 200000 && !(g.state() == ZorvaGameState::Playing && g.roundTricks().size() >= 2); ++i) table.screen.Frames(1);
    g.PauseGame();
    table.screen.Seconds(1);
    Media::OffscreenRenderer& offscreen = table.screen.root.EnableOffscreen();
    table.screen.world.RunFrame(Kit::ScreenHarness::kFrame);
    for (auto _ : state) benchmark::DoNotOptimize(offscreen.frame().pixels.data());
    const BenchSupport::TextureMemory textures = BenchSupport::DrawnTextureMemory(table.screen.world);
    const double mib = 1024.0 * 1024.0;
    state.counters["resident_MiB"] = static_cast<double>(BenchSupport::ResidentKiB()) / 1024.0;
    state.counters["resident_at_start_MiB"] = startKiB / 1024.0;
    state.counters["frame_MiB"] = static_cast<double>(offscreen.frame().pixels.capacity()) / mib;
    state.counters["textures_drawn"] = textures.textures;
    state.counters["decoded_MiB"] = textures.decodedBytes / mib;
    state.counters["premultiplied_MiB"] = textures.premultipliedBytes / mib;
    state.counters["at_drawn_size_MiB"] = textures.atDrawnSizeBytes / mib;
    state.counters["label_bitmaps"] = static_cast<double>(table.screen.root.labels().CachedLabels());
}
BENCHMARK(BM_TableMemory)->Iterations(1);

}  // namespace
