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
std::map<std::string, Core::Json> SeedSettings();
std::vector<Core::Json> WelcomeMessages(int userId);

}  // namespace Peers::Backend
