/*
 * Keeps one record of counters per user id and turns each into a JSON document of increments. The
 * counting methods shown here go through GetOrCreatePlayerStatistics, which makes a zeroed record
 * on first use, and raise a counter in place. GetActivePlayerStatistics then walks the map,
 * gathers the non-zero counters under their JSON keys, lets ApplyProfileIncrementOverrides edit
 * that list and hands it to WriteIncrementDocument.
 */
#pragma once
// A user's lifetime statistics (read from the back end's JSON) and the per-match collection that
// turns counters into one JSON increment document per user.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/common/Card.h"
#include "rules/zorva/ZorvaTypes.h"

namespace Game::Zorva {

// The two counters the generic collection touches by itself. They come back as references so that
// it can raise them in place without knowing the fields of T.
class IPlayerStatistics {
public:
    virtual ~IPlayerStatistics() = default;
    virtual std::int32_t& totalWinsRef() = 0;
    virtual std::int32_t& totalLossesRef() = 0;
};

struct ZorvaPlayerStatistics : IPlayerStatistics {
    std::int32_t totalWins = 0, totalLosses = 0, sanBidWins = 0, sanBidLosses = 0, ashkalBidWins = 0, ashkalBidLosses = 0,
                 hokumBidWins = 0, hokumBidLosses = 0, totalProjectsDeclared = 0, totalKabbootCount = 0,
                 heartsCardsPlayed = 0, spadesCardsPlayed = 0, diamondsCardsPlayed = 0, clubsCardsPlayed = 0,
                 currentWinStreak = 0, highestWinStreak = 0, highestScoreInMatch = 0;
    std::int32_t& totalWinsRef() override { return totalWins; }
    std::int32_t& totalLossesRef() override { return totalLosses; }

    // The 17 counters under their JSON keys, in key order.
    std::vector<std::pair<const char*, std::int32_t*>> Fields();
    // Reads the profile's statistics text; missing keys stay 0. Throws on malformed text or values
    // that are not 32-bit integers.
    static ZorvaPlayerStatistics FromJson(const std::string& json);
    std::string ToJson() const;
};

template <class T>
class GenericPlayerStatisticsCollection {
public:
    virtual ~GenericPlayerStatisticsCollection() = default;
    std::map<std::int32_t, T> playerStats;

    // A lookup of an unknown id inserts a record, so the call alone is enough to give that user a
    // document later.
    T& GetOrCreatePlayerStatistics(std::int32_t userId) { return playerStats[userId]; }
    void IncrementGameWinsOrLosses(std::int32_t userId, bool didWin) {
        T& s = GetOrCreatePlayerStatistics(userId);
        // Both branches are lvalues of the same type, so the increment reaches the stored counter
        // and not a temporary.
        ++(didWin ? s.totalWinsRef() : s.totalLossesRef());
    }
    // One compact JSON increment document per user: zero counters are left out.
    std::vector<std::pair<std::int32_t, std::string>> GetActivePlayerStatistics() const;
    // Runs after the zero counters were dropped, so a key may be absent from obj and an override
    // that changes a value has to allow for that. The base version leaves the list as it is.
    virtual void ApplyProfileIncrementOverrides(std::vector<std::pair<std::string, std::int32_t>>& obj, const T& stats) const {
        (void)obj;
        (void)stats;
    }
};

class ZorvaPlayerStatisticsCollection : public GenericPlayerStatisticsCollection<ZorvaPlayerStatistics> {
public:
    void IncrementBidWinsOrLosses(std::int32_t userId, ZorvaBidType bid, bool didWin);
    void IncrementProjectsDeclared(std::int32_t userId, int count);
    void IncrementKabbootCount(std::int32_t userId) { ++GetOrCreatePlayerStatistics(userId).totalKabbootCount; }
    void IncrementCardsPlayed(std::int32_t userId, Common::CardSuit suit);
    void RecordMatchResult(std::int32_t userId, bool didWin, std::optional<std::int32_t> matchScore);
    void ApplyProfileIncrementOverrides(std::vector<std::pair<std::string, std::int32_t>>& obj,
                                        const ZorvaPlayerStatistics& stats) const override;
};

std::string WriteIncrementDocument(const std::vector<std::pair<std::string, std::int32_t>>& obj);

template <class T>
std::vector<std::pair<std::int32_t, std::string>> GenericPlayerStatisticsCollection<T>::GetActivePlayerStatistics() const {
    std::vector<std::pair<std::int32_t, std::string>> out;
    for (const auto& [userId, stats] : playerStats) {
        // Fields is not const because it hands out writable pointers, and stats is const here. The
        // pointers lead into this copy, so it has to live until the loop below has read them.
        T copy = stats;
        std::vector<std::pair<std::string, std::int32_t>> obj;
        for (auto& [key, value] : copy.Fields())
            if (*value != 0) obj.emplace_back(key, *value);
        // The override gets the full record beside the filtered list, so it can still read
        // counters that are zero.
        ApplyProfileIncrementOverrides(obj, stats);
        // A user whose counters are all zero still gets an entry, written from whatever the
        // override left in the list. Entries follow the map's order, by rising user id.
        out.emplace_back(userId, WriteIncrementDocument(obj));
    }
    return out;
}

}  // namespace Game::Zorva
