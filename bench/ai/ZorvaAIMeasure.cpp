// Strength and judgement figures of a behaviour tree over fixed seed lists.
//   zorva_ai_measure strength OPPONENT [--samples N] [--pairs N] [--first SEED] [--threads N] [--tree FILE]
//                             [--rollout FILE]
//       OPPONENT: searcher, random, least or another tree source (FILE.json). Each seed is played twice with the sides swapped; the
//       win rate of the tree is printed with its 95 % Wilson interval.
//   zorva_ai_measure mistakes [--games N] [--first SEED] [--threads N] [--tree FILE] [--why]
//       The tree on all four seats; counts the decisions a competent player calls mistakes.
// FILE is an authored tree source (.tree.json); without it the built shipped tree is used.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ZorvaMatch.h"
#include "ZorvaSearcher.h"
#include "ai/behaviors/BehaviorTreeDebug.h"
#include "ai/behaviors/BehaviorTreeSource.h"
#include "ai/zorva/ZorvaBehaviorTypes.h"
#include "core/Log.h"
#include "rules/zorva/CardRanking.h"

namespace {

using namespace Game::Zorva;
using ZorvaMatch::Policy;
namespace B = Game::Libs::Behaviors;

struct Args {
    std::string mode, opponent;
    int samples = 32, pairs = 200, games = 400, threads = 6;
    bool why = false;
    std::int32_t first = 0;
    std::string tree, rollout;
};

std::shared_ptr<const B::BehaviorTree> LoadTree(const std::string& path) {
    if (path.empty()) return ZorvaMatch::LoadBuiltTree("zorva");
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return B::CompileTreeSourceText(text.str(), ZorvaBehaviorRegistry());
}

// Runs job(i) for i in [0, n) on `threads` threads.
template <class Job>
void Parallel(int n, int threads, Job job) {
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, threads); ++t)
        pool.emplace_back([&] {
            for (int i; (i = next++) < n;) job(i);
        });
    for (auto& th : pool) th.join();
}

void PrintRate(const char* what, int wins, int games) {
    const double n = games, p = games ? wins / n : 0, z = 1.96;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    std::printf("%s: %d/%d = %.1f %% (95 %% interval %.1f-%.1f %%)\n", what, wins, games, 100 * p,
                100 * (centre - half), 100 * (centre + half));
}

