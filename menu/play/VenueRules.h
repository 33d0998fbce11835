#pragma once
// The decisions of the venue screen that depend only on data: which venues a screen lists, how they
// group by winning score, which group is preselected, the order of the cells, and the balance test.
#include <functional>
#include <optional>
#include <vector>

#include "api/contracts/ConfigContracts.h"
#include "api/contracts/Currency.h"

namespace Velmo::Frontend::VenueRules {

using API::Contracts::Venue;

struct ScoreGroup {
    int score = 0;
    std::vector<Venue> venues;  // in the server's list order
};

// The active venues of one kind (ranked or friendly), grouped by winning score, ascending.
std::vector<ScoreGroup> GroupByScore(const std::vector<Venue>& venues, bool ranked,
                                     const std::function<int(const Venue&)>& scoreOf);

// The group whose last unlocked venue has the highest minimum level; a tie goes to the later
// group, and with no unlocked venue anywhere the first group. 0 for no groups.
std::size_t PreselectedGroup(const std::vector<ScoreGroup>& groups, int playerLevel);

// Cell order: minimum level, venues without a gem cost first, gems, coins, id (stable).
std::vector<Venue> SortForList(std::vector<Venue> venues);

// The index of the cell to expand after a fill: the last unlocked one, else the first; none when empty.
std::optional<std::size_t> CellToExpand(const std::vector<Venue>& sorted, int playerLevel);

enum class Balance { Enough, CoinsShort, GemsShort };
// Coins short wins over gems short; a cost equal to the balance is enough.
Balance Check(const API::Contracts::CurrencyAmount& balance, const API::Contracts::CurrencyAmount& cost);

// The venue's reward for a win (empty when it has none).
API::Contracts::CurrencyAmount WinReward(const Venue& venue);

}  // namespace Velmo::Frontend::VenueRules
