#pragma once
// Headless whole games between two computer policies, one per side, for self-play checks and the
// strength figures. Shared by the tests and the benchmark.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ai/behaviors/BehaviorTree.h"
#include "core/Event.h"
#include "rules/zorva/ZorvaGameCore.h"
#include "rules/zorva/ZorvaOptions.h"

namespace ZorvaMatch {

namespace B = Game::Libs::Behaviors;

struct Policy {
    using Factory = std::function<std::unique_ptr<Game::Zorva::IZorvaComputerPlayer>(Game::Zorva::ZorvaGameCore&,
                                                                                   std::uint32_t seed)>;
    std::shared_ptr<const B::BehaviorTree> tree;  // null (and no factory): uniformly random legal moves
    Factory make;                                 // when set: builds the side's player for each game
    static Policy Random() { return {}; }
    static Policy Tree(std::shared_ptr<const B::BehaviorTree> t) { return {std::move(t), {}}; }
    static Policy Custom(Factory f) { return {{}, std::move(f)}; }
};

struct Result {
    bool finished = false;
    int winnerTeam = -1;
    int hands = 0;
    int decisions = 0;  // tree decisions taken
    int refusals = 0;   // tree moves the engine refused
    int fallbacks = 0;  // tree runs that reached no acceptable action
};

// Step delays of 1 ms (each step runs in its own frame) and seat time-outs far away.
Game::Zorva::ZorvaPlayTimers FastTimers();

// Subscribes to the game's events before it starts; the bag lives until the game is over.
using GameWatcher = std::function<void(Game::Zorva::ZorvaGameCore&, Core::SubscriptionBag&)>;

// Plays one game with `team0` deciding for seats 0 and 2 and `team1` for seats 1 and 3.
Result Play(std::int32_t seed, const Policy& team0, const Policy& team1);
Result Play(std::int32_t seed, const Policy& team0, const Policy& team1, const GameWatcher& watch);

struct Score {
    int games = 0;
    int wins = 0;      // games won by policy A
    int unfinished = 0;
    double Rate() const { return games ? static_cast<double>(wins) / games : 0.0; }
};

// The fixed strength sets: 500 seeds per opponent, each played twice with the sides swapped
// (1,000 games), and the bars the shipped tree must reach over them.
inline constexpr std::int32_t kStrengthSeedsVsRandom = 100000;
inline constexpr std::int32_t kStrengthSeedsVsLeast = 200000;
inline constexpr int kStrengthPairs = 500;
inline constexpr double kStrengthBarVsRandom = 0.98;
inline constexpr double kStrengthBarVsLeast = 0.95;

// `pairs` seeds from `firstSeed`; each seed is played twice with the sides swapped, so both
// policies hold the same deals and partners.
Score PlaySwapped(std::int32_t firstSeed, int pairs, const Policy& a, const Policy& b);

// Loads a compiled tree from the build's asset folder (throws when missing).
std::shared_ptr<const B::BehaviorTree> LoadBuiltTree(const std::string& name);

}  // namespace ZorvaMatch