int Strength(const Args& a) {
    auto tree = Policy::Tree(LoadTree(a.tree));
    Policy other;
    std::atomic<long> decisions{0}, rollouts{0}, rejected{0};
    if (a.opponent == "random") {
        other = Policy::Random();
    } else if (a.opponent == "least") {
        other = Policy::Tree(ZorvaMatch::LoadBuiltTree("least"));
    } else if (a.opponent == "searcher") {
        // The searcher plays out with the tree it is measured against (the shipped tree once it
        // ships), or with --rollout FILE.
        auto rollout = a.rollout.empty() ? tree.tree : LoadTree(a.rollout);
        const int samples = a.samples;
        other = Policy::Custom([=, &decisions, &rollouts, &rejected](ZorvaGameCore& g, std::uint32_t seed) {
            struct Counting : IZorvaComputerPlayer {
                std::unique_ptr<ZorvaBench::Searcher> s;
                std::atomic<long>*d, *r, *x;
                ~Counting() override {
                    *d += s->counters().decisions;
                    *r += s->counters().rollouts;
                    *x += s->counters().rejected;
                }
                void RunBidEvent() override { s->RunBidEvent(); }
                void RunSuitEvent() override { s->RunSuitEvent(); }
                void RunDoubleEvent() override { s->RunDoubleEvent(); }
                void RunPlayEvent() override { s->RunPlayEvent(); }
                bool ShouldAnnounceIkka(const Card& c) override { return s->ShouldAnnounceIkka(c); }
            };
            auto p = std::make_unique<Counting>();
            p->s = std::make_unique<ZorvaBench::Searcher>(g, rollout, samples, seed);
            p->d = &decisions;
            p->r = &rollouts;
            p->x = &rejected;
            return std::unique_ptr<IZorvaComputerPlayer>(std::move(p));
        });
    } else if (a.opponent.size() > 5 && a.opponent.ends_with(".json")) {
        other = Policy::Tree(LoadTree(a.opponent));
    } else {
        std::fprintf(stderr, "unknown opponent %s\n", a.opponent.c_str());
        return 2;
    }
    const std::int32_t first = a.first ? a.first : (a.opponent == "searcher" ? 400000 : a.opponent == "random" ? 100000 : 200000);
    std::vector<int> wins(static_cast<std::size_t>(a.pairs)), unfinished(static_cast<std::size_t>(a.pairs));
    // Hand points of the tree's side minus the other's, by who made which contract.
    struct Hands {
        std::map<std::string, std::pair<long, long>> byContract;  // hands, points
    };
    std::vector<Hands> hands(static_cast<std::size_t>(a.pairs));
    Parallel(a.pairs, a.threads, [&](int i) {
        for (int side = 0; side < 2; ++side) {
            auto watch = [&, side](ZorvaGameCore& g, Core::SubscriptionBag& bag) {
                bag += g.OnTotalScoresChanged.Subscribe([&g, &hands, i, side](const std::array<int, 2>&) {
                    if (g.roundSummaries().empty()) return;
                    const auto& s = g.roundSummaries().back();
                    const auto& pts = s.totalRoundScores;
                    const std::string key = std::string(s.callerTeamIndex == side ? "tree " : "other ") + ToString(s.bidType) +
                                            (s.doublingType > ZorvaDoublingType::None ? " doubled" : "");
                    auto& h = hands[static_cast<std::size_t>(i)].byContract[key];
                    ++h.first;
                    h.second += pts[side] - pts[1 - side];
                });
            };
            auto r = side == 0 ? ZorvaMatch::Play(first + i, tree, other, watch) : ZorvaMatch::Play(first + i, other, tree, watch);
            if (!r.finished) ++unfinished[static_cast<std::size_t>(i)];
            else if (r.winnerTeam == side) ++wins[static_cast<std::size_t>(i)];
        }
    });
    int w = 0, u = 0;
    for (int i = 0; i < a.pairs; ++i) w += wins[static_cast<std::size_t>(i)], u += unfinished[static_cast<std::size_t>(i)];
    std::string what = "tree vs " + a.opponent + (a.opponent == "searcher" ? " " + std::to_string(a.samples) : "");
    PrintRate(what.c_str(), w, 2 * a.pairs);
    if (u) std::printf("  unfinished games: %d\n", u);
    std::map<std::string, std::pair<long, long>> all;
    for (const auto& h : hands)
        for (const auto& [k, v] : h.byContract) all[k].first += v.first, all[k].second += v.second;
    for (const auto& [k, v] : all)
        std::printf("  %-22s hands %5ld, tree minus other %+6ld (%+.2f a hand)\n", k.c_str(), v.first, v.second,
                    static_cast<double>(v.second) / std::max<long>(1, v.first));
    if (decisions) std::printf("  searched decisions %ld, rollouts %ld, rejected deals %ld\n", decisions.load(), rollouts.load(), rejected.load());
    return 0;
}

// ---- mistakes ------------------------------------------------------------------------------

struct Counts {
    long games = 0, deals = 0, passedOut = 0, doubles = 0, doublingSteps = 0;
    long tenLeadsAceOut = 0, tenLeadsAceOutLost = 0;
    long tenOnPartnersAce = 0;
    long voidLeads = 0, voidLeadsTrumped = 0;
    std::map<ZorvaBidType, std::pair<long, long>> contracts;  // played, failed
    void Add(const Counts& o) {
        games += o.games, deals += o.deals, passedOut += o.passedOut, doubles += o.doubles, doublingSteps += o.doublingSteps;
        tenLeadsAceOut += o.tenLeadsAceOut, tenLeadsAceOutLost += o.tenLeadsAceOutLost, tenOnPartnersAce += o.tenOnPartnersAce;
        voidLeads += o.voidLeads, voidLeadsTrumped += o.voidLeadsTrumped;
        for (auto& [k, v] : o.contracts) contracts[k].first += v.first, contracts[k].second += v.second;
    }
};

// Follows one game through its events and counts the decisions of the rules below.
struct MistakeWatch {
    Counts c;
    std::uint64_t played = 0;           // cards played this hand
    std::array<std::array<bool, 4>, 4> shownVoid{};
    bool bidMade = false, dealt = false;
    std::map<std::string, long>* why = nullptr;  // mistakes by the tree path that chose them
    const std::string* lastAction = nullptr;
    enum class Lead { None, TenAceOut, IntoVoid };
    Lead lead = Lead::None;
    int leadSeat = -1;

    static std::uint64_t M(const Card& c) { return c.Mask(); }

