// Whole hands and games with zero timers and no subscribers under two policies (the first legal move,
// and seeded uniformly random legal moves), the cost of creating and dealing a game, of the hot
// queries and of the record codec. bench/rules/instructions.sh turns the *Sample runs into
// callgrind instructions per decision.
#include <benchmark/benchmark.h>

#include <bit>
#include <random>

#include "rules/zorva/ZorvaGameCore.h"
#include "rules/zorva/ZorvaGameHistory.h"

using namespace Game::Zorva;
using Game::Common::Card;
using Game::Common::CardSuit;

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

// Uniformly random legal bids, suits, doubling answers and cards from its own seeded generator
// (xorshift by default: cheap, and it never touches the game's generators).
struct XorShift {
    explicit XorShift(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    int operator()(int n) {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<int>(((state * 0x2545F4914F6CDD1Dull) >> 33) % static_cast<std::uint64_t>(n));
    }
    std::uint64_t state;
};

// The comparison anchors' driver: uniform among the legal choices from one std::mt19937_64 that the
// sample seeds once, as their loops do. An engine per hand would add its first refill (312 words) to
// each hand's 35 decisions: about 140 instructions a decision that belong to no game.
struct Mersenne {
    static inline std::mt19937_64 engine;
    explicit Mersenne(std::uint64_t) {}
    int operator()(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); }
};

inline long long randomDecisions = 0;

template <class Generator>
class RandomLegal : public IZorvaComputerPlayer {
public:
    RandomLegal(ZorvaGameCore& g, std::uint64_t seed) : g_(g), pick_(seed) {}
    void RunBidEvent() override {
        ++randomDecisions;
        ZorvaPlayer& p = *g_.Players().ActivePlayer;
        ZorvaBidType legal[4];
        int n = 0;
        for (ZorvaBidType b : {ZorvaBidType::Pass, ZorvaBidType::Hokum, ZorvaBidType::San, ZorvaBidType::Ashkal})
            if (g_.bidTracker().IsBidLegal(p, b)) legal[n++] = b;
        if (n) g_.Bid(p, legal[Pick(n)]);
    }
    void RunSuitEvent() override {
        ++randomDecisions;
        CardSuit legal[5];
        int n = 0;
        for (int s = 0; s < 4; ++s)
            if (g_.IsSuitLegal(static_cast<CardSuit>(s))) legal[n++] = static_cast<CardSuit>(s);
        const int pick = Pick(n + 1);  // the last choice is San instead of a suit
        if (pick == n) g_.Bid(*g_.Players().ActivePlayer, ZorvaBidType::San);
        else g_.SwitchTrump(legal[pick]);
    }
    void RunDoubleEvent() override {
        ++randomDecisions;
        ZorvaPlayer& p = *g_.Players().ActivePlayer;
        ZorvaDoublingType next{};
        if (Pick(2) == 0 && ZorvaDoublingTypeExtensions::TryGetNext(g_.currentDoublingType(), g_.bidTracker().currentWinningBid, next) &&
            g_.Double(p, next))
            return;
        g_.SkipDouble(p.seatingIndex);
    }
    void RunPlayEvent() override {
        ++randomDecisions;
        ZorvaPlayer& p = *g_.Players().ActivePlayer;
        std::uint64_t legal = g_.GetLegalCardMask(p);
        // A dealt hand holds distinct cards, so with every card legal the count is the hand's size;
        // otherwise at most eight bits, cheaper than the library's popcount without the instruction.
        int n = 0;
        if (legal == p.HandMask()) n = static_cast<int>(p.cards.size());
        else
            for (std::uint64_t m = legal; m; m &= m - 1) ++n;
        for (int skip = Pick(n); skip > 0; --skip) legal &= legal - 1;
        const int bit = std::countr_zero(legal);
        g_.PlayCard(p, Card(static_cast<Game::Common::CardRank>(bit % 13), static_cast<CardSuit>(bit / 13)),
                    Game::Common::PlaySource::AIPlayer);
    }
    bool ShouldAnnounceIkka(const Card&) override { return Pick(2) == 0; }

private:
    int Pick(int n) { return pick_(n); }
    ZorvaGameCore& g_;
    Generator pick_;
};

