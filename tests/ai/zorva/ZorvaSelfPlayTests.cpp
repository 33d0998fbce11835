#include <gtest/gtest.h>

#include <string>

#include "ZorvaMatch.h"
#include "ai/behaviors/BehaviorTreeSource.h"
#include "ai/zorva/ZorvaBehaviorTypes.h"
#include "core/Log.h"

namespace B = Game::Libs::Behaviors;
using namespace ZorvaMatch;

namespace {

using namespace Game::Zorva;

std::shared_ptr<const B::BehaviorTree> Compile(const char* source) {
    return B::CompileTreeSourceText(source, ZorvaBehaviorRegistry());
}

// Every accepted decision of a game, in order.
GameWatcher Transcript(std::string& out) {
    return [&out](ZorvaGameCore& g, Core::SubscriptionBag& bag) {
        auto seat = [](const ZorvaPlayer& p) { return std::to_string(p.seatingIndex); };
        bag += g.OnPlayerDidBid.Subscribe([&out, seat](ZorvaPlayer& p, ZorvaBidType b) {
            out += seat(p) + " bid " + ToString(b) + "\n";
        });
        bag += g.OnPlayerDidPickSuit.Subscribe([&out, seat](ZorvaPlayer& p, CardSuit s) {
            out += seat(p) + " suit " + Game::Common::SuitName(s) + "\n";
        });
        bag += g.OnPlayerDidDouble.Subscribe([&out, seat](ZorvaPlayer& p, ZorvaDoublingType d) {
            out += seat(p) + " double " + ToString(d) + "\n";
        });
        bag += g.OnPlayerDidSkipDouble.Subscribe([&out, seat](ZorvaPlayer& p) { out += seat(p) + " skip\n"; });
        bag += g.OnPlayerDidDeclareProject.Subscribe(
            [&out, seat](ZorvaPlayer& p, const ZorvaProject* a, const ZorvaProject* b) {
                out += seat(p) + " declare " + (a ? a->ToString() : "-") + " " + (b ? b->ToString() : "-") + "\n";
            });
        bag += g.OnPlayerDidAnnounceIkka.Subscribe([&out, seat](ZorvaPlayer& p, bool called, const Card& c) {
            out += seat(p) + " ikka " + (called ? "called " : "skipped ") + c.ToString() + "\n";
        });
        bag += g.OnPlayerDidPlayCard.Subscribe([&out, seat](ZorvaPlayer& p, const Card& c) {
            out += seat(p) + " play " + c.ToString() + "\n";
        });
    };
}

// The strength figures are regression numbers: a seed must replay the same game move for move.
TEST(ZorvaSelfPlay, SameSeedPlaysTheSameGameMoveForMove) {
    auto shipped = Policy::Tree(LoadBuiltTree("zorva"));
    Core::LogCapture log;
    for (const auto& [seed, other] : {std::pair{3, shipped}, std::pair{151, Policy::Random()}}) {
        std::string first, second;
        Result a = Play(seed, shipped, other, Transcript(first));
        Result b = Play(seed, shipped, other, Transcript(second));
        ASSERT_TRUE(a.finished && b.finished) << "seed " << seed;
        EXPECT_GT(first.size(), 1000u);
        EXPECT_EQ(first, second) << "seed " << seed;
        EXPECT_EQ(std::tie(a.winnerTeam, a.hands), std::tie(b.winnerTeam, b.hands)) << "seed " << seed;
    }
}

// Computer answers with no pause run inside the step that asks for them; a doubling window whose
// deadlines are already due must still close when the tree gives no answer, not recurse.
TEST(ZorvaSelfPlay, ZeroComputerDelaysWithNoDoublingAnswerStillFinish) {
    auto noDouble = Compile(R"({"events": [
        {"event": "BidEvent", "rules": [{"if": "isEligibleForHokum == true", "then": [{"do": {"BidAction": "Hokum"}}]},
                                        {"do": {"BidAction": "Pass"}}]},
        {"event": "SuitEvent", "rules": [{"do": {"SuitAction": "Clubs"}}]},
        {"event": "PlayEvent", "rules": [{"do": {"PlayAction": "LowestWinningCard"}}]}]})");
    GameWatcher instant = [](ZorvaGameCore& g, Core::SubscriptionBag&) {
        ZorvaPlayTimers t = FastTimers();
        t.delayAIBid = t.delayAIPlay = 0.f;
        g.SetPlayTimers(t);
    };
    Core::LogCapture log;
    int fallbacks = 0;
    for (int seed = 1; seed <= 4; ++seed) {
        Result r = Play(seed, Policy::Tree(noDouble), Policy::Tree(noDouble), instant);
        ASSERT_TRUE(r.finished) << "seed " << seed;
        fallbacks += r.fallbacks;
    }
    EXPECT_GT(fallbacks, 0);  // the doubling answers were defaults
    EXPECT_EQ(log.Count(Core::LogLevel::Exception), 0u);
}