    void Watch(ZorvaGameCore& g, Core::SubscriptionBag& bag) {
        bag += g.OnDealCardsPhase1.Subscribe([this](const Card&) {
            if (dealt && !bidMade) ++c.passedOut;
            ++c.deals;
            dealt = true;
            bidMade = false;
            played = 0;
            shownVoid = {};
        });
        bag += g.OnPlayerDidBid.Subscribe([this](ZorvaPlayer&, ZorvaBidType b) { bidMade |= b != ZorvaBidType::Pass; });
        bag += g.OnPlayerDidDouble.Subscribe([this](ZorvaPlayer&, ZorvaDoublingType t) {
            ++c.doublingSteps;
            if (t == ZorvaDoublingType::Double) ++c.doubles;
        });
        bag += g.OnPlayerDidPlayCard.Subscribe([this, &g](ZorvaPlayer& p, const Card& card) { Played(g, p, card); });
        bag += g.OnTrickWillEnd.Subscribe([this, &g](ZorvaPlayer& winner) { TrickEnded(g, winner); });
        bag += g.OnTotalScoresChanged.Subscribe([this, &g](const std::array<int, 2>&) {
            if (g.roundSummaries().empty()) return;
            const auto& s = g.roundSummaries().back();
            auto& k = c.contracts[s.bidType];
            ++k.first;
            if (s.winnerTeamIndex != s.callerTeamIndex) ++k.second;
            dealt = false;
        });
        bag += g.OnGameEnded.Subscribe([this](int) { ++c.games; });
    }

    void Played(ZorvaGameCore& g, ZorvaPlayer& p, const Card& card) {
        const ZorvaTrick* trick = g.currentTrick();
        const auto trump = g.currentTrumpSuit();
        const auto count = [&](CardSuit s) {
            int n = 0;
            for (const Card& h : p.cards) n += h.Suit == s ? 1 : 0;
            return n;
        };
        if (trick && trick->cards.size() == 1) {
            lead = Lead::None;
            leadSeat = p.seatingIndex;
            const Card ace(CardRank::Ace, card.Suit);
            if (card.Rank == CardRank::Num10 && !(played & M(ace)) && !p.HasCard(ace)) lead = Lead::TenAceOut;
            if (trump && card.Suit != *trump) {
                // An opponent that showed it lacks the suit and has not shown it lacks trumps.
                const auto opp = [&](CardSuit s) {
                    for (const ZorvaPlayer* o : {&p.nextPlayer(), &p.previousPlayer()}) {
                        const auto& v = shownVoid[static_cast<std::size_t>(o->seatingIndex)];
                        if (v[static_cast<std::size_t>(s)] && !v[static_cast<std::size_t>(*trump)]) return true;
                    }
                    return false;
                };
                bool other = false;  // a card of a suit no opponent has shown it lacks
                for (const Card& h : p.cards) other |= h.Suit != *trump && !opp(h.Suit);
                if (opp(card.Suit) && other) lead = Lead::IntoVoid;
            }
            if (lead == Lead::TenAceOut) ++c.tenLeadsAceOut;
            if (lead == Lead::IntoVoid) ++c.voidLeads;
            if (why && lead != Lead::None) ++(*why)[(lead == Lead::TenAceOut ? "ten lead " : "void lead ") + *lastAction];
        } else if (trick && trick->cards.size() > 1) {
            const CardSuit suit = trick->TrickSuit();
            if (card.Suit != suit) shownVoid[static_cast<std::size_t>(p.seatingIndex)][static_cast<std::size_t>(suit)] = true;
            // The winner before this card: the trick without its last card.
            const ZorvaPlayer* winner = nullptr;
            Card best = trick->cards[0];
            winner = trick->players[0];
            for (std::size_t i = 1; i + 1 < trick->cards.size(); ++i)
                if (CardRanking::IsCardHigherRanked(best, trick->cards[i], trump)) {
                    best = trick->cards[i];
                    winner = trick->players[i];
                }
            if (winner == &p.teammatePlayer() && best.Rank == CardRank::Ace && best.Suit == suit &&
                card == Card(CardRank::Num10, suit) && count(suit) > 0) {
                ++c.tenOnPartnersAce;
                if (why) ++(*why)["ten on ace " + *lastAction];
            }
        }
        played |= M(card);
    }

    void TrickEnded(ZorvaGameCore& g, ZorvaPlayer& winner) {
        const ZorvaTrick* trick = g.currentTrick();
        if (!trick || leadSeat < 0) return;
        const bool lost = winner.seatingIndex % 2 != leadSeat % 2;
        const auto trump = g.currentTrumpSuit();
        if (lead == Lead::TenAceOut && lost) ++c.tenLeadsAceOutLost;
        if (lead == Lead::IntoVoid && lost && trump && trick->currentWinningCard().Suit == *trump) ++c.voidLeadsTrumped;
        lead = Lead::None;
    }
};

