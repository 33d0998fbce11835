// One computer decision (tree run plus the chosen action's chooser, without the engine applying
// it) and whole computer-only games per second.
#include <benchmark/benchmark.h>

#include "ZorvaMatch.h"
#include "ai/zorva/ZorvaAIBehavior.h"
#include "core/Log.h"
#include "core/Loop.h"

namespace {

using namespace Game::Zorva;
namespace B = Game::Libs::Behaviors;

// A game driven by the shipped tree up to the first moment `ready` holds.
struct Position {
    Core::Loop loop;
    Core::LoopScope scope{loop};
    ZorvaGameCore game{4242, ZorvaOptions{}};
    ZorvaAIBehavior* ai = nullptr;

    bool ready = false;

    template <class Ready>
    explicit Position(Ready isReady) {
        Core::Log::SetStderrEnabled(false);
        game.SetPlayTimers(ZorvaMatch::FastTimers());
        ai = &ZorvaAIBehavior::EnableAIBehaviors(game, ZorvaMatch::LoadBuiltTree("zorva"));
        game.StartGame();
        for (int i = 0; i < 5000 && !(ready = isReady(game)); ++i) loop.AdvanceFrames(1, 1.0 / 60);
    }
};

void BM_BidDecision(benchmark::State& state) {
    Position p([](ZorvaGameCore& g) { return g.state() == ZorvaGameState::Bidding; });
    if (!p.ready) state.SkipWithError("no bidding position reached");
    const auto& tree = p.ai->BehaviorTree();
    for (auto _ : state) {
        p.ai->cardTracker().UpdateCards(p.game.Players().AllPlayers());
        int bid = -1;
        tree->RunEvent<BidEvent>(*p.ai, [&](B::IActionHandler* a) { bid = int(static_cast<BidAction*>(a)->bidType); });
        benchmark::DoNotOptimize(bid);
    }
}
BENCHMARK(BM_BidDecision);

void BM_PlayDecision(benchmark::State& state) {
    Position p([](ZorvaGameCore& g) {
        return g.state() == ZorvaGameState::Playing && g.currentTrick() && g.currentTrick()->cards.size() == 2;
    });
    if (!p.ready) state.SkipWithError("no playing position reached");
    const auto& tree = p.ai->BehaviorTree();
    for (auto _ : state) {
        p.ai->cardTracker().UpdateCards(p.game.Players().AllPlayers());
        std::optional<Card> card;
        tree->RunEvent<PlayEvent>(*p.ai, [&](B::IActionHandler* a) {
            card = p.ai->ChooseCard(static_cast<PlayAction*>(a)->playType);
        });
        benchmark::DoNotOptimize(card);
    }
}
BENCHMARK(BM_PlayDecision);

void BM_WholeGame(benchmark::State& state) {
    Core::Log::SetStderrEnabled(false);
    auto tree = ZorvaMatch::Policy::Tree(ZorvaMatch::LoadBuiltTree("zorva"));
    int seed = 1;
    for (auto _ : state) {
        auto r = ZorvaMatch::Play(seed++, tree, tree);
        benchmark::DoNotOptimize(r);
    }
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond);

}  // namespace
