#include <gtest/gtest.h>

#include "ZorvaMatch.h"
#include "ai/behaviors/BehaviorTreeSource.h"
#include "ai/zorva/ZorvaBehaviorTypes.h"
#include "core/Log.h"

namespace B = Game::Libs::Behaviors;
using namespace ZorvaMatch;

namespace {

std::shared_ptr<const B::BehaviorTree> Compile(const char* source) {
    return B::CompileTreeSourceText(source, Game::Zorva::ZorvaBehaviorRegistry());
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

// A smaller fixed set than the strength program of bench/ai, with a margin under its targets.
TEST(ZorvaSelfPlay, ShippedTreeBeatsRandomAndTheLeastTree) {
    auto shipped = Policy::Tree(LoadBuiltTree("zorva"));
    Score vsRandom = PlaySwapped(5000, 40, shipped, Policy::Random());
    EXPECT_EQ(vsRandom.unfinished, 0);
    EXPECT_GE(vsRandom.Rate(), 0.85) << vsRandom.wins << "/" << vsRandom.games;
    Score vsLeast = PlaySwapped(7000, 40, shipped, Policy::Tree(LoadBuiltTree("least")));
    EXPECT_EQ(vsLeast.unfinished, 0);
    EXPECT_GE(vsLeast.Rate(), 0.58) << vsLeast.wins << "/" << vsLeast.games;
}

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
