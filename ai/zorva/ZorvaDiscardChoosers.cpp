// The three longer choosers: feeding the partner, throwing away cheap cards, and giving points.
#include <algorithm>

#include "ai/zorva/ZorvaAIBehavior.h"

namespace Game::Zorva {
namespace {

constexpr std::array<CardSuit, 4> kPlainSuits = {CardSuit::Hearts, CardSuit::Spades, CardSuit::Diamonds,
                                                 CardSuit::Clubs};

// The cards of `cards` of each suit of `suits`, suit by suit, keeping the order of `cards`.
Cards Collect(const Cards& cards, const SuitList& suits) {
    Cards out;
    for (CardSuit s : suits)
        for (const auto& c : cards)
            if (c.Suit == s) out.push_back(c);
    return out;
}

// Empty input gives nullopt, since front() on an empty container is undefined. The choosers can
// therefore chain attempts and fall through to the next rule. BadDiscard reads the back of
// RankingOrder as the weakest card, so First and Last take opposite ends of that order.
std::optional<Card> First(Cards cards, std::optional<CardSuit> trump) {
    if (cards.empty()) return std::nullopt;
    return RankingOrder(std::move(cards), trump).front();
}

std::optional<Card> Last(Cards cards, std::optional<CardSuit> trump) {
    if (cards.empty()) return std::nullopt;
    return RankingOrder(std::move(cards), trump).back();
}

void RemoveSuit(Cards& cards, CardSuit suit) {
    std::erase_if(cards, [suit](const Card& c) { return c.Suit == suit; });
}

// The map is indexed by the suit's enum value; the bounds check makes a suit beyond the map count
// as absent.
bool InMap(const SuitCardMap& map, const Card& card) {
    const auto s = static_cast<std::size_t>(card.Suit);
    return s < map.size() && ContainsCard(map[s], card);
}

}  // namespace

// Value cards go before non-value ones. Value cards try the suits one away from a cut, then those
// one away from Shayi5; non-value cards try the same two lists in reverse order.
std::optional<Card> ZorvaAIBehavior::GetPossibleEatForFriend() const {
    ZorvaPlayer& seat = Seat();
    const auto trump = Trump();
    const Cards eats = cardTracker_.getPossibleEatsForFriend(seat, trump);
    const Cards value = ValueCards(eats, trump);
    const Cards nonValue = NonValueCards(eats, trump);
    const SuitList cutSuits = cardTracker_.getOneAwayFromCutSuits(seat);
    const SuitList oneAway = cardTracker_.getOneAwayFromShayi5Suits(seat, trump);
    if (!value.empty()) {
        if (auto c = First(Collect(value, cutSuits), trump)) return c;
        if (auto c = Last(Collect(value, oneAway), trump)) return c;
        return First(value, trump);
    }
    if (auto c = First(Collect(nonValue, oneAway), trump)) return c;
    if (auto c = First(Collect(nonValue, cutSuits), trump)) return c;
    // Reached only when there is no value card and neither suit list matched; the result is then
    // first in the tracker's order, not in the ranking.
    if (eats.empty()) return std::nullopt;
    return eats.front();
}

std::optional<Card> ZorvaAIBehavior::BadDiscard() const {
    ZorvaPlayer& seat = Seat();
    const auto trump = Trump();
    const Cards legal = ValueOrder(LegalCards(), trump);
    if (legal.empty()) return std::nullopt;
    const ZorvaTrick* t = Trick();
    if (t && HasSuit(legal, t->TrickSuit())) return legal.back();

    Cards nonValue = NonValueCards(legal, trump);
    Cards value = ValueCards(legal, trump);
    // Trumps leave both lists so that the cheap-card rules below cannot spend them. If every legal
    // card is a trump, both lists end up empty, so that case is settled here.
    if (trump) {
        RemoveSuit(nonValue, *trump);
        RemoveSuit(value, *trump);
        if (std::all_of(legal.begin(), legal.end(), [&](const Card& c) { return c.Suit == *trump; }))
            return Last(legal, trump);
    }
    if (!nonValue.empty()) {
        for (CardSuit s : cardTracker_.getOneAwayFromCutSuits(seat))
            for (const auto& c : nonValue)
                if (c.Suit == s) return c;
        // A suit with one non-value and one value card enters neither list; one with two non-value
        // cards and a value card enters only `doubled`; one with a lone non-value card enters only
        // `onlyCheap`.
        SuitList onlyCheap, doubled;
        for (CardSuit s : kAllSuits) {
            if (HasSuit(nonValue, s) && !HasSuit(value, s)) onlyCheap.push_back(s);
            if (OfSuit(nonValue, s).size() >= 2) doubled.push_back(s);
        }
        if (auto c = Last(Collect(nonValue, onlyCheap), trump)) return c;
        if (auto c = Last(Collect(nonValue, doubled), trump)) return c;
        return Last(nonValue, trump);
    }

    const SuitCardMap sequences = cardTracker_.getShayi5CardsBySuit(seat, std::nullopt, trump, true);
    // Candidates come from `legal` again, so trumps are back in play, and cards inside a held
    // sequence are spared.
    Cards rest;
    for (const auto& c : legal)
        if (!InMap(sequences, c)) rest.push_back(c);
    if (auto c = Last(rest, trump)) return c;

    // Every legal card is in a sequence by now. A suit offers its weakest card only if that card
    // beats no unseen card of the suit; with nothing unseen, any_of is false and the card is
    // offered too.
    Cards kept;
    for (CardSuit s : kAllSuits) {
        Cards mine = RankingOrder(OfSuit(legal, s), trump);
        if (mine.empty()) continue;
        const Card& weakest = mine.back();
        const Cards unseen = cardTracker_.getUnseenCards(seat, s);
        const bool beatsAny =
            std::any_of(unseen.begin(), unseen.end(), [&](const Card& u) { return Beats(weakest, u, trump); });
        if (!beatsAny) kept.push_back(weakest);
    }
    if (auto c = Last(kept, trump)) return c;
    return Last(legal, trump);
}

std::optional<Card> ZorvaAIBehavior::GoodDiscard() const {
    ZorvaPlayer& seat = Seat();
    const auto trump = Trump();
    const Cards legal = ValueOrder(LegalCards(), trump);
    if (legal.empty()) return std::nullopt;
    const ZorvaTrick* t = Trick();
    if (t && HasSuit(legal, t->TrickSuit())) {
        // With this side winning, the first card in value order that does not overtake the winning
        // card is given. If every card would overtake, or the other side is winning, the front of
        // the value order is played.
        if (t->currentWinningPlayer == &seat || t->currentWinningPlayer == &seat.teammatePlayer()) {
            const Card& winning = t->currentWinningCard();
            for (const auto& c : legal)
                if (!Beats(c, winning, trump)) return c;
        }
        return legal.front();
    }

    Cards nonValue = NonValueCards(legal, trump);
    Cards value = ValueCards(legal, trump);
    // Both maps are read by enum value in InMap and by position next to kAllSuits in the loops
    // below, so kAllSuits must list the suits in enum order.
    SuitCardMap topMasters = cardTracker_.getShayi5CardsBySuit(seat, std::nullopt, trump, false);
    SuitCardMap sequences = cardTracker_.getShayi5CardsBySuit(seat, std::nullopt, trump, true);
    const SuitList cutSuits = cardTracker_.getOneAwayFromCutSuits(seat);
    const int handSize = static_cast<int>(seat.cards.size());
    Cards rulers;
    if (trump) {
        RemoveSuit(nonValue, *trump);
        RemoveSuit(value, *trump);
        topMasters[static_cast<std::size_t>(*trump)].clear();
        sequences[static_cast<std::size_t>(*trump)].clear();
        rulers = OfSuit(legal, *trump);
        if (rulers.size() == legal.size()) return handSize < 4 ? First(rulers, trump) : Last(rulers, trump);
    }

    if (!value.empty()) {
        Cards cutNotMaster;
        for (const auto& c : Collect(value, cutSuits))
            if (!InMap(sequences, c)) cutNotMaster.push_back(c);
        if (auto c = First(cutNotMaster, trump)) return c;
        SuitList noMaster;
        for (std::size_t i = 0; i < kAllSuits.size(); ++i)
            if (topMasters[i].empty()) noMaster.push_back(kAllSuits[i]);
        if (auto c = First(Collect(value, noMaster), trump)) return c;
    }

    // Any value card of a cut suit outside a sequence was already returned above, so this collects
    // all the value cards left in those suits.
    Cards cutMasters;
    for (const auto& c : Collect(value, cutSuits))
        if (InMap(sequences, c)) cutMasters.push_back(c);

    if (handSize >= 4) {
        if (auto c = Last(cutMasters, trump)) return c;
        if (!nonValue.empty()) {
            SuitList noSequence;
            for (std::size_t i = 0; i < kAllSuits.size(); ++i)
                if (sequences[i].empty()) noSequence.push_back(kAllSuits[i]);
            if (auto c = Last(Collect(nonValue, noSequence), trump)) return c;
            return Last(nonValue, trump);
        }
        Cards notInSequence, notTopMaster;
        for (const auto& c : value) {
            if (!InMap(sequences, c)) notInSequence.push_back(c);
            if (!InMap(topMasters, c)) notTopMaster.push_back(c);
        }
        if (auto c = Last(notInSequence, trump)) return c;
        if (auto c = Last(notTopMaster, trump)) return c;
        if (auto c = Last(value, trump)) return c;
        return Last(legal, trump);
    }

    // With fewer than four cards in hand, the front of the longest sequence goes first. The strict
    // comparison keeps the earlier suit on a tie: lengths 2, 3, 3, 0 pick the second suit, and a
    // sequence of one card does not count.
    const Cards* longest = nullptr;
    for (const Cards& seq : sequences)
        if (seq.size() >= 2 && (!longest || seq.size() > longest->size())) longest = &seq;
    if (longest) return First(*longest, trump);
    if (auto c = First(cutMasters, trump)) return c;
    Cards beside;
    for (std::size_t i = 0; i < kAllSuits.size(); ++i) {
        if (sequences[i].empty()) continue;
        for (const auto& c : value)
            if (c.Suit == kAllSuits[i] && !ContainsCard(sequences[i], c)) beside.push_back(c);
    }
    if (auto c = First(beside, trump)) return c;
    if (auto c = First(value, trump)) return c;
    Cards nonRulers = legal;
    if (trump) RemoveSuit(nonRulers, *trump);
    if (auto c = First(nonRulers, trump)) return c;
    return First(legal, trump);
}

}  // namespace Game::Zorva
