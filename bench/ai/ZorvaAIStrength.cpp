// Win rates of the shipped tree over a fixed set of seeded games, each seed played twice with the
// sides swapped: against uniformly random legal moves and against the least tree.
//   zorva_ai_strength [pairs]   (default 500 pairs = 1000 games per opponent)
#include <cstdio>
#include <cstdlib>

#include "ZorvaMatch.h"
#include "core/Log.h"

int main(int argc, char** argv) {
    using namespace ZorvaMatch;
    const int pairs = argc > 1 ? std::atoi(argv[1]) : kStrengthPairs;
    if (pairs <= 0) return 2;
    Core::Log::SetStderrEnabled(false);
    auto shipped = Policy::Tree(LoadBuiltTree("zorva"));
    Score vsRandom = PlaySwapped(kStrengthSeedsVsRandom, pairs, shipped, Policy::Random());
    Score vsLeast = PlaySwapped(kStrengthSeedsVsLeast, pairs, shipped, Policy::Tree(LoadBuiltTree("least")));
    std::printf("shipped vs random: %d/%d = %.1f %% (unfinished %d)\n", vsRandom.wins, vsRandom.games,
                100.0 * vsRandom.Rate(), vsRandom.unfinished);
    std::printf("shipped vs least:  %d/%d = %.1f %% (unfinished %d)\n", vsLeast.wins, vsLeast.games,
                100.0 * vsLeast.Rate(), vsLeast.unfinished);
    return vsRandom.Rate() >= kStrengthBarVsRandom && vsLeast.Rate() >= kStrengthBarVsLeast ? 0 : 1;
}