// With --why (one thread): the path of the action node behind each counted decision.
struct LastAction : B::IBehaviorTreeDebugListener {
    std::string path;
    void OnBehaviorTreeTrace(const B::BehaviorTreeDebugTrace& t) override {
        if (t.TraceKind == B::BehaviorTreeDebugTraceKind::ActionSelected) path = t.Path;
    }
};

int Mistakes(const Args& a) {
    auto tree = Policy::Tree(LoadTree(a.tree));
    const std::int32_t first = a.first ? a.first : 300000;
    std::vector<Counts> per(static_cast<std::size_t>(a.games));
    std::map<std::string, long> why;
    LastAction last;
    B::BehaviorTreeDebugActionController execute;
    if (a.why) {
        B::BehaviorTreeDebug::GlobalListener = &last;
        B::BehaviorTreeDebug::GlobalActionController = &execute;
    }
    Parallel(a.games, a.why ? 1 : a.threads, [&](int i) {
        MistakeWatch w;
        if (a.why) {
            w.why = &why;
            w.lastAction = &last.path;
        }
        ZorvaMatch::Play(first + i, tree, tree, [&w](ZorvaGameCore& g, Core::SubscriptionBag& bag) { w.Watch(g, bag); });
        per[static_cast<std::size_t>(i)] = w.c;
    });
    Counts c;
    for (const auto& p : per) c.Add(p);
    const double g = std::max<long>(1, c.games);
    std::printf("games %ld, deals %ld\n", c.games, c.deals);
    std::printf("Ten led while its Ace is out: %ld (%.2f a game), lost %ld (%.0f %%)\n", c.tenLeadsAceOut, c.tenLeadsAceOut / g,
                c.tenLeadsAceOutLost, 100.0 * c.tenLeadsAceOutLost / std::max<long>(1, c.tenLeadsAceOut));
    std::printf("Ten given to partner's winning Ace holding more of the suit: %ld (%.2f a game)\n", c.tenOnPartnersAce,
                c.tenOnPartnersAce / g);
    std::printf("Hokum leads by choice into a suit an opponent showed void in: %ld (%.2f a game), trumped %ld (%.0f %%)\n",
                c.voidLeads, c.voidLeads / g, c.voidLeadsTrumped, 100.0 * c.voidLeadsTrumped / std::max<long>(1, c.voidLeads));
    std::printf("passed-out deals: %ld of %ld (%.1f %%)\n", c.passedOut, c.deals, 100.0 * c.passedOut / std::max<long>(1, c.deals));
    for (auto [bid, v] : c.contracts)
        if (bid != ZorvaBidType::Pass)
            std::printf("%s: %ld played, %ld failed (%.1f %%)\n", ToString(bid).c_str(), v.first, v.second,
                        100.0 * v.second / std::max<long>(1, v.first));
    std::printf("doubles: %ld (doubling steps %ld)\n", c.doubles, c.doublingSteps);
    for (const auto& [path, n] : why) std::printf("  %s: %ld\n", path.c_str(), n);
    B::BehaviorTreeDebug::GlobalListener = nullptr;
    B::BehaviorTreeDebug::GlobalActionController = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string s = argv[i];
        auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (s == "--samples") a.samples = std::atoi(value().c_str());
        else if (s == "--pairs") a.pairs = std::atoi(value().c_str());
        else if (s == "--games") a.games = std::atoi(value().c_str());
        else if (s == "--threads") a.threads = std::atoi(value().c_str());
        else if (s == "--first") a.first = std::atoi(value().c_str());
        else if (s == "--tree") a.tree = value();
        else if (s == "--rollout") a.rollout = value();
        else if (s == "--why") a.why = true;
        else rest.push_back(s);
    }
    if (rest.empty()) {
        std::fprintf(stderr, "usage: zorva_ai_measure strength OPPONENT|mistakes [options]\n");
        return 2;
    }
    a.mode = rest[0];
    if (rest.size() > 1) a.opponent = rest[1];
    Core::Log::SetStderrEnabled(false);
    (void)ZorvaBehaviorRegistry();  // built once before the worker threads
    try {
        if (a.mode == "strength") return Strength(a);
        if (a.mode == "mistakes") return Mistakes(a);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", a.mode.c_str());
    return 2;
}
