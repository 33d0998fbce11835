#pragma once
// A player's game statistics as the profile shows them: game and bid counters that count up, the
// most played suit, the most called bid and a two-row bar chart (bids won, bids lost) per bid type.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "rules/zorva/ZorvaPlayerStatistics.h"
#include "rules/zorva/ZorvaTypes.h"
#include "ui/widgets/NumberWidgets.h"

namespace Velmo::Frontend {

class ProfileStatisticsPanel : public Engine::Component {
public:
    virtual void SetStatistics(const std::string& statsJson) = 0;
};

// The figures the panel shows, worked out from one statistics record.
struct ZorvaStatisticsFigures {
    // value x 100 / total in single precision, rounded to the nearest whole number, halves to even;
    // 0 for a total of 0.
    static int GetShareOfTotal(std::int64_t value, std::int64_t total);
    // Sums of the back end's 32-bit counts are taken in 64 bits; a counter label shows at most the
    // greatest 32-bit value.
    static std::int64_t BidWins(const Game::Zorva::ZorvaPlayerStatistics& s);
    static std::int64_t BidLosses(const Game::Zorva::ZorvaPlayerStatistics& s);
    static int Shown(std::int64_t count);
    // None for an empty, blank or unreadable text (the last logs a warning).
    static std::optional<Game::Zorva::ZorvaPlayerStatistics> TryReadStatistics(const std::string& json);
    static bool HasRecordedStatistics(const Game::Zorva::ZorvaPlayerStatistics& s);
    // The suit (CardSuit value) with the most cards played, ties to hearts, spades, diamonds, clubs;
    // none when no card was played.
    static std::optional<int> MostPlayedSuit(const Game::Zorva::ZorvaPlayerStatistics& s);
    // The bid called most often, ties to San, Ashkal, Hokum; none when no bid was called.
    static std::optional<Game::Zorva::ZorvaBidType> MostCalledBid(const Game::Zorva::ZorvaPlayerStatistics& s);
    // Bar heights in the order San, Ashkal, Hokum, all: shares of all bids, wins and losses rows.
    static std::array<int, 4> WinHeights(const Game::Zorva::ZorvaPlayerStatistics& s);
    static std::array<int, 4> LossHeights(const Game::Zorva::ZorvaPlayerStatistics& s);
};

class ZorvaProfileStatisticsPanel : public ProfileStatisticsPanel {
public:
    static constexpr Engine::Color WinBarLabelColor{40 / 255.0f, 255 / 255.0f, 183 / 255.0f, 1};
    static constexpr Engine::Color LossBarLabelColor{250 / 255.0f, 104 / 255.0f, 104 / 255.0f, 1};
    static constexpr double CountDuration = 0.65, CountDelay = 0.3;

    Engine::Ref<TextNumberAnimator> gameWinsLabel, gameLossesLabel, gameTotalsLabel, bidWinsLabel, bidLossesLabel, bidTotalsLabel,
        highestWinStreakLabel, highestScoreInMatchLabel;
    Engine::Ref<Engine::Image> mostPlayedSuitImage;
    Engine::Ref<Engine::TextLabel> mostCalledBidLabel;
    Engine::Ref<TextNumberAnimator> totalProjectsDeclaredLabel, totalKabbootCountLabel;
    Engine::Ref<BarChart> statisticsChart;

    void SetStatistics(const std::string& statsJson) override;
    void Clear();

protected:
    void OnCreate() override;

private:
    std::vector<TextNumberAnimator*> Counters() const;
};

}  // namespace Velmo::Frontend
