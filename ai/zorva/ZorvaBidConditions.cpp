// Bid-time condition properties. Every counting property first rebuilds the tracker with the
// predicted second deal, so later conditions of the same run read the tracker in that state.
#include "ai/zorva/ZorvaAIBehavior.h"

#include <algorithm>
#include <span>

#include "rules/zorva/ZorvaScoreEvaluator.h"

namespace Game::Zorva {

namespace {
// The fewest undealt cards with which Predict will simulate the second deal.
constexpr std::size_t kSecondDealCards = 11;
}

// Leaves its result in cardTracker_: the hands as they would stand if bidType won and the rest
// were dealt. Of the bid types only Ashkal changes the outcome, by sending the public card to the
// partner; San and Hokum give the same prediction. Needs a seat.
void ZorvaAIBehavior::Predict(ZorvaBidType bidType) const {
    ZorvaPlayer& seat = Seat();
    const auto publicCard = game_.publicCard();
    // The undealt cards in deck order, read in place.
    const Common::Deck& deck = game_.deck();
    // Clamps the position into the deck, since subspan requires an offset no larger than the size.
    // In a 32-card deck, -1 becomes 0 and 40 becomes 32, which leaves an empty span.
    const auto start = std::min(static_cast<std::size_t>(std::max(deck.nextCardPosition, 0)), deck.cards.size());
    const std::span<const Card> remaining = std::span<const Card>(deck.cards).subspan(start);
    const auto& players = game_.Players().AllPlayers();
    // Without a public card or enough undealt cards there is no second deal to simulate, so the
    // tracker gets its ordinary update. In a 32-card deck, position 21 leaves 11 cards and
    // predicts; position 22 leaves 10 and ends here.
    if (!publicCard || remaining.size() < kSecondDealCards) {
        UpdateCards();
        return;
    }
    // While bidding, the seat weighs winning the bid itself. Once the contract stands (the doubling
    // window), the public card goes to the contract's receiver, not to the seat answering.
    const ZorvaPlayer* receiver = bidType == ZorvaBidType::Ashkal ? &seat.teammatePlayer() : &seat;
    // During doubling the contract's receiver replaces the choice made from bidType. If the bid
    // tracker names nobody, that choice stands, so receiver is never null when it is dereferenced
    // below.
    if (game_.state() == ZorvaGameState::Doubling)
        if (const ZorvaPlayer* contract = game_.bidTracker().GetPublicCardReceiver()) receiver = contract;
    cardTracker_.UpdatePreBiddingCards(publicCard, remaining, *receiver, players);
}

// The prediction has to come first, because the score is taken from the hand that the tracker
// holds at that moment. bidType is used twice: for who receives the public card and for how the
// hand is scored.
int ZorvaAIBehavior::GetEstimatedScore(ZorvaBidType bidType) const {
    Predict(bidType);
    return cardTracker_.GetHandScore(Seat(), bidType, Trump());
}

namespace {
// The seat's cards of `trump` that score (or do not) with that suit as trump, counted in place.
int CountTrumpCards(const Cards& hand, CardSuit trump, bool scoring) {
    // The comparison with scoring selects one side of the split, so the two calls for a suit
    // always add up to the cards held in it. With three trump cards of which two have points, true
    // gives 2 and false gives 1.
    int n = 0;
    for (const auto& c : hand)
        if (c.Suit == trump && (ZorvaScoreEvaluator::CardValue(c, trump) != 0) == scoring) ++n;
    return n;
}
}  // namespace

// Predicts with Hokum whatever suit is asked about, so outside the doubling window the public card
// is counted in the seat's own hand.
int ZorvaAIBehavior::numValueCards(CardSuit trump) const {
    Predict(ZorvaBidType::Hokum);
    return CountTrumpCards(cardTracker_.getPlayerCards(Seat()), trump, true);
}

// The counterpart of numValueCards over the same predicted hand: cards of the suit that are worth
// nothing with it as trump.
int ZorvaAIBehavior::numNonValueCards(CardSuit trump) const {
    Predict(ZorvaBidType::Hokum);
    return CountTrumpCards(cardTracker_.getPlayerCards(Seat()), trump, false);
}

namespace {
int CountAces(const Cards& hand) {
    int n = 0;
    for (const auto& c : hand) n += c.Rank == CardRank::Ace ? 1 : 0;
    return n;
}
}  // namespace

// The unit of the result depends on countType: All counts aces, while Sequence and NonSequence
// count suits by the length the tracker reports for each.
int ZorvaAIBehavior::getNumAces(ZorvaBidType bidType, AceCountType countType) const {
    Predict(bidType);
    ZorvaPlayer& seat = Seat();
    const int aces = CountAces(cardTracker_.getPlayerCards(seat));
    // A hand without aces returns 0 for each count type, before the per-suit lengths are examined.
    if (countType == AceCountType::All || aces == 0) return aces;
    int suits = 0;
    // Suits with length 0 fall into neither group. Lengths 3, 1, 0, 1 give 1 for Sequence and 2
    // for NonSequence.
    for (const int seq : cardTracker_.getShayi5CountsBySuit(seat, std::nullopt, true)) {
        if (countType == AceCountType::Sequence && seq > 1) ++suits;
        if (countType == AceCountType::NonSequence && seq == 1) ++suits;
    }
    return suits;
}

// Takes the total over all suits; NoAces then subtracts the aces in the predicted hand, so a total
// of 5 with 2 aces gives 3. That works as long as the aces held are part of the total.
int ZorvaAIBehavior::getNumShayi5Sequence(ZorvaBidType bidType, SquenceCountType countType) const {
    Predict(bidType);
    ZorvaPlayer& seat = Seat();
    int count = cardTracker_.getShayi5CardsCount(seat, nullptr, std::nullopt, std::nullopt, true);
    if (countType == SquenceCountType::NoAces) count -= CountAces(cardTracker_.getPlayerCards(seat));
    return count;
}

// Counts suits, not cards: the tracker returns a list of suits and only its length is used.
int ZorvaAIBehavior::getNumOneAwayFromShayi5s(ZorvaBidType bidType) const {
    Predict(bidType);
    return static_cast<int>(cardTracker_.getOneAwayFromShayi5Suits(Seat(), std::nullopt).size());
}

// ---- properties ------------------------------------------------------------------------------

ZorvaBidType ZorvaAIBehavior::currentWinningBid() const { return game_.bidTracker().currentWinningBid; }

bool ZorvaAIBehavior::isHighestBidderAnEnemy() const { return !isHighestBidderFriend(); }

// Compares player identity by pointer. With no bidder yet, or no seat, the answer is false, and
// HasSeat is tested before Seat is used.
bool ZorvaAIBehavior::isHighestBidderFriend() const {
    const ZorvaPlayer* bidder = game_.bidTracker().currentWinningBidder;
    return bidder && HasSeat() && bidder == &Seat().teammatePlayer();
}

// False while nobody has bid; any player type other than Computer counts as human.
bool ZorvaAIBehavior::isHighestBidderHuman() const {
    const ZorvaPlayer* bidder = game_.bidTracker().currentWinningBidder;
    return bidder && bidder->type != PlayerType::Computer;
}

// These seven ask the game's rules directly and skip Predict, so they leave the tracker as they
// found it.
bool ZorvaAIBehavior::isEligibleForAshkal() const { return game_.IsBidLegal(ZorvaBidType::Ashkal); }
bool ZorvaAIBehavior::isEligibleForSan() const { return game_.IsBidLegal(ZorvaBidType::San); }
bool ZorvaAIBehavior::isEligibleForHokum() const { return game_.IsBidLegal(ZorvaBidType::Hokum); }
bool ZorvaAIBehavior::isEligibleForHarts() const { return game_.IsSuitLegal(CardSuit::Hearts); }
bool ZorvaAIBehavior::isEligibleForSpades() const { return game_.IsSuitLegal(CardSuit::Spades); }
bool ZorvaAIBehavior::isEligibleForClubs() const { return game_.IsSuitLegal(CardSuit::Clubs); }
bool ZorvaAIBehavior::isEligibleForDiamonds() const { return game_.IsSuitLegal(CardSuit::Diamonds); }

std::int32_t ZorvaAIBehavior::cardScoreForSan() const { return GetEstimatedScore(ZorvaBidType::San); }
std::int32_t ZorvaAIBehavior::cardScoreForAshkal() const { return GetEstimatedScore(ZorvaBidType::Ashkal); }
std::int32_t ZorvaAIBehavior::cardScoreForHokum() const { return GetEstimatedScore(ZorvaBidType::Hokum); }

bool ZorvaAIBehavior::isFirstBiddingRound() const { return game_.bidTracker().isFirstRound; }

// Each score needs its own prediction, so the tracker is rebuilt twice and ends in the San state.
// Equal scores give false.
bool ZorvaAIBehavior::isAshkalScoreMoreThanSanScore() const {
    const int ashkal = GetEstimatedScore(ZorvaBidType::Ashkal);
    return ashkal > GetEstimatedScore(ZorvaBidType::San);
}

// The shown trump is the suit of the public card. Without one the answer is 0 and no prediction is
// run, so the tracker stays unchanged.
std::int32_t ZorvaAIBehavior::numValueCardsForShownTrump() const {
    const auto pc = game_.publicCard();
    return pc ? numValueCards(pc->Suit) : 0;
}
std::int32_t ZorvaAIBehavior::numValueCardsForHarts() const { return numValueCards(CardSuit::Hearts); }
std::int32_t ZorvaAIBehavior::numValueCardsForSpades() const { return numValueCards(CardSuit::Spades); }
std::int32_t ZorvaAIBehavior::numValueCardsForClubs() const { return numValueCards(CardSuit::Clubs); }
std::int32_t ZorvaAIBehavior::numValueCardsForDiamonds() const { return numValueCards(CardSuit::Diamonds); }

std::int32_t ZorvaAIBehavior::numNonValueCardsForShownTrump() const {
    const auto pc = game_.publicCard();
    return pc ? numNonValueCards(pc->Suit) : 0;
}
std::int32_t ZorvaAIBehavior::numNonValueCardsForHarts() const { return numNonValueCards(CardSuit::Hearts); }
std::int32_t ZorvaAIBehavior::numNonValueCardsForSpades() const { return numNonValueCards(CardSuit::Spades); }
std::int32_t ZorvaAIBehavior::numNonValueCardsForClubs() const { return numNonValueCards(CardSuit::Clubs); }
std::int32_t ZorvaAIBehavior::numNonValueCardsForDiamonds() const { return numNonValueCards(CardSuit::Diamonds); }

// The San and Ashkal variants from here on differ in the predicted hand: San places the public
// card with the seat, Ashkal with the partner, unless a contract already stands.
std::int32_t ZorvaAIBehavior::numAcesTotalSan() const { return getNumAces(ZorvaBidType::San, AceCountType::All); }
std::int32_t ZorvaAIBehavior::numAcesTotalAshkal() const { return getNumAces(ZorvaBidType::Ashkal, AceCountType::All); }
std::int32_t ZorvaAIBehavior::numAcesSequenceSan() const { return getNumAces(ZorvaBidType::San, AceCountType::Sequence); }
std::int32_t ZorvaAIBehavior::numAcesSequenceAshkal() const {
    return getNumAces(ZorvaBidType::Ashkal, AceCountType::Sequence);
}
std::int32_t ZorvaAIBehavior::numAcesNotSequenceSan() const {
    return getNumAces(ZorvaBidType::San, AceCountType::NonSequence);
}
std::int32_t ZorvaAIBehavior::numAcesNotSequenceAshkal() const {
    return getNumAces(ZorvaBidType::Ashkal, AceCountType::NonSequence);
}
std::int32_t ZorvaAIBehavior::numShayi5SequenceSan() const {
    return getNumShayi5Sequence(ZorvaBidType::San, SquenceCountType::All);
}
std::int32_t ZorvaAIBehavior::numShayi5SequenceAshkal() const {
    return getNumShayi5Sequence(ZorvaBidType::Ashkal, SquenceCountType::All);
}
std::int32_t ZorvaAIBehavior::numShayi5SequenceNotCountingAceSan() const {
    return getNumShayi5Sequence(ZorvaBidType::San, SquenceCountType::NoAces);
}
std::int32_t ZorvaAIBehavior::numShayi5SequenceNotCountingAceAshkal() const {
    return getNumShayi5Sequence(ZorvaBidType::Ashkal, SquenceCountType::NoAces);
}
std::int32_t ZorvaAIBehavior::numOneAwayFromShayi5San() const { return getNumOneAwayFromShayi5s(ZorvaBidType::San); }
std::int32_t ZorvaAIBehavior::numOneAwayFromShayi5Ashkal() const {
    return getNumOneAwayFromShayi5s(ZorvaBidType::Ashkal);
}

}  // namespace Game::Zorva