// The tree has no event for declarations or the Ikka: the engine declares a computer seat's valid
// projects itself when its deadline passes, and asks the computer player about each Ikka lead,
// which it always calls when the rules allow.
TEST(ZorvaSelfPlay, ComputerSeatsCallEveryIkkaAndDeclareTheirProjects) {
    auto shipped = Policy::Tree(LoadBuiltTree("zorva"));
    int offered = 0, called = 0, askedOfTheComputer = 0, skipped = 0, projects = 0;
    GameWatcher watch = [&](ZorvaGameCore& g, Core::SubscriptionBag& bag) {
        bag += g.OnPlayerDidPlayCard.Subscribe([&g, &offered, &askedOfTheComputer](ZorvaPlayer& p, const Card& c) {
            const ZorvaTrick* trick = g.currentTrick();
            if (!trick || trick->cards.size() != 1 || !g.CanOfferIkka(p, c)) return;
            ++offered;
            // An Ace, or the leader's last card, is called silently without asking anyone.
            if (c.Rank != CardRank::Ace && !p.cards.empty()) ++askedOfTheComputer;
        });
        bag += g.OnPlayerDidAnnounceIkka.Subscribe([&](ZorvaPlayer&, bool yes, const Card&) { ++(yes ? called : skipped); });
        bag += g.OnPlayerDidDeclareProject.Subscribe([&](ZorvaPlayer&, const ZorvaProject* a, const ZorvaProject*) {
            if (a && a->type != ProjectType::None) ++projects;
        });
    };
    for (int seed = 1; seed <= 30; ++seed) ASSERT_TRUE(Play(seed, shipped, shipped, watch).finished) << "seed " << seed;
    EXPECT_GT(askedOfTheComputer, 0);
    EXPECT_EQ(called, offered);
    EXPECT_EQ(skipped, 0);
    EXPECT_GT(projects, 0);
}

TEST(ZorvaSelfPlay, ShippedTreeFinishesEveryGameWithNoRefusedMove) {
    auto tree = LoadBuiltTree("zorva");
    Core::LogCapture log;
    for (int seed = 1; seed <= 200; ++seed) {
        Result r = Play(seed, Policy::Tree(tree), Policy::Tree(tree));
        ASSERT_TRUE(r.finished) << "seed " << seed;
        EXPECT_GT(r.hands, 0);
        EXPECT_EQ(r.refusals, 0) << "seed " << seed;
        EXPECT_EQ(r.fallbacks, 0) << "seed " << seed;
    }
    EXPECT_EQ(log.Count(Core::LogLevel::Exception), 0u);
    EXPECT_EQ(log.Count(Core::LogLevel::Error), 0u);
}

// The strength figures over the same 2 x 1,000 games as the strength program of bench/ai, with
// the full bars, in shards of 100 seeds so that CTest runs them side by side. Each shard must reach
// the bar on its own; the games are deterministic, so this is a regression figure, not a sample.
struct StrengthShard {
    const char* opponent;
    int shard;
};

