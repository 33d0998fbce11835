// One frame of a table-sized scene with the software renderer at 1280 × 720: 60 textured card
// quads (some turned) and 30 labels that do not change between frames.
#include <benchmark/benchmark.h>

#include "MediaScene.h"
#include "core/Loop.h"
#include "media/Renderers.h"

namespace {

struct TableScene {
    Core::Loop loop;
    Engine::World world{loop};
    Engine::WorldScope scope{world};
    Media::SpriteLibrary sprites;
    Media::LabelRenderer labels;
    Media::OffscreenRenderer renderer{labels};

    TableScene() {
        labels.SetSpriteLookup([this](const std::string& n) { return sprites.Find(n); });
        sprites.Register("coin", Media::MakeSprite(Media::Shapes::Circle(64, MediaTest::kGold)));
        world.SetTextMeasurer(std::make_shared<Media::FontTextMeasurer>());
        Engine::Node& root = MediaTest::MakeRootCanvas(world);
        MediaTest::Stretch(world, "Table", &root).AddComponent<Engine::Image>().SetSprite(
            Media::MakeSprite(Media::Shapes::Gradient(64, 64, {0.1f, 0.45f, 0.2f, 1}, {0.05f, 0.25f, 0.1f, 1})));
        auto card = Media::MakeSprite(Media::Shapes::RoundedRect(120, 170, 8, Engine::Color::White(), 3, {0, 0, 0, 1}));
        for (int i = 0; i < 60; ++i) {
            const float x = -800.0f + static_cast<float>(i % 15) * 115.0f, y = -380.0f + static_cast<float>(i / 15) * 190.0f;
            Engine::Node& n = MediaTest::Place(world, "Card" + std::to_string(i), &root, {x, y}, {120, 170});
            if (i % 4 == 0) n.rect().SetLocalEulerAngles({0, 0, static_cast<float>(i % 40) - 20});
            n.AddComponent<Engine::Image>().SetSprite(card);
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
        world.AdvanceFrames(1);  // layout and the first label bitmaps
    }
};

void BM_RenderTableFrame(benchmark::State& state) {
    TableScene scene;
    for (auto _ : state) {
        const auto list = Engine::BuildDrawList(scene.world);
        scene.renderer.Render(list);
        benchmark::DoNotOptimize(scene.renderer.frame().pixels.data());
    }
    state.counters["items"] = static_cast<double>(Engine::BuildDrawList(scene.world).items.size());
}
BENCHMARK(BM_RenderTableFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
