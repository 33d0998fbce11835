// Whole hands and games with a first-legal-move policy, zero timers and no subscribers, plus the cost
// of the hot queries and of the record codec.
#include <benchmark/benchmark.h>

#include <bit>

#include "rules/zorva/ZorvaGameCore.h"
#include "rules/zorva/ZorvaGameHistory.h"

using namespace Game::Zorva;
using Game::Common::Card;

namespace {
class FirstLegal : public IZorvaComputerPlayer {
public:
    explicit FirstLegal(ZorvaGameCore& g) : g_(g) {}
    // Decisions taken by every instance (bids, suits, doubles, cards), for per-decision figures.
    static inline long long decisions = 0;
    void RunBidEvent() override {
        ++decisions;
        ZorvaPlayer& p = *g_.Players().ActivePlayer;
        g_.Bid(p, g_.bidTracker().IsBidLegal(p, ZorvaBidType::Pass) ? (g_.bidTracker().bids.size() == 1 ? ZorvaBidType::Hokum : ZorvaBidType::Pass)
                                                                     : ZorvaBidType::Hokum);
    }
    void RunSuitEvent() override {
        ++decisions;
        g_.Bid(*g_.Players().ActivePlayer, ZorvaBidType::San);
    }
    void RunDoubleEvent() override {
        ++decisions;
        g_.SkipDouble(g_.Players().ActivePlayer->seatingIndex);
    }
    void RunPlayEvent() override {
        ++decisions;
        ZorvaPlayer& p = *g_.Players().ActivePlayer;
        const std::uint64_t legal = g_.GetLegalCardMask(p);
        for (const Card& c : p.cards)
            if (legal & c.Mask()) {
                g_.PlayCard(p, c, Game::Common::PlaySource::AIPlayer);
                return;
            }
    }
    bool ShouldAnnounceIkka(const Card&) override { return true; }
    ZorvaGameCore& g_;
};

std::unique_ptr<ZorvaGameCore> NewGame(int seed, int winningScore) {
    ZorvaOptions o;
    o.winningScore = winningScore;
    auto g = std::make_unique<ZorvaGameCore>(seed, o);
    g->SetPlayTimers(ZorvaPlayTimers::ZeroTimers());
    g->EnableAIBehaviors(std::make_unique<FirstLegal>(*g));
    return g;
}
}  // namespace

// One hand: with a winning score of 1 the game ends after the first scored hand.
static void BM_WholeHand(benchmark::State& state) {
    int seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = NewGame(seed++, 1);
        state.ResumeTiming();
        g->StartGame();
        benchmark::DoNotOptimize(g->teamTotalScores());
    }
}
BENCHMARK(BM_WholeHand);

static void BM_WholeGame(benchmark::State& state) {
    int seed = 1;
    for (auto _ : state) {
        auto g = NewGame(seed++, 152);
        g->StartGame();
        benchmark::DoNotOptimize(g->teamTotalScores());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeGame);

// A fixed sample for instruction counts under callgrind: the inclusive cost of StartGame over these
// games, less the dealing functions' own cost, divided by the decisions counter.
static void BM_InstructionSample(benchmark::State& state) {
    int seed = 1;
    const long long before = FirstLegal::decisions;
    for (auto _ : state) {
        auto g = NewGame(seed++, 152);
        g->StartGame();
        benchmark::DoNotOptimize(g->teamTotalScores());
    }
    state.counters["decisions"] = static_cast<double>(FirstLegal::decisions - before);
}
BENCHMARK(BM_InstructionSample)->Iterations(200);

static void BM_GetLegalCardMask(benchmark::State& state) {
    auto g = NewGame(3, 152);
    g->SetAIEnabled(false);
    g->StartGame();
    const ZorvaPlayer& p = *g->Players().ActivePlayer;
    for (auto _ : state) benchmark::DoNotOptimize(g->GetLegalCardMask(p));
}
BENCHMARK(BM_GetLegalCardMask);

static void BM_TrickWinner(benchmark::State& state) {
    ZorvaPlayerHandler h;
    ZorvaTrick t;
    t.Add(Card(Game::Common::CardRank::Ace, Game::Common::CardSuit::Hearts), &h[0]);
    t.Add(Card(Game::Common::CardRank::Num7, Game::Common::CardSuit::Spades), &h[1]);
    t.Add(Card(Game::Common::CardRank::Num10, Game::Common::CardSuit::Hearts), &h[2]);
    t.Add(Card(Game::Common::CardRank::Jack, Game::Common::CardSuit::Spades), &h[3]);
    for (auto _ : state) {
        t.UpdateWinner(ZorvaBidType::Hokum, Game::Common::CardSuit::Spades);
        benchmark::DoNotOptimize(t.currentWinningPlayer);
    }
}
BENCHMARK(BM_TrickWinner);

static void BM_ProjectSearch(benchmark::State& state) {
    std::vector<Card> hand;
    for (int r = 5; r <= 12; ++r) hand.emplace_back(static_cast<Game::Common::CardRank>(r), static_cast<Game::Common::CardSuit>(r % 2));
    for (auto _ : state) benchmark::DoNotOptimize(ZorvaProject::FindAllValidProjects(hand, ZorvaBidType::San));
}
BENCHMARK(BM_ProjectSearch);

static void BM_RecordEncodeDecode(benchmark::State& state) {
    auto g = ZorvaGameCore::CreateSinglePlayerGame(ZorvaOptions(), 7, ZorvaPlayTimers::ZeroTimers());
    g->EnableAIBehaviors(std::make_unique<FirstLegal>(*g));
    g->StartGame();
    const auto& history = *g->gameHistory();
    for (auto _ : state) {
        auto bytes = history.Serialize();
        benchmark::DoNotOptimize(ZorvaGameHistory::Deserialize(bytes));
    }
    state.counters["events"] = static_cast<double>(history.gameEvents.size());
}
BENCHMARK(BM_RecordEncodeDecode);
