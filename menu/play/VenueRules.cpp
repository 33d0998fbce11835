/*
 * Works from its arguments alone and keeps no state between calls. GroupByScore produces the
 * groups that PreselectedGroup picks an index from; SortForList produces the ascending level order
 * that CellToExpand relies on.
 */
#include "menu/play/VenueRules.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace Velmo::Frontend::VenueRules {

using API::Contracts::VenueRankStyle;

std::vector<ScoreGroup> GroupByScore(const std::vector<Venue>& venues, bool ranked,
                                     const std::function<int(const Venue&)>& scoreOf) {
    const VenueRankStyle wanted = ranked ? VenueRankStyle::Ranked : VenueRankStyle::Friendly;
    // The map's ascending keys give the group order, and push_back keeps list order within a
    // group: scores 11, 7, 11 become 7 with one venue and 11 with two.
    std::map<int, std::vector<Venue>> byScore;
    for (const Venue& v : venues)
        if (v.active && v.rankStyle == wanted) byScore[scoreOf(v)].push_back(v);
    std::vector<ScoreGroup> groups;
    for (auto& [score, list] : byScore) groups.push_back({score, std::move(list)});
    return groups;
}

std::size_t PreselectedGroup(const std::vector<ScoreGroup>& groups, int playerLevel) {
    std::size_t chosen = 0;
    int best = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto& list = groups[i].venues;
        // Searches from the back of the list. With minimum levels {1, 5} and {1, 8} and player
        // level 6, the groups yield 5 and 1, so the first is chosen.
        auto last = std::find_if(list.rbegin(), list.rend(), [&](const Venue& v) { return v.minimumLevel <= playerLevel; });
        if (last != list.rend() && last->minimumLevel >= best) {
            best = last->minimumLevel;
            chosen = i;
        }
    }
    return chosen;
}

std::vector<Venue> SortForList(std::vector<Venue> venues) {
    std::stable_sort(venues.begin(), venues.end(), [](const Venue& a, const Venue& b) {
        // false sorts before true, so at equal level a venue without a gem cost comes first
        // however many coins it takes.
        return std::make_tuple(a.minimumLevel, a.cost.gems > 0, a.cost.gems, a.cost.coins, a.id) <
               std::make_tuple(b.minimumLevel, b.cost.gems > 0, b.cost.gems, b.cost.coins, b.id);
    });
    return venues;
}

std::optional<std::size_t> CellToExpand(const std::vector<Venue>& sorted, int playerLevel) {
    if (sorted.empty()) return std::nullopt;
    std::optional<std::size_t> lastUnlocked;
    // Levels 1, 3, 3, 7 with player level 5 give index 2.
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i].minimumLevel <= playerLevel) lastUnlocked = i;
    return lastUnlocked.value_or(0);
}

Balance Check(const API::Contracts::CurrencyAmount& balance, const API::Contracts::CurrencyAmount& cost) {
    // Widened before subtracting so that large 32-bit amounts cannot overflow.
    const long long coins = static_cast<long long>(balance.coins) - cost.coins;
    const long long gems = static_cast<long long>(balance.gems) - cost.gems;
    if (coins < 0) return Balance::CoinsShort;
    if (gems < 0) return Balance::GemsShort;
    return Balance::Enough;
}

API::Contracts::CurrencyAmount WinReward(const Venue& venue) {
    using API::Contracts::Outcome;
    using API::Contracts::OutcomeType;
    auto reward = venue.rewards.GetReward(*Outcome::FromType(OutcomeType::Win));
    if (reward && reward->currency) return *reward->currency;
    return {};
}

}  // namespace Velmo::Frontend::VenueRules
