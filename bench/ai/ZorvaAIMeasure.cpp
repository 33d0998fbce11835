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
#include "ai/zorva/ZorvaCardTracker.h"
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

// The engine records a hand's summary just after it announces the new totals: summaries are read
// at the next deal or at the end of the game.
struct SummaryFeed {
    std::size_t seen = 0;
    template <class F>
    void Drain(ZorvaGameCore& g, F f) {
        for (; seen < g.roundSummaries().size(); ++seen) f(g.roundSummaries()[seen]);
    }
};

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
                auto feed = std::make_shared<SummaryFeed>();
                const auto drain = [&g, &hands, i, side, feed] {
                    feed->Drain(g, [&](const ZorvaRoundSummary& s) {
                        const auto& pts = s.totalRoundScores;
                        const std::string key = std::string(s.callerTeamIndex == side ? "tree " : "other ") +
                                                ToString(s.bidType) +
                                                (s.doublingType > ZorvaDoublingType::None ? " doubled" : "");
                        auto& h = hands[static_cast<std::size_t>(i)].byContract[key];
                        ++h.first;
                        h.second += pts[side] - pts[1 - side];
                    });
                };
                bag += g.OnDealCardsPhase1.Subscribe([drain](const Card&) { drain(); });
                bag += g.OnGameEnded.Subscribe([drain](int) { drain(); });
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
    long cashBeforeSetUp = 0;     // without trumps, a short suit's master led while a long suit still needs setting up
    long clearHokumPasses = 0;    // first-round passes with a clear Hokum hand in sight
    long sanOneAce = 0;           // San over a standing bid with one ace or none in the eight cards it would play
    long doublesFailed = 0;       // doubled contracts that the doubling side lost
    std::map<ZorvaBidType, std::pair<long, long>> contracts;  // played, failed
    void Add(const Counts& o) {
        games += o.games, deals += o.deals, passedOut += o.passedOut, doubles += o.doubles, doublingSteps += o.doublingSteps;
        tenLeadsAceOut += o.tenLeadsAceOut, tenLeadsAceOutLost += o.tenLeadsAceOutLost, tenOnPartnersAce += o.tenOnPartnersAce;
        voidLeads += o.voidLeads, voidLeadsTrumped += o.voidLeadsTrumped;
        cashBeforeSetUp += o.cashBeforeSetUp, clearHokumPasses += o.clearHokumPasses, sanOneAce += o.sanOneAce;
        doublesFailed += o.doublesFailed;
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
    bool standing = false;             // a non-pass bid stands in this hand
    ZorvaCardTracker tracker;
    int doublerTeam = -1;              // the last team to raise the doubling ladder this hand
    std::string contractPath;          // with --why: the tree path of the standing bid
    int standingSeat = -1;
    ZorvaBidType standingBid = ZorvaBidType::Pass;
    // With --why: hands, failed hands and the caller's side's points minus the other's, by the
    // tree path of the bid that made the contract.
    std::map<std::string, std::array<long, 3>>* byBidPath = nullptr;
    SummaryFeed feed;

    static std::uint64_t M(const Card& c) { return c.Mask(); }

    void Watch(ZorvaGameCore& g, Core::SubscriptionBag& bag) {
        bag += g.OnDealCardsPhase1.Subscribe([this, &g](const Card&) {
            feed.Drain(g, [&](const ZorvaRoundSummary& s) { Scored(s); });
            if (dealt && !bidMade) ++c.passedOut;
            ++c.deals;
            dealt = true;
            bidMade = false;
            played = 0;
            shownVoid = {};
            standing = false;
            doublerTeam = -1;
            contractPath.clear();
            standingSeat = -1;
            standingBid = ZorvaBidType::Pass;
        });
        bag += g.OnPlayerDidBid.Subscribe([this, &g](ZorvaPlayer& p, ZorvaBidType b) { Bid(g, p, b); });
        bag += g.OnPlayerDidDouble.Subscribe([this](ZorvaPlayer& p, ZorvaDoublingType t) {
            ++c.doublingSteps;
            if (t == ZorvaDoublingType::Double) ++c.doubles;
            doublerTeam = p.seatingIndex % 2;
        });
        bag += g.OnPlayerDidPlayCard.Subscribe([this, &g](ZorvaPlayer& p, const Card& card) { Played(g, p, card); });
        bag += g.OnTrickWillEnd.Subscribe([this, &g](ZorvaPlayer& winner) { TrickEnded(g, winner); });
        bag += g.OnTotalScoresChanged.Subscribe([this](const std::array<int, 2>&) { dealt = false; });
        bag += g.OnGameEnded.Subscribe([this, &g](int) {
            feed.Drain(g, [&](const ZorvaRoundSummary& s) { Scored(s); });
            ++c.games;
        });
    }

    void Scored(const ZorvaRoundSummary& s) {
        auto& k = c.contracts[s.bidType];
        ++k.first;
        if (s.winnerTeamIndex != s.callerTeamIndex) ++k.second;
        if (doublerTeam >= 0 && s.winnerTeamIndex != doublerTeam) ++c.doublesFailed;
        if (byBidPath && s.callerTeamIndex >= 0) {
            auto& b = (*byBidPath)[ToString(s.bidType) + " " + contractPath];
            const auto caller = static_cast<std::size_t>(s.callerTeamIndex);
            ++b[0];
            b[1] += s.winnerTeamIndex != s.callerTeamIndex ? 1 : 0;
            b[2] += s.totalRoundScores[caller] - s.totalRoundScores[1 - caller];
        }
    }

    // The eight cards the seat would hold if its bid stood (it takes the shown card): the
    // second deal is known to the watcher, as it is to the computer player.
    Cards Predicted(ZorvaGameCore& g, ZorvaPlayer& p) {
        Cards hand(p.cards.begin(), p.cards.end());
        const CardBundle rest = g.deck().PeekRemainingCards();
        if (g.publicCard() && rest.size() >= 11 &&
            tracker.UpdatePreBiddingCards(g.publicCard(), Cards(rest.begin(), rest.end()), p, g.Players().AllPlayers()))
            hand = tracker.getPlayerCards(p);
        return hand;
    }

    // A clear Hokum hand: the Jack and the 9 of the shown suit with one more of it and an ace of
    // another suit, or the Jack with three more of the shown suit.
    static bool ClearHokum(const Cards& hand, CardSuit trump) {
        int trumps = 0;
        bool jack = false, nine = false, sideAce = false;
        for (const Card& h : hand) {
            if (h.Suit == trump) {
                ++trumps;
                jack |= h.Rank == CardRank::Jack;
                nine |= h.Rank == CardRank::Num9;
            } else {
                sideAce |= h.Rank == CardRank::Ace;
            }
        }
        return jack && ((nine && trumps >= 3 && sideAce) || trumps >= 4);
    }

    void Bid(ZorvaGameCore& g, ZorvaPlayer& p, ZorvaBidType b) {
        bidMade |= b != ZorvaBidType::Pass;
        const bool first = g.bidTracker().isFirstRound;
        if (b == ZorvaBidType::Pass && first && !standing && g.publicCard() &&
            ClearHokum(Predicted(g, p), g.publicCard()->Suit)) {
            ++c.clearHokumPasses;
            if (why) ++(*why)["clear Hokum pass " + *lastAction];
        }
        if (b == ZorvaBidType::San && standing) {
            int aces = 0;
            for (const Card& h : Predicted(g, p)) aces += h.Rank == CardRank::Ace ? 1 : 0;
            if (aces <= 1) {
                ++c.sanOneAce;
                if (why) ++(*why)["San with one ace " + *lastAction];
            }
        }
        // A Hokum bidder confirming its own Hokum keeps the path of the bid that made it.
        const bool confirming = b == ZorvaBidType::Hokum && standingSeat == p.seatingIndex && standingBid == b;
        if (why && b != ZorvaBidType::Pass && !confirming) contractPath = *lastAction;
        if (b != ZorvaBidType::Pass) standingSeat = p.seatingIndex, standingBid = b;
        standing |= b != ZorvaBidType::Pass;
    }

    // Whether no card of the suit still out (not played, not in the seat's hand) beats `card`.
    bool IsMaster(const ZorvaPlayer& p, const Card& card, std::optional<CardSuit> trump) const {
        for (int r = static_cast<int>(CardRank::Num7); r <= static_cast<int>(CardRank::Ace); ++r) {
            const Card other(static_cast<CardRank>(r), card.Suit);
            if (other == card || (played & M(other)) || p.HasCard(other)) continue;
            if (CardRanking::IsCardHigherRanked(card, other, trump)) return false;
        }
        return true;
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
                // An opponent that showed it lacks the suit and has not shown it lacks trumps, while
                // trumps are still out (neither played nor in the leader's hand).
                int trumpsOut = 0;
                for (int r = static_cast<int>(CardRank::Num7); r <= static_cast<int>(CardRank::Ace); ++r) {
                    const Card t(static_cast<CardRank>(r), *trump);
                    trumpsOut += (played & M(t)) || p.HasCard(t) ? 0 : 1;
                }
                const auto opp = [&](CardSuit s) {
                    if (trumpsOut == 0) return false;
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
            if (!trump && count(card.Suit) <= 1 && IsMaster(p, card, trump)) {
                // Without trumps: a short suit's master cashed while a long suit still has no master
                // of its own (under Hokum a side master is cashed before it can be trumped).
                for (int s = 0; s < 4; ++s) {
                    const auto suit = static_cast<CardSuit>(s);
                    if (suit == card.Suit || count(suit) < 4) continue;
                    bool master = false;
                    for (const Card& h : p.cards) master |= h.Suit == suit && IsMaster(p, h, trump);
                    if (!master) {
                        ++c.cashBeforeSetUp;
                        if (why) ++(*why)["cash before set-up " + *lastAction];
                        break;
                    }
                }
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
            // In a plain suit the Ten is the next master once the Ace is down (not so in trumps,
            // where the 9 and the Jack outrank the Ace).
            if (winner == &p.teammatePlayer() && best.Rank == CardRank::Ace && best.Suit == suit && suit != trump &&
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
    std::map<std::string, std::array<long, 3>> byBidPath;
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
            w.byBidPath = &byBidPath;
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
    std::printf("San and Ashkal: short-suit master cashed before setting up a long suit: %ld (%.2f a game)\n", c.cashBeforeSetUp,
                c.cashBeforeSetUp / g);
    std::printf("passed-out deals: %ld of %ld (%.1f %%)\n", c.passedOut, c.deals, 100.0 * c.passedOut / std::max<long>(1, c.deals));
    std::printf("first-round passes of clear Hokum hands: %ld (%.2f a game)\n", c.clearHokumPasses, c.clearHokumPasses / g);
    std::printf("San over a standing bid with one ace or none: %ld (%.2f a game)\n", c.sanOneAce, c.sanOneAce / g);
    for (auto [bid, v] : c.contracts)
        if (bid != ZorvaBidType::Pass)
            std::printf("%s: %ld played, %ld failed (%.1f %%)\n", ToString(bid).c_str(), v.first, v.second,
                        100.0 * v.second / std::max<long>(1, v.first));
    std::printf("doubles: %ld (doubling steps %ld), lost by the doubling side %ld\n", c.doubles, c.doublingSteps,
                c.doublesFailed);
    for (const auto& [path, n] : why) std::printf("  %s: %ld\n", path.c_str(), n);
    for (const auto& [path, b] : byBidPath)
        std::printf("  contract %s: %ld played, %ld failed (%.0f %%), caller minus other %+.2f a hand\n", path.c_str(), b[0],
                    b[1], 100.0 * static_cast<double>(b[1]) / static_cast<double>(std::max<long>(1, b[0])),
                    static_cast<double>(b[2]) / static_cast<double>(std::max<long>(1, b[0])));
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
