/*
 * Finds who wins a trick and adds up the points of a round. A trick's cards and players run in
 * parallel, so the index of the best card is also the index of its seat; UpdateWinner stores that
 * seat in currentWinningPlayer. The scoring half reads only the stored winner, so it has to be up
 * to date before a trick is scored. One summing helper serves both Hokum and San, which differ in
 * the trump passed and the final conversion.
 */
#include "rules/zorva/ZorvaTrick.h"

#include <algorithm>
#include <stdexcept>

#include "rules/zorva/ZorvaPlayer.h"
#include "rules/zorva/ZorvaScoreEvaluator.h"

namespace Game::Zorva {

// Reached from currentWinningCard when the winner is unset or has no card in the trick; as it
// never returns, the index used after it is not negative.
void ZorvaTrick::NoWinningCard() { throw std::logic_error("The trick has no winning card"); }

bool ZorvaTrick::ContainsSuit(CardSuit suit) const {
    for (const Card& c : cards)
        if (c.Suit == suit) return true;
    return false;
}

// Works the winner out again from all the cards, whatever the earlier winner was; an empty trick
// sets it to null.
void ZorvaTrick::UpdateWinner(ZorvaBidType bidType, std::optional<CardSuit> trump) {
    currentWinningPlayer = bidType == ZorvaBidType::Hokum ? ZorvaTrickEvaluator::GetHokumTrickWinner(*this, trump)
                                                          : ZorvaTrickEvaluator::GetNormalTrickWinner(*this);
}

// Also true when the partner holds the winning card; false while there is no winner.
bool ZorvaTrick::IsPlayerTeamWinning(const ZorvaPlayer& player) const {
    return currentWinningPlayer && currentWinningPlayer->teamIndex() == player.teamIndex();
}

const Card& ZorvaTrick::GetCardByPlayer(const ZorvaPlayer& player) const {
    const int i = IndexOfPlayer(player);
    if (i < 0) throw std::invalid_argument("Could not find a card played by " + player.name);
    return cards[static_cast<std::size_t>(i)];
}

// Passing false gives raw card points, without the last trick's 10 and without conversion.
std::array<int, 2> ZorvaTrick::GetRoundScores(const std::vector<ZorvaTrick>& tricks, ZorvaBidType currentBid,
                                               std::optional<CardSuit> trump) {
    return currentBid == ZorvaBidType::Hokum ? ZorvaScoreEvaluator::GetHokumScores(tricks, trump, false)
                                             : ZorvaScoreEvaluator::GetSanScores(tricks, false);
}

void ZorvaTrick::Reset() {
    cards.clear();
    players.clear();
    isFirstCardIkka = isSilentIkka = false;
}

namespace {
using TrickOrder::kNormalPositions;
using TrickOrder::kTrumpPositions;
using TrickOrder::Position;

// Other suits are passed over. A rank outside the position table gets -1, which does not beat the
// starting best, so the result is null if nothing better of the suit was played.
ZorvaPlayer* HighestOfSuit(const ZorvaTrick& trick, CardSuit suit, const std::array<int, 8>& positions) {
    int best = -1;
    ZorvaPlayer* winner = nullptr;
    for (std::size_t i = 0; i < trick.cards.size(); ++i) {
        const Card& c = trick.cards[i];
        if (c.Suit != suit) continue;
        const int r = Position(positions, c);
        // In the plain order a 10 at position 6 beats a King at 5; equal positions leave the
        // earlier card winning.
        if (r > best) { best = r; winner = trick.players[i]; }
    }
    return winner;
}
}  // namespace


ZorvaPlayer* ZorvaTrickEvaluator::GetNormalTrickWinner(const ZorvaTrick& trick) {
    // TrickSuit reads the first card, so an empty trick has to be turned away before it.
    if (trick.IsEmpty()) return nullptr;
    return HighestOfSuit(trick, trick.TrickSuit(), kNormalPositions);
}

ZorvaPlayer* ZorvaTrickEvaluator::GetHokumTrickWinner(const ZorvaTrick& trick, std::optional<CardSuit> trumpSuit) {
    if (trick.IsEmpty()) return nullptr;
    // With no trump in the trick the lead suit decides. One trump is enough to rule out the other
    // suits, so a trump 7 beats a led Ace.
    if (!trumpSuit || (trick.TrickSuit() != *trumpSuit && !trick.ContainsSuit(*trumpSuit)))
        return GetNormalTrickWinner(trick);
    return HighestOfSuit(trick, *trumpSuit, kTrumpPositions);
}

int ZorvaScoreEvaluator::NormalValue(CardRank rank) {
    switch (rank) {
        case CardRank::Jack: return 2;
        case CardRank::Ace: return 11;
        case CardRank::Num10: return 10;
        case CardRank::King: return 4;
        case CardRank::Queen: return 3;
        default: return 0;
    }
}

int ZorvaScoreEvaluator::TrumpValue(CardRank rank) {
    switch (rank) {
        case CardRank::Jack: return 20;
        case CardRank::Num9: return 14;
        case CardRank::Ace: return 11;
        case CardRank::Num10: return 10;
        case CardRank::King: return 4;
        case CardRank::Queen: return 3;
        default: return 0;
    }
}

namespace {
// NormalValue and TrumpValue by rank, read without a switch for each of the hand's 32 cards.
const std::array<std::array<int, 13>, 2> kValues = [] {
    // Row 0 holds the plain values and row 1 the trump values, with the rank's number as the
    // column.
    std::array<std::array<int, 13>, 2> v{};
    for (int r = 0; r < 13; ++r) {
        v[0][static_cast<std::size_t>(r)] = ZorvaScoreEvaluator::NormalValue(static_cast<CardRank>(r));
        v[1][static_cast<std::size_t>(r)] = ZorvaScoreEvaluator::TrumpValue(static_cast<CardRank>(r));
    }
    return v;
}();

int Value(const Card& c, std::optional<CardSuit> trump) {
    const auto rank = static_cast<std::uint32_t>(c.Rank);
    const bool isTrump = trump && c.Suit == *trump;
    // A negative rank becomes a large unsigned number, so this one test covers both ends; a rank
    // outside 0 to 12 counts 0.
    return rank < 13 ? kValues[isTrump ? 1 : 0][rank] : 0;
}

std::array<int, 2> RawScores(const std::vector<ZorvaTrick>& tricks, std::optional<CardSuit> trump, bool final, ZorvaBidType bid) {
    std::array<int, 2> s{0, 0};
    for (const auto& t : tricks) {
        // Cards of a trick without a winner count for neither side.
        if (!t.currentWinningPlayer) continue;
        auto& side = s[static_cast<std::size_t>(t.currentWinningPlayer->teamIndex())];
        for (const Card& c : t.cards) side += Value(c, trump);
    }
    if (final) {
        // The 10 is added to raw points, before conversion: under Hokum 76 becomes 86 and then 9.
        // It goes to the winner of the last trick in the list, however short the list is, so ask
        // for final scores only once the round is complete.
        if (!tricks.empty() && tricks.back().currentWinningPlayer)
            s[static_cast<std::size_t>(tricks.back().currentWinningPlayer->teamIndex())] += 10;
        for (auto& v : s) v = ZorvaScoreEvaluator::ConvertRawPoints(v, bid);
    }
    return s;
}
}  // namespace

std::array<int, 2> ZorvaScoreEvaluator::GetScores(const std::vector<ZorvaTrick>& roundTricks, ZorvaBidType bidType,
                                                  std::optional<CardSuit> trumpSuit, bool calculateFinalScores) {
    return bidType == ZorvaBidType::Hokum ? GetHokumScores(roundTricks, trumpSuit, calculateFinalScores)
                                          : GetSanScores(roundTricks, calculateFinalScores);
}
std::array<int, 2> ZorvaScoreEvaluator::GetHokumScores(const std::vector<ZorvaTrick>& roundTricks,
                                                       std::optional<CardSuit> trumpSuit, bool calculateFinalScores) {
    return RawScores(roundTricks, trumpSuit, calculateFinalScores, ZorvaBidType::Hokum);
}
// No trump is passed, so a Jack counts 2 and a 9 counts 0 whatever the suit.
std::array<int, 2> ZorvaScoreEvaluator::GetSanScores(const std::vector<ZorvaTrick>& roundTricks, bool calculateFinalScores) {
    return RawScores(roundTricks, std::nullopt, calculateFinalScores, ZorvaBidType::San);
}

// Highest value first; the sort is stable, so cards of equal value keep their order.
void ZorvaScoreEvaluator::SortCards(std::vector<Card>& cards, std::optional<CardSuit> trumpSuit) {
    std::stable_sort(cards.begin(), cards.end(),
                     [&](const Card& a, const Card& b) { return CardValue(a, trumpSuit) > CardValue(b, trumpSuit); });
}
std::vector<Card> ZorvaScoreEvaluator::getValueCards(const std::vector<Card>& cards, std::optional<CardSuit> trumpSuit) {
    std::vector<Card> out;
    for (const Card& c : cards)
        if (isCardScoring(c, trumpSuit)) out.push_back(c);
    return out;
}
std::vector<Card> ZorvaScoreEvaluator::getNonValueCards(const std::vector<Card>& cards, std::optional<CardSuit> trumpSuit) {
    std::vector<Card> out;
    for (const Card& c : cards)
        if (!isCardScoring(c, trumpSuit)) out.push_back(c);
    return out;
}

}  // namespace Game::Zorva
