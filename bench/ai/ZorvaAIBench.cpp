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

// A game driven by the shipped tree up to the first moment `ready` holds (the first seed from 4242
// on whose game reaches it).
struct Position {
    Core::Loop loop;
    Core::LoopScope scope{loop};
    std::unique_ptr<ZorvaGameCore> owned;
    ZorvaAIBehavior* ai = nullptr;
    bool ready = false;

    ZorvaGameCore& game() { return *owned; }

    template <class Ready>
    explicit Position(Ready isReady) {
        Core::Log::SetStderrEnabled(false);
        for (int seed = 4242; seed < 4342 && !ready; ++seed) {
            if (owned) owned->Dispose();
            owned = std::make_unique<ZorvaGameCore>(seed, ZorvaOptions{});
            owned->SetPlayTimers(ZorvaMatch::FastTimers());
            ai = &ZorvaAIBehavior::EnableAIBehaviors(*owned, ZorvaMatch::LoadBuiltTree("zorva"));
            owned->StartGame();
            for (int i = 0; i < 5000 && !(ready = isReady(*owned)); ++i) loop.AdvanceFrames(1, 1.0 / 60);
        }
    }
};

template <class Ready>
void BidDecision(benchmark::State& state, Ready isReady) {
    Position p(isReady);
    if (!p.ready) state.SkipWithError("no bidding position reached");
    const auto& tree = p.ai->BehaviorTree();
    for (auto _ : state) {
        p.ai->cardTracker().UpdateCards(p.game().Players().AllPlayers());
        int bid = -1;
        tree->RunEvent<BidEvent>(*p.ai, [&](B::IActionHandler* a) { bid = int(static_cast<BidAction*>(a)->bidType); });
        benchmark::DoNotOptimize(bid);
    }
}

void BM_BidDecision(benchmark::State& state) {
    BidDecision(state, [](ZorvaGameCore& g) { return g.state() == ZorvaGameState::Bidding; });
}
BENCHMARK(BM_BidDecision);

// The longest bidding walk: a late seat of the second round, where most rules are tried.
void BM_BidDecisionSecondRound(benchmark::State& state) {
    BidDecision(state, [](ZorvaGameCore& g) {
        return g.state() == ZorvaGameState::Bidding && !g.bidTracker().isFirstRound &&
               g.bidTracker().currentWinningBid == ZorvaBidType::Pass && g.IsBidLegal(ZorvaBidType::Ashkal);
    });
}
BENCHMARK(BM_BidDecisionSecondRound);

template <class Ready>
void PlayDecision(benchmark::State& state, Ready isReady) {
    Position p(isReady);
    if (!p.ready) state.SkipWithError("no playing position reached");
    const auto& tree = p.ai->BehaviorTree();
    for (auto _ : state) {
        p.ai->cardTracker().UpdateCards(p.game().Players().AllPlayers());
        std::optional<Card> card;
        tree->RunEvent<PlayEvent>(*p.ai, [&](B::IActionHandler* a) {
            card = p.ai->ChooseCard(static_cast<PlayAction*>(a)->playType);
        });
        benchmark::DoNotOptimize(card);
    }
}

void BM_PlayDecision(benchmark::State& state) {
    PlayDecision(state, [](ZorvaGameCore& g) {
        return g.state() == ZorvaGameState::Playing && g.currentTrick() && g.currentTrick()->cards.size() == 2;
    });
}
BENCHMARK(BM_PlayDecision);

// A lead in the middle of a Hokum hand, with trumps still out: the longest lead walk.
void BM_LeadDecision(benchmark::State& state) {
    PlayDecision(state, [](ZorvaGameCore& g) {
        const auto trump = g.currentTrumpSuit();
        return g.state() == ZorvaGameState::Playing && trump && g.currentTrick() && g.currentTrick()->cards.empty() &&
               g.Players().ActivePlayer && g.Players().ActivePlayer->cards.size() == 5;
    });
}
BENCHMARK(BM_LeadDecision);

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
