// Plays seeded computer-only games with the shipped tree on every seat and prints one digest per
// game of every event it raised and of its recorded history, for before-and-after comparisons of
// engine changes that must not change any game:
//   zorva_rules_digest [games] [first seed] > digests.txt
//   zorva_rules_digest 1 SEED zero|frames      (prints that game's events)
//   zorva_rules_digest decisions               (the computer player's bid and card decision costs;
//                                               under callgrind: valgrind --tool=callgrind --instr-atstart=no)
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "EventTrace.h"
#include "ai/behaviors/BehaviorTreeConfig.h"
#include "ai/zorva/ZorvaAIBehavior.h"
#include "core/Log.h"
#include "core/Loop.h"
#include "rules/zorva/ZorvaGameHistory.h"

namespace {
using namespace Game::Zorva;
namespace B = Game::Libs::Behaviors;

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Zero timers run a whole game inside StartGame; 1 ms timers run each step from its own frame.
std::uint64_t PlayOne(std::int32_t seed, bool zeroTimers, const std::shared_ptr<const B::BehaviorTree>& tree,
                      std::size_t& events, bool print = false) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    ZorvaPlayTimers timers = ZorvaPlayTimers::ZeroTimers();
    if (!zeroTimers)
        for (float* f : {&timers.delayAfterDealingPhase1, &timers.delayAfterDealingPhase2, &timers.delayAIBid,
                         &timers.delayAIPlay, &timers.delayEndTrick, &timers.postRoundDelay, &timers.capotDisplayTimer,
                         &timers.delayQuickRestartHand, &timers.postGameOverDelay})
            *f = 0.001f;
    auto g = ZorvaGameCore::CreateSinglePlayerGame(ZorvaOptions(), seed, timers);
    ZorvaAIBehavior::EnableAIBehaviors(*g, tree);
    ZorvaTest::EventTrace trace(*g);
    g->StartGame();
    for (int frames = 0; !g->IsGameOver() && frames < 400000; frames += 50) loop.AdvanceFrames(50, 1.0 / 60);
    loop.AdvanceTime(1.0, 0.1);
    std::uint64_t h = 1469598103934665603ull;
    for (const auto& line : trace.lines) h = Fnv(h, line.data(), line.size() + 1);
    const auto bytes = g->gameHistory()->Serialize();
    h = Fnv(h, bytes.data(), bytes.size());
    events = trace.lines.size();
    if (print)
        for (const auto& line : trace.lines) std::printf("%s\n", line.c_str());
    g->CancelRecordGameHistory();
    return h;
}
}  // namespace

// One bid and one card decision of the computer player (refreshing its tracker and running the tree
// to an action, with the chooser for a card; the engine does not apply it), each repeated at a fixed
// position of seed 4242: the time per decision, and instructions counted only around the decisions.
void DecisionCosts(const std::shared_ptr<const B::BehaviorTree>& tree) {
    auto measure = [&](const char* name, auto ready, auto decide) {
        Core::Loop loop;
        Core::LoopScope scope(loop);
        ZorvaGameCore game(4242, ZorvaOptions());
        ZorvaPlayTimers timers = ZorvaPlayTimers::ZeroTimers();
        for (float* f : {&timers.delayAfterDealingPhase1, &timers.delayAfterDealingPhase2, &timers.delayAIBid,
                         &timers.delayAIPlay, &timers.delayEndTrick, &timers.postRoundDelay, &timers.delayQuickRestartHand,
                         &timers.postGameOverDelay})
            *f = 0.001f;
        game.SetPlayTimers(timers);
        ZorvaAIBehavior& ai = ZorvaAIBehavior::EnableAIBehaviors(game, tree);
        game.StartGame();
        for (int i = 0; i < 5000 && !ready(game); ++i) loop.AdvanceFrames(1, 1.0 / 60);
        if (!ready(game)) {
            std::printf("%s: position not reached\n", name);
            return;
        }
        constexpr int kRuns = 2000;
        int sink = 0;
        const auto start = std::chrono::steady_clock::now();
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < kRuns; ++i) sink += decide(ai, game);
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(name);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %.3f us per decision over %d (%d)\n", name, us / kRuns, kRuns, sink);
    };
    auto bid = [&](ZorvaAIBehavior& ai, ZorvaGameCore& g) {
        ai.cardTracker().UpdateCards(g.Players().AllPlayers());
        int chosen = -1;
        tree->RunEvent<BidEvent>(ai, [&](B::IActionHandler* a) { chosen = static_cast<int>(static_cast<BidAction*>(a)->bidType); });
        return chosen;
    };
    measure("bid", [](ZorvaGameCore& g) { return g.state() == ZorvaGameState::Bidding; }, bid);
    // The longest bidding walk: a seat of the second round after passes, where most rules are tried.
    measure("secondbid", [](ZorvaGameCore& g) {
        return g.state() == ZorvaGameState::Bidding && !g.bidTracker().isFirstRound &&
               g.bidTracker().currentWinningBid == ZorvaBidType::Pass && g.IsBidLegal(ZorvaBidType::Ashkal);
    }, bid);
    measure("card", [](ZorvaGameCore& g) {
        return g.state() == ZorvaGameState::Playing && g.currentTrick() && g.currentTrick()->cards.size() == 2;
    }, [&](ZorvaAIBehavior& ai, ZorvaGameCore& g) {
        ai.cardTracker().UpdateCards(g.Players().AllPlayers());
        std::optional<Card> card;
        tree->RunEvent<PlayEvent>(ai, [&](B::IActionHandler* a) { card = ai.ChooseCard(static_cast<PlayAction*>(a)->playType); });
        return card ? card->MaskBit() : -1;
    });
}

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 2000;
    const std::int32_t first = argc > 2 ? std::atoi(argv[2]) : 1;
    Core::Log::SetStderrEnabled(false);
    B::BehaviorTreeConfig config("zorva", ZorvaBehaviorRegistry());
    config.behaviorTreeAsset = std::make_shared<B::FileBinaryAsset>(std::string(ZORVA_BINARY_DIR) + "/assets/ai/zorva.bt");
    const auto tree = config.Load(true);
    if (!tree) {
        std::fprintf(stderr, "no tree in the build's assets/ai/zorva.bt\n");
        return 1;
    }
    if (argc > 1 && std::string(argv[1]) == "decisions") {
        DecisionCosts(tree);
        return 0;
    }
    if (argc > 3) {  // one game's events: [seed] zero|frames
        std::size_t events = 0;
        PlayOne(first, std::string(argv[3]) == "zero", tree, events, true);
        return 0;
    }
    std::uint64_t all = 1469598103934665603ull;
    std::size_t total = 0;
    for (int i = 0; i < games; ++i) {
        for (bool zero : {true, false}) {
            std::size_t events = 0;
            const std::uint64_t h = PlayOne(first + i, zero, tree, events);
            std::printf("%d %s %016llx %zu\n", first + i, zero ? "zero" : "frames", static_cast<unsigned long long>(h), events);
            all = Fnv(all, &h, sizeof h);
            total += events;
        }
    }
    std::printf("all %016llx events %zu\n", static_cast<unsigned long long>(all), total);
    return 0;
}
