// A table-sized frame: the felt, 60 card quads (a quarter of them turned), 30 labels and three
// rounded panels with soft shadows, drawn whole at 1280 × 720, 1920 × 1080 and 2560 × 1440, offscreen
// and in a window (the window path includes copying to the window and presenting). The window
// benchmarks need a display (run them under Xvfb). A frame in which only the local hand moves,
// and an idle window's processor use over 10 s, complete the picture.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include "MediaScene.h"
#include "core/Loop.h"
#include "media/DesktopHost.h"
#include "media/Renderers.h"

namespace {

struct TableScene {
    Core::Loop loop;
    Engine::World world{loop};
    Engine::WorldScope scope{world};
    Media::SpriteLibrary sprites;
    Media::LabelRenderer labels;
    std::vector<Engine::Node*> hand;
    Engine::Node* root = nullptr;

    explicit TableScene(int width, int height) {
        world.screen().SetSize(width, height);
        labels.SetSpriteLookup([this](const std::string& n) { return sprites.Find(n); });
        sprites.Register("coin", Media::MakeSprite(Media::Shapes::Circle(64, MediaTest::kGold)));
        world.SetTextMeasurer(std::make_shared<Media::FontTextMeasurer>());
        Engine::Node& root = MediaTest::MakeRootCanvas(world);
        this->root = &root;
        MediaTest::Stretch(world, "Table", &root).AddComponent<Engine::Image>().SetSprite(
            Media::MakeSprite(Media::Shapes::Gradient(64, 64, {0.1f, 0.45f, 0.2f, 1}, {0.05f, 0.25f, 0.1f, 1})));
        auto card = Media::MakeSprite(Media::Shapes::RoundedRect(250, 350, 20, Engine::Color::White(), 3, {0.6f, 0.6f, 0.6f, 1}));
        for (int i = 0; i < 60; ++i) {
            const float x = -800.0f + static_cast<float>(i % 15) * 115.0f, y = -380.0f + static_cast<float>(i / 15) * 190.0f;
            Engine::Node& n = MediaTest::Place(world, "Card" + std::to_string(i), &root, {x, y}, {120, 170});
            if (i % 4 == 0) n.rect().SetLocalEulerAngles({0, 0, static_cast<float>(i % 40) - 20});
            n.AddComponent<Engine::Image>().SetSprite(card);
            if (i < 8) hand.push_back(&n);
        }
        for (int i = 0; i < 3; ++i) {
            auto& panel = MediaTest::Place(world, "Panel" + std::to_string(i), &root, {-600.0f + 600.0f * static_cast<float>(i), 300},
                                           {420, 200})
                              .AddComponent<Engine::Image>();
            panel.color = {0.13f, 0.17f, 0.24f, 0.9f};
            panel.cornerRadius = 24;
            panel.outlineWidth = 1;
            panel.outlineColor = {0.23f, 0.27f, 0.39f, 1};
            panel.shadow = {Engine::Color{0, 0, 0, 0.35f}, {0, -8}, 24, 0};
        }
        for (int i = 0; i < 30; ++i) {
            const float x = -700.0f + static_cast<float>(i % 5) * 350.0f, y = 420.0f - static_cast<float>(i / 5) * 60.0f;
            const std::string text = i % 3 == 0 ? "<sprite name=coin> " + std::to_string(100 * i)
                                   : i % 3 == 1 ? Media::TextShaper::Shape("\xd8\xa7\xd9\x84\xd9\x84\xd8\xa7\xd8\xb9\xd8\xa8 " + std::to_string(i))
                                                : "Player " + std::to_string(i);
            auto& label = MediaTest::AddLabel(MediaTest::Place(world, "Label" + std::to_string(i), &root, {x, y}, {300, 50}),
                                              text, 32);
            label.rightToLeft = i % 3 == 1;
        }
        world.AdvanceFrames(1);  // layout
    }

    // The local hand eases a little further each frame.
    void MoveHand(int frame) {
        for (std::size_t k = 0; k < hand.size(); ++k) {
            auto& rt = hand[k]->rect();
            rt.SetAnchoredPosition({rt.anchoredPosition().x, -380.0f + 20.0f * std::sin(0.1f * static_cast<float>(frame + k))});
        }
    }
};

const std::vector<std::pair<int, int>> kSizes{{1280, 720}, {1920, 1080}, {2560, 1440}};

void Sizes(benchmark::internal::Benchmark* b) {
    for (auto [w, h] : kSizes) b->Args({w, h});
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
}

void OffscreenFrame(benchmark::State& state, int threads) {
    TableScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Media::OffscreenRenderer renderer{scene.labels, threads};
    for (auto _ : state) {
        renderer.rasterizer().Invalidate();  // the whole frame, as after a change everywhere
        renderer.Render(Engine::BuildDrawList(scene.world));
        benchmark::DoNotOptimize(renderer.frame().pixels.data());
    }
    state.counters["items"] = static_cast<double>(Engine::BuildDrawList(scene.world).items.size());
    state.counters["threads"] = renderer.rasterizer().threads();
}
void BM_OffscreenFrame(benchmark::State& state) { OffscreenFrame(state, 0); }
BENCHMARK(BM_OffscreenFrame)->Apply(Sizes);
// The same work on one thread: the processor time a frame costs in all.
void BM_OffscreenFrameOneThread(benchmark::State& state) { OffscreenFrame(state, 1); }
BENCHMARK(BM_OffscreenFrameOneThread)->Apply(Sizes);

std::unique_ptr<Media::WindowRenderer> OpenWindow(benchmark::State& state, Media::LabelRenderer& labels, int w, int h) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display (run under Xvfb)");
        return nullptr;
    }
    try {
        return std::make_unique<Media::WindowRenderer>(labels, "Zorva frame bench", w, h);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

void BM_WindowFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    TableScene scene(w, h);
    auto window = OpenWindow(state, scene.labels, w, h);
    if (!window) return;
    int dw = 0, dh = 0;
    window->DrawableSize(dw, dh);
    scene.world.screen().SetSize(dw, dh);
    scene.world.AdvanceFrames(1);
    for (auto _ : state) {
        window->rasterizer().Invalidate();
        window->RequestFullPresent();
        window->Render(Engine::BuildDrawList(scene.world));
    }
    state.counters["drawable_w"] = dw;
}
BENCHMARK(BM_WindowFrame)->Apply(Sizes);

