// One frame of a 2,000-node screen: component updates, 100 running tweens, the layout they dirty
// and a pointer raycast; and the same screen with one tween only, scaling a cell or changing its
// size (which lays out again what depends on that size).
#include <benchmark/benchmark.h>

#include "core/Loop.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"

using namespace Engine;

namespace {
struct Spinner : Component {
    float angle = 0;
    void OnUpdate() override { angle += 1; }
};

enum class Tweened { Mixed, OneScale, OneSize };

void BuildScreen(World& world, std::vector<Node*>& tweened, Tweened which = Tweened::Mixed) {
    world.screen().SetSize(1920, 1080);
    Node& canvas = world.CreateNode("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>();
    int made = 1;
    // 40 rows of 49 cells under a vertical list: 1 + 40 + 40*49 = 2001 nodes with the canvas.
    Node& list = world.CreateNode("List", &canvas);
    list.rect().StretchToParent();
    auto& vertical = list.AddComponent<VerticalLayoutGroup>();
    vertical.childForceExpandHeight = false;
    vertical.childControlHeight = true;
    ++made;
    for (int r = 0; r < 40 && made < 2000; ++r) {
        Node& row = world.CreateNode("Row", &list);
        row.AddComponent<HorizontalLayoutGroup>().spacing = 2;
        row.AddComponent<LayoutElement>().preferredHeightValue = 24;
        ++made;
        for (int c = 0; c < 49 && made < 2000; ++c, ++made) {
            Node& cell = world.CreateNode("Cell", &row);
            cell.rect().SetSizeDelta({30, 24});
            cell.AddComponent<Image>();
            if (c % 7 == 0) cell.AddComponent<Spinner>();
            if (c % 10 == 0 && tweened.size() < (which == Tweened::Mixed ? 100u : 1u)) tweened.push_back(&cell);
        }
    }
    for (std::size_t i = 0; i < tweened.size(); ++i) {
        Node* n = tweened[i];
        if (which == Tweened::OneScale || (which == Tweened::Mixed && i % 2 == 0)) Tweens::Scale(n->rect(), 1.5f, 1.0).SetLoops(-1, LoopType::Yoyo);
        else Tweens::SizeDelta(n->rect(), {40, 24}, 1.0).SetLoops(-1, LoopType::Yoyo);
    }
}
}  // namespace

// Frames of the screen with a moving pointer.
static void RunScreen(benchmark::State& state, Tweened which) {
    Core::Loop loop;
    World world(loop);
    WorldScope scope(world);
    std::vector<Node*> tweened;
    BuildScreen(world, tweened, which);
    world.AdvanceFrames(3);
    int i = 0;
    for (auto _ : state) {
        world.input().PointerMove({static_cast<float>(100 + (i++ % 1700)), 540});
        world.RunFrame(1.0 / 60.0);
    }
    state.counters["nodes"] = static_cast<double>(world.NodeCount());
    state.counters["tweens"] = world.tweens().TotalPlaying();
}

static void BM_Frame2000Nodes100Tweens(benchmark::State& state) { RunScreen(state, Tweened::Mixed); }
BENCHMARK(BM_Frame2000Nodes100Tweens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Arg 0: one scale tween; 1: one size tween.
static void BM_Frame2000NodesOneTween(benchmark::State& state) {
    RunScreen(state, state.range(0) == 0 ? Tweened::OneScale : Tweened::OneSize);
}
BENCHMARK(BM_Frame2000NodesOneTween)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
