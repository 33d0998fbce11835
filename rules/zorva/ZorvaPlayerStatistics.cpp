/*
 * Keeps per-player counters for bids, projects, cards and match results, and converts them to and
 * from JSON. One list of key and pointer pairs drives both conversions, so they agree on names.
 * The collection's methods fetch or create a player's record and bump its counters, and a last
 * step adjusts the win-streak entries of an outgoing list of profile values.
 */
#include "rules/zorva/ZorvaPlayerStatistics.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Game::Zorva {

std::vector<std::pair<const char*, std::int32_t*>> ZorvaPlayerStatistics::Fields() {
    // The pointers lead into this object, so use the list only while it lives. The order here is
    // also the key order that ToJson writes.
    return {{"totalWins", &totalWins}, {"totalLosses", &totalLosses}, {"sanBidWins", &sanBidWins},
            {"sanBidLosses", &sanBidLosses}, {"ashkalBidWins", &ashkalBidWins}, {"ashkalBidLosses", &ashkalBidLosses},
            {"hokumBidWins", &hokumBidWins}, {"hokumBidLosses", &hokumBidLosses},
            {"totalProjectsDeclared", &totalProjectsDeclared}, {"totalKabbootCount", &totalKabbootCount},
            {"heartsCardsPlayed", &heartsCardsPlayed}, {"spadesCardsPlayed", &spadesCardsPlayed},
            {"diamondsCardsPlayed", &diamondsCardsPlayed}, {"clubsCardsPlayed", &clubsCardsPlayed},
            {"currentWinStreak", &currentWinStreak}, {"highestWinStreak", &highestWinStreak},
            {"highestScoreInMatch", &highestScoreInMatch}};
}

ZorvaPlayerStatistics ZorvaPlayerStatistics::FromJson(const std::string& text) {
    const auto j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::invalid_argument("Player statistics must be a JSON object");
    ZorvaPlayerStatistics s;
    for (auto& [key, value] : s.Fields()) {
        // A missing or null key leaves the counter at its initial value, and keys outside the list
        // are ignored.
        if (!j.contains(key) || j[key].is_null()) continue;
        const auto& v = j[key];
        // A number with a fraction part is refused even when whole: 3 is accepted, 3.0 is not.
        if (!v.is_number_integer()) throw std::invalid_argument(std::string(key) + " must be an integer");
        const auto n = v.get<long long>();
        // Checked while still a long long, so 2147483648 is refused instead of wrapping to a
        // negative count.
        if (n < INT32_MIN || n > INT32_MAX) throw std::invalid_argument(std::string(key) + " is out of range");
        *value = static_cast<std::int32_t>(n);
    }
    return s;
}

std::string ZorvaPlayerStatistics::ToJson() const {
    nlohmann::ordered_json j;
    // Fields hands out writable pointers and is not const, so a const object lists the fields of a
    // copy.
    ZorvaPlayerStatistics copy = *this;
    for (auto& [key, value] : copy.Fields()) j[key] = *value;
    return j.dump();
}

std::string WriteIncrementDocument(const std::vector<std::pair<std::string, std::int32_t>>& obj) {
    // Starts as an explicit object so that an empty list gives {} and not null. If a key repeats,
    // its last value wins.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [k, v] : obj) j[k] = v;
    return j.dump();
}

void ZorvaPlayerStatisticsCollection::IncrementBidWinsOrLosses(std::int32_t userId, ZorvaBidType bid, bool didWin) {
    // Returns before the lookup, so another bid type does not create an empty record for the
    // player.
    if (bid != ZorvaBidType::Hokum && bid != ZorvaBidType::San && bid != ZorvaBidType::Ashkal) return;
    auto& s = GetOrCreatePlayerStatistics(userId);
    switch (bid) {
        case ZorvaBidType::Hokum: ++(didWin ? s.hokumBidWins : s.hokumBidLosses); break;
        case ZorvaBidType::San: ++(didWin ? s.sanBidWins : s.sanBidLosses); break;
        case ZorvaBidType::Ashkal: ++(didWin ? s.ashkalBidWins : s.ashkalBidLosses); break;
        default: break;
    }
}

void ZorvaPlayerStatisticsCollection::IncrementProjectsDeclared(std::int32_t userId, int count) {
    // A count of zero or less changes nothing and creates no record.
    if (count > 0) GetOrCreatePlayerStatistics(userId).totalProjectsDeclared += count;
}

void ZorvaPlayerStatisticsCollection::IncrementCardsPlayed(std::int32_t userId, Common::CardSuit suit) {
    using Common::CardSuit;
    // Tested ahead of the lookup for the same reason as the bid type above.
    if (suit != CardSuit::Hearts && suit != CardSuit::Spades && suit != CardSuit::Diamonds && suit != CardSuit::Clubs) return;
    auto& s = GetOrCreatePlayerStatistics(userId);
    switch (suit) {
        case CardSuit::Hearts: ++s.heartsCardsPlayed; break;
        case CardSuit::Spades: ++s.spadesCardsPlayed; break;
        case CardSuit::Diamonds: ++s.diamondsCardsPlayed; break;
        case CardSuit::Clubs: ++s.clubsCardsPlayed; break;
        default: break;
    }
}

void ZorvaPlayerStatisticsCollection::RecordMatchResult(std::int32_t userId, bool didWin, std::optional<std::int32_t> matchScore) {
    auto& s = GetOrCreatePlayerStatistics(userId);
    if (didWin) {
        ++s.totalWins;
        ++s.currentWinStreak;
        // The highest streak only rises. With both at 4, a win makes both 5; a loss then sets the
        // current one to 0 and leaves the highest at 5.
        if (s.highestWinStreak < s.currentWinStreak) s.highestWinStreak = s.currentWinStreak;
    } else {
        ++s.totalLosses;
        s.currentWinStreak = 0;
    }
    // Applies to wins and losses alike; without a score the record stays as it is.
    if (matchScore && *matchScore > s.highestScoreInMatch) s.highestScoreInMatch = *matchScore;
}

void ZorvaPlayerStatisticsCollection::ApplyProfileIncrementOverrides(std::vector<std::pair<std::string, std::int32_t>>& obj,
                                                                     const ZorvaPlayerStatistics& stats) const {
    // True once stats holds a win or a loss. The streak is then set to its actual value, and added
    // if absent: after a loss the list carries currentWinStreak 0, which tells the receiver that
    // the streak ended.
    if (stats.totalWins != 0 || stats.totalLosses != 0) {
        bool found = false;
        for (auto& [k, v] : obj)
            if (k == "currentWinStreak") {
                v = stats.currentWinStreak;
                found = true;
            }
        if (!found) obj.emplace_back("currentWinStreak", stats.currentWinStreak);
    }
    // Done whether or not a match result was recorded, so highestWinStreak never remains in the
    // list.
    std::erase_if(obj, [](const auto& kv) { return kv.first == "highestWinStreak"; });
}

}  // namespace Game::Zorva
