#pragma once
// The authored starting state of the double: its catalogue and settings, and what a new user gets.
#include <map>
#include <string>
#include <vector>

#include "core/NSJson.h"

namespace Peers::Backend {

constexpr int StartingCoins = 1000;
constexpr int StartingGems = 20;

std::map<std::string, std::vector<Core::Json>> SeedCatalog();
// The seeded players of the boards: the running season's score, the ended season's (0: none) and
// the avatar they show.
struct Regular {
    std::string name;
    int score = 0;
    int lastSeasonScore = 0;
    int avatarId = 1;
};
std::vector<Regular> SeedRegulars();
// What a returning player brings when the double is set up for them: a score of the ended season
// whose reward is still to be claimed (rank 3 there; a new season's reset to 150, rank 2).
Core::Json ReturningPlayerSeasonScore();
std::map<std::string, Core::Json> SeedSettings();
std::vector<Core::Json> WelcomeMessages(int userId);

}  // namespace Peers::Backend