enum class Policy { FirstLegal, RandomLegal, Anchors };

std::unique_ptr<ZorvaGameCore> NewGame(int seed, int winningScore, Policy policy = Policy::FirstLegal) {
    ZorvaOptions o;
    o.winningScore = winningScore;
    auto g = std::make_unique<ZorvaGameCore>(seed, o);
    g->SetPlayTimers(ZorvaPlayTimers::ZeroTimers());
    if (policy == Policy::FirstLegal) g->EnableAIBehaviors(std::make_unique<FirstLegal>(*g));
    else if (policy == Policy::RandomLegal) g->EnableAIBehaviors(std::make_unique<RandomLegal<XorShift>>(*g, static_cast<std::uint64_t>(seed)));
    else g->EnableAIBehaviors(std::make_unique<RandomLegal<Mersenne>>(*g, static_cast<std::uint64_t>(seed)));
    return g;
}

long long Decisions() { return FirstLegal::decisions + randomDecisions; }
}  // namespace

// One hand: with a winning score of 1 the game ends after the first scored hand.
static void BM_WholeHand(benchmark::State& state) {
    const auto policy = static_cast<Policy>(state.range(0));
    int seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = NewGame(seed++, 1, policy);
        state.ResumeTiming();
        g->StartGame();
        benchmark::DoNotOptimize(g->teamTotalScores());
    }
}
BENCHMARK(BM_WholeHand)->ArgName("random")->Arg(0)->Arg(1);

static void BM_WholeGame(benchmark::State& state) {
    const auto policy = static_cast<Policy>(state.range(0));
    int seed = 1;
    for (auto _ : state) {
        auto g = NewGame(seed++, 152, policy);
        g->StartGame();
        benchmark::DoNotOptimize(g->teamTotalScores());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeGame)->ArgName("random")->Arg(0)->Arg(1);

// Games created and dealt per second: construction, the dealer draw and the first deal up to the
// first bid prompt (computer play off, so nothing is decided).
static void BM_CreateAndDeal(benchmark::State& state) {
    int seed = 1;
    for (auto _ : state) {
        auto g = NewGame(seed++, 152);
        g->SetAIEnabled(false);
        g->StartGame();
        benchmark::DoNotOptimize(g->publicCard());
    }
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CreateAndDeal);
BENCHMARK(BM_CreateAndDeal)->Name("BM_CreateAndDealSample")->Iterations(1000);

// Fixed samples for instruction counts under callgrind (see instructions.sh): the inclusive cost of
// StartGame over these games, less the dealing functions' own cost, divided by the decisions.
static void BM_DecisionSample(benchmark::State& state) {
    const auto policy = static_cast<Policy>(state.range(0));
    int seed = 1;
    const long long before = Decisions();
    for (auto _ : state) {
        auto g = NewGame(seed++, 152, policy);
        g->StartGame();
        benchmark::DoNotOptimize(g->teamTotalScores());
    }
    state.counters["decisions"] = static_cast<double>(Decisions() - before);
}
BENCHMARK(BM_DecisionSample)->ArgName("random")->Arg(0)->Arg(1)->Iterations(200);

// The comparison anchors' way (instructions.sh): one hand each of these seeds played by the
// mt19937_64 driver, and the same seeds only created and dealt; the difference over the decisions.
static void BM_AnchorHandSample(benchmark::State& state) {
    Mersenne::engine.seed(1);
    int seed = 1;
    const long long before = Decisions();
    for (auto _ : state) {
        auto g = NewGame(seed++, 1, Policy::Anchors);
        g->StartGame();
        benchmark::DoNotOptimize(g->teamTotalScores());
    }
    state.counters["decisions"] = static_cast<double>(Decisions() - before);
}
BENCHMARK(BM_AnchorHandSample)->Iterations(500);

static void BM_AnchorDealSample(benchmark::State& state) {
    int seed = 1;
    for (auto _ : state) {
        auto g = NewGame(seed++, 1, Policy::Anchors);
        g->SetAIEnabled(false);
        g->StartGame();
        benchmark::DoNotOptimize(g->publicCard());
    }
}
BENCHMARK(BM_AnchorDealSample)->Iterations(500);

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