// Only the hand moves: the tiles it touches are drawn and presented.
void BM_WindowHandMoving(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    TableScene scene(w, h);
    auto window = OpenWindow(state, scene.labels, w, h);
    if (!window) return;
    int dw = 0, dh = 0, frame = 0;
    window->DrawableSize(dw, dh);
    scene.world.screen().SetSize(dw, dh);
    scene.world.SetRenderer(window.get());
    scene.world.AdvanceFrames(1);
    const auto tiles = window->rasterizer().tilesDrawn();
    for (auto _ : state) {
        scene.MoveHand(++frame);
        scene.world.AdvanceFrames(1);  // the frame loop itself, which renders
    }
    state.counters["tiles_per_frame"] =
        benchmark::Counter(static_cast<double>(window->rasterizer().tilesDrawn() - tiles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WindowHandMoving)->Apply(Sizes);

// One card leaves or comes back each frame while a label near the end of the draw list counts:
// a frame of a transition in which operations appear and leave while others change elsewhere.
void BM_OffscreenAppearAndChange(benchmark::State& state) {
    TableScene scene(1920, 1080);
    Media::OffscreenRenderer renderer{scene.labels, 1};
    auto* counter = scene.root->Find("Label29")->GetComponent<Engine::TextLabel>();
    Engine::Node* card = scene.root->Find("Card0");
    renderer.Render(Engine::BuildDrawList(scene.world));
    const auto tiles = renderer.rasterizer().tilesDrawn();
    int frame = 0;
    for (auto _ : state) {
        card->SetActive(frame % 2 == 1);
        counter->SetText("Player " + std::to_string(++frame));
        scene.world.AdvanceFrames(1);
        renderer.Render(Engine::BuildDrawList(scene.world));
    }
    state.counters["tiles_per_frame"] =
        benchmark::Counter(static_cast<double>(renderer.rasterizer().tilesDrawn() - tiles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OffscreenAppearAndChange)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A popup fading in over the table, one step a frame: the dimmer covers the whole frame, so every
// tile is drawn; what lies under it stays the same.
void BM_OffscreenPopupFade(benchmark::State& state) {
    TableScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Media::OffscreenRenderer renderer{scene.labels, 1};
    Engine::Node& dim = MediaTest::Stretch(scene.world, "Dim", scene.root);
    auto& dimmer = dim.AddComponent<Engine::Image>();
    auto& popup = MediaTest::Place(scene.world, "Popup", &dim, {0, 0}, {700, 420}).AddComponent<Engine::Image>();
    popup.cornerRadius = 24;
    MediaTest::AddLabel(MediaTest::Place(scene.world, "Title", &popup.node(), {0, 120}, {600, 80}), "Round over", 48);
    int frame = 0;
    auto step = [&] {
        const float a = static_cast<float>(frame++ % 20) / 20;
        dimmer.color = {0, 0, 0, 0.05f + 0.5f * a};
        popup.color = {0.9f, 0.9f, 0.95f, 0.1f + 0.9f * a};
        scene.world.AdvanceFrames(1);
        renderer.Render(Engine::BuildDrawList(scene.world));
    };
    step(), step();  // the fade under way
    const auto ops = renderer.rasterizer().opsDrawn();
    for (auto _ : state) step();
    state.counters["quads_per_frame"] =
        benchmark::Counter(static_cast<double>(renderer.rasterizer().opsDrawn() - ops), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OffscreenPopupFade)->Apply(Sizes);

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// An idle table in a 1920 × 1080 window, run by the desktop host at 60 frames per second for 10 s.
void BM_IdleWindow(benchmark::State& state) {
    TableScene scene(1920, 1080);
    auto window = OpenWindow(state, scene.labels, 1920, 1080);
    if (!window) return;
    Media::DesktopHost host(scene.world, *window);
    host.Step(1.0 / 60);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = CpuSeconds();
        const auto presents = window->presentCount();
        host.Run(60.0, [&] { return std::chrono::steady_clock::now() - start < std::chrono::seconds(10); });
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["cpu_percent_of_one_core"] = 100.0 * (CpuSeconds() - cpu0) / wall;
        state.counters["presents"] = static_cast<double>(window->presentCount() - presents);
        state.counters["frames"] = static_cast<double>(scene.world.clock().FrameCount());
    }
}
BENCHMARK(BM_IdleWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