void PrintTo(const StrengthShard& s, std::ostream* os) { *os << s.opponent << " shard " << s.shard; }

class ZorvaStrength : public ::testing::TestWithParam<StrengthShard> {};

TEST_P(ZorvaStrength, ShippedTreeReachesTheBar) {
    constexpr int kPairsPerShard = 100;
    static_assert(kStrengthPairs % kPairsPerShard == 0);
    const auto [opponent, shard] = GetParam();
    const bool random = std::string(opponent) == "random";
    const Policy other = random ? Policy::Random() : Policy::Tree(LoadBuiltTree("least"));
    const std::int32_t first = (random ? kStrengthSeedsVsRandom : kStrengthSeedsVsLeast) + shard * kPairsPerShard;
    Score score = PlaySwapped(first, kPairsPerShard, Policy::Tree(LoadBuiltTree("zorva")), other);
    EXPECT_EQ(score.games, 2 * kPairsPerShard);
    EXPECT_EQ(score.unfinished, 0);
    EXPECT_GE(score.Rate(), random ? kStrengthBarVsRandom : kStrengthBarVsLeast)
        << opponent << " shard " << shard << ": " << score.wins << "/" << score.games;
}

std::vector<StrengthShard> StrengthShards() {
    std::vector<StrengthShard> shards;
    for (const char* opponent : {"random", "least"})
        for (int shard = 0; shard < kStrengthPairs / 100; ++shard) shards.push_back({opponent, shard});
    return shards;
}

INSTANTIATE_TEST_SUITE_P(Shards, ZorvaStrength, ::testing::ValuesIn(StrengthShards()),
                         [](const auto& info) { return std::string(info.param.opponent) + std::to_string(info.param.shard); });

// Broken trees still finish their games: every missing or refused move becomes a legal default.
TEST(ZorvaSelfPlay, TreesWithoutActionsOrWithRefusedMovesStillFinish) {
    auto noBidOrDouble = Compile(R"({"events": [
        {"event": "SuitEvent", "rules": [{"do": {"SuitAction": "Clubs"}}]},
        {"event": "PlayEvent", "rules": [{"if": "isRoundStarter == true", "then": [{"do": {"PlayAction": "StarterCard"}}]},
                                         {"do": {"PlayAction": "AnyCard"}}]}]})");
    auto refused = Compile(R"({"events": [
        {"event": "BidEvent", "rules": [{"do": {"BidAction": "Ashkal"}}]},
        {"event": "SuitEvent", "rules": [{"do": {"SuitAction": "Hearts"}}]},
        {"event": "DoubleEvent", "rules": [{"do": {"DoubleAction": "Gahwa"}}]},
        {"event": "PlayEvent", "rules": [{"do": {"PlayAction": "HighRuler"}}]}]})");
    auto hokumAlways = Compile(R"({"events": [
        {"event": "BidEvent", "rules": [{"if": "isEligibleForHokum == true", "then": [{"do": {"BidAction": "Hokum"}}]},
                                        {"do": {"BidAction": "Pass"}}]},
        {"event": "DoubleEvent", "rules": [{"do": {"DoubleAction": "Double"}}]},
        {"event": "PlayEvent", "rules": [{"do": {"PlayAction": "GoodDiscard"}}]}]})");
    Core::LogCapture log;
    int fallbacks = 0, refusals = 0;
    for (int seed = 1; seed <= 6; ++seed) {
        for (const auto& [a, b] : {std::pair{noBidOrDouble, refused}, std::pair{hokumAlways, noBidOrDouble},
                                   std::pair{refused, hokumAlways}}) {
            Result r = Play(seed, Policy::Tree(a), Policy::Tree(b));
            ASSERT_TRUE(r.finished) << "seed " << seed;
            fallbacks += r.fallbacks;
            refusals += r.refusals;
        }
    }
    EXPECT_GT(fallbacks, 0);
    EXPECT_GT(refusals, 0);
    EXPECT_TRUE(log.Contains("playing the default"));
}

}  // namespace
