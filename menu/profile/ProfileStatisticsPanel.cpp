/*
 * Turns a JSON statistics text into counters, a favourite suit, a favourite bid and a bar chart.
 * SetStatistics reads the text, and goes to Clear when it is unreadable or has nothing but zeros;
 * otherwise the static figure helpers work out the sums, shares and favourites, and the panel
 * writes them to its widgets. The helpers hold no state and can be used without a panel. Widgets
 * are optional and are checked for null before use. The order San, Ashkal, Hokum, all is shared by
 * the height helpers, the count labels and the chart.
 */
#include "menu/profile/ProfileStatisticsPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/state/GameAssets.h"
#include "core/Log.h"
#include "engine/Node.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"

namespace Velmo::Frontend {

using L = Localizations;
using Game::Zorva::ZorvaBidType;
using Game::Zorva::ZorvaPlayerStatistics;

int ZorvaStatisticsFigures::GetShareOfTotal(std::int64_t value, std::int64_t total) {
    // Guards the division: a player with no bids gets bars of height 0.
    if (total == 0) return 0;
    const float share = static_cast<float>(value) * 100.0f / static_cast<float>(total);
    // Halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives
    // 38.
    return LabelNumberExtensions::RoundHalfEven(static_cast<double>(share));
}

std::optional<ZorvaPlayerStatistics> ZorvaStatisticsFigures::TryReadStatistics(const std::string& json) {
    // An empty text passes this test too, because all_of is true for an empty range. The unsigned
    // char parameter matters: isspace is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    if (std::all_of(json.begin(), json.end(), [](unsigned char c) { return std::isspace(c) != 0; })) return std::nullopt;
    try {
        return ZorvaPlayerStatistics::FromJson(json);
    } catch (const std::exception& e) {
        // A text that can't be read costs the player the figures, not the whole popup: the failure
        // is logged and reported as no statistics.
        Core::Log::Warning(std::string("Failed to read Zorva profile statistics. ") + e.what());
        return std::nullopt;
    }
}

bool ZorvaStatisticsFigures::HasRecordedStatistics(const ZorvaPlayerStatistics& s) {
    // One non-zero field is enough. A record of pure zeros counts as no statistics, so a new
    // player sees a blank panel and not a set of zeros.
    for (int v : {s.totalWins, s.totalLosses, s.sanBidWins, s.sanBidLosses, s.ashkalBidWins, s.ashkalBidLosses, s.hokumBidWins,
                  s.hokumBidLosses, s.totalProjectsDeclared, s.totalKabbootCount, s.heartsCardsPlayed, s.spadesCardsPlayed,
                  s.diamondsCardsPlayed, s.clubsCardsPlayed, s.highestWinStreak, s.highestScoreInMatch})
        if (v != 0) return true;
    return false;
}

std::optional<int> ZorvaStatisticsFigures::MostPlayedSuit(const ZorvaPlayerStatistics& s) {
    // The array order is both the tie order and the suit value returned, so it can't be rearranged
    // freely.
    const int counts[] = {s.heartsCardsPlayed, s.spadesCardsPlayed, s.diamondsCardsPlayed, s.clubsCardsPlayed};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (counts[i] > counts[best]) best = i;
    if (counts[best] == 0) return std::nullopt;
    return best;  // the CardSuit values of hearts, spades, diamonds and clubs are 0..3
}

std::optional<ZorvaBidType> ZorvaStatisticsFigures::MostCalledBid(const ZorvaPlayerStatistics& s) {
    // A bid type counts as called whether it was won or lost. Widening the first operand makes the
    // addition 64-bit, so two large 32-bit counts can't overflow.
    const std::pair<ZorvaBidType, std::int64_t> calls[] = {
        {ZorvaBidType::San, std::int64_t{s.sanBidWins} + s.sanBidLosses},
        {ZorvaBidType::Ashkal, std::int64_t{s.ashkalBidWins} + s.ashkalBidLosses},
        {ZorvaBidType::Hokum, std::int64_t{s.hokumBidWins} + s.hokumBidLosses}};
    std::size_t best = 0;
    for (std::size_t i = 1; i < 3; ++i)
        if (calls[i].second > calls[best].second) best = i;
    if (calls[best].second <= 0) return std::nullopt;
    return calls[best].first;
}

std::int64_t ZorvaStatisticsFigures::BidWins(const ZorvaPlayerStatistics& s) {
    // The sum runs left to right, so widening the first term carries the remaining additions into
    // 64 bits.
    return std::int64_t{s.hokumBidWins} + s.sanBidWins + s.ashkalBidWins;
}

std::int64_t ZorvaStatisticsFigures::BidLosses(const ZorvaPlayerStatistics& s) {
    return std::int64_t{s.hokumBidLosses} + s.sanBidLosses + s.ashkalBidLosses;
}

int ZorvaStatisticsFigures::Shown(std::int64_t count) {
    // The cast alone could change a value outside the int range; clamping first turns
    // 4,000,000,000 into 2,147,483,647.
    return static_cast<int>(std::clamp<std::int64_t>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::array<int, 4> ZorvaStatisticsFigures::WinHeights(const ZorvaPlayerStatistics& s) {
    // The total covers wins and losses of all three bid types, so won and lost bars share one
    // scale. San 3 won and 1 lost, Ashkal none, Hokum 4 won and 2 lost make 10 bids: heights 30,
    // 0, 40, 70 here and 10, 0, 20, 30 in LossHeights. Each share is rounded separately, so the
    // first three need not add up to the fourth.
    const std::int64_t w = BidWins(s), t = w + BidLosses(s);
    return {GetShareOfTotal(s.sanBidWins, t), GetShareOfTotal(s.ashkalBidWins, t), GetShareOfTotal(s.hokumBidWins, t), GetShareOfTotal(w, t)};
}

std::array<int, 4> ZorvaStatisticsFigures::LossHeights(const ZorvaPlayerStatistics& s) {
    const std::int64_t l = BidLosses(s), t = BidWins(s) + l;
    return {GetShareOfTotal(s.sanBidLosses, t), GetShareOfTotal(s.ashkalBidLosses, t), GetShareOfTotal(s.hokumBidLosses, t),
            GetShareOfTotal(l, t)};
}

// ---- panel

std::vector<TextNumberAnimator*> ZorvaProfileStatisticsPanel::Counters() const {
    // Clear walks this list, while SetStatistics pairs the same counters with values in a list of
    // its own; a new counter belongs in both. Entries may be null.
    return {gameWinsLabel.Get(), gameLossesLabel.Get(), gameTotalsLabel.Get(), bidWinsLabel.Get(), bidLossesLabel.Get(),
            bidTotalsLabel.Get(), highestWinStreakLabel.Get(), highestScoreInMatchLabel.Get(), totalProjectsDeclaredLabel.Get(),
            totalKabbootCountLabel.Get()};
}

void ZorvaProfileStatisticsPanel::OnCreate() {
    ProfileStatisticsPanel::OnCreate();
    if (statisticsChart) {
        std::shared_ptr<Engine::Font> font = mostCalledBidLabel ? mostCalledBidLabel->font() : nullptr;
        const Engine::Color colors[] = {WinBarLabelColor, LossBarLabelColor};
        // Axis 0 holds wins and axis 1 losses, matching the two colours; the second bound keeps
        // the index inside the colour array.
        for (std::size_t i = 0; i < statisticsChart->axes.size() && i < 2; ++i)
            if (BarChartAxis* axis = statisticsChart->axes[i].Get()) axis->ConfigureValueLabels(colors[i], font, 28);
    }
    // The panel starts blank, before any statistics arrive.
    Clear();
}

void ZorvaProfileStatisticsPanel::Clear() {
    for (TextNumberAnimator* counter : Counters()) {
        if (!counter) continue;
        // A count-up still running would write its next number over the blank text, so its tween
        // is killed first.
        world().tweens().Kill(counter);
        counter->SetText("");
    }
    if (mostPlayedSuitImage) {
        mostPlayedSuitImage->SetSprite(nullptr);
        mostPlayedSuitImage->node().SetActive(false);
    }
    if (mostCalledBidLabel) mostCalledBidLabel->SetText("");
    if (statisticsChart) {
        for (auto& axis : statisticsChart->axes)
            if (axis) {
                // Four zeros, one for each bar of the axis, go in as both heights and label
                // counts.
                const std::vector<int> zeros(4, 0);
                axis->SetChartData(zeros, &zeros);
            }
        statisticsChart->UpdateChart();
    }
}

void ZorvaProfileStatisticsPanel::SetStatistics(const std::string& statsJson) {
    const auto read = ZorvaStatisticsFigures::TryReadStatistics(statsJson);
    // Clearing also matters when the panel is reused, as figures of the player shown before would
    // otherwise remain.
    if (!read || !ZorvaStatisticsFigures::HasRecordedStatistics(*read)) return Clear();
    const ZorvaPlayerStatistics& s = *read;
    using F = ZorvaStatisticsFigures;
    const std::int64_t w = F::BidWins(s), l = F::BidLosses(s);
    const std::pair<TextNumberAnimator*, int> counts[] = {
        {gameWinsLabel.Get(), s.totalWins},         {gameLossesLabel.Get(), s.totalLosses},
        {gameTotalsLabel.Get(), F::Shown(std::int64_t{s.totalWins} + s.totalLosses)},
        {bidWinsLabel.Get(), F::Shown(w)},          {bidLossesLabel.Get(), F::Shown(l)},
        {bidTotalsLabel.Get(), F::Shown(w + l)},    {highestWinStreakLabel.Get(), s.highestWinStreak},
        {highestScoreInMatchLabel.Get(), s.highestScoreInMatch}, {totalProjectsDeclaredLabel.Get(), s.totalProjectsDeclared},
        {totalKabbootCountLabel.Get(), s.totalKabbootCount}};
    for (const auto& [counter, value] : counts) {
        if (!counter) continue;
        // The animation waits for CountDelay, so the label is set to its starting number now; it
        // would show its previous text during the wait. The count ends 0.3 + 0.65 = 0.95 after
        // this call.
        counter->SetText("0");
        counter->Animate(0, value, false, CountDuration).SetDelay(CountDelay);
    }
    if (mostPlayedSuitImage) {
        const auto suit = ZorvaStatisticsFigures::MostPlayedSuit(s);
        const auto& sprites = GameAssets::StaticAssets.cardSuitsWhite;
        std::shared_ptr<Engine::Sprite> sprite;
        // The index is checked against the sprite list. No suit or no sprite leaves a null sprite,
        // and the image is then switched off.
        if (suit && static_cast<std::size_t>(*suit) < sprites.size()) sprite = sprites[static_cast<std::size_t>(*suit)];
        mostPlayedSuitImage->SetSprite(sprite);
        mostPlayedSuitImage->node().SetActive(sprite != nullptr);
    }
    if (mostCalledBidLabel) {
        const auto bid = ZorvaStatisticsFigures::MostCalledBid(s);
        if (!bid) mostCalledBidLabel->SetText("");
        else
            LanguageExtensions::SetPreTranslatedText(*mostCalledBidLabel, *bid == ZorvaBidType::San    ? L::Games::Zorva::Bid::San()
                                                                          : *bid == ZorvaBidType::Ashkal ? L::Games::Zorva::Bid::Ashkal()
                                                                                                         : L::Games::Zorva::Bid::Hokum());
    }
    if (statisticsChart) {
        const auto wins = ZorvaStatisticsFigures::WinHeights(s), losses = ZorvaStatisticsFigures::LossHeights(s);
        // The bars are drawn from percentages but labelled with real counts: 3 San wins out of 10
        // bids give a bar of 30 labelled 3.
        const std::vector<int> winCounts{s.sanBidWins, s.ashkalBidWins, s.hokumBidWins, F::Shown(w)},
            lossCounts{s.sanBidLosses, s.ashkalBidLosses, s.hokumBidLosses, F::Shown(l)};
        const std::vector<int> winRow(wins.begin(), wins.end()), lossRow(losses.begin(), losses.end());
        // Wins go to the first axis and losses to the second, the order in which the template adds
        // them. UpdateChart follows once both have their data.
        if (statisticsChart->axes.size() > 0 && statisticsChart->axes[0]) statisticsChart->axes[0]->SetChartData(winRow, &winCounts);
        if (statisticsChart->axes.size() > 1 && statisticsChart->axes[1]) statisticsChart->axes[1]->SetChartData(lossRow, &lossCounts);
        statisticsChart->UpdateChart();
    }
}

}  // namespace Velmo::Frontend
