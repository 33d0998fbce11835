// Play-time condition properties. While the seat leads there is no trick suit or winning card:
// every property that needs one reads false.
#include <algorithm>

#include "ai/zorva/ZorvaAIBehavior.h"

namespace Game::Zorva {

using EnemyLocation = ZorvaCardTracker::EnemyLocation;

Cards ZorvaAIBehavior::LegalCards() const {
    // Without a seat the result is empty, so helpers that only count or search legal cards report
    // zero or false.
    if (!HasSeat()) return {};
    // The legal cards in hand order, as GetLegalCards gives them, straight from the mask.
    const ZorvaPlayer& seat = Seat();
    const std::uint64_t legal = game_.GetLegalCardMask(seat);
    Cards out;
    out.reserve(seat.cards.size());
    // Walking the hand instead of the mask bits is what keeps the hand order; each card is tested
    // against its own bit.
    for (const Card& c : seat.cards)
        if (legal & c.Mask()) out.push_back(c);
    return out;
}

// A non-null result means the trick has cards and a winning player, so callers can read the trick
// suit and the winning card after one null check. Use this instead of game_.currentTrick(), which
// may return an empty trick.
const ZorvaTrick* ZorvaAIBehavior::Trick() const {
    const ZorvaTrick* t = game_.currentTrick();
    return t && !t->IsEmpty() && t->currentWinningPlayer ? t : nullptr;
}

Cards ZorvaAIBehavior::EatingCards() const {
    const ZorvaTrick* t = Trick();
    return t ? ZorvaCardTracker::GetEatingCards(LegalCards(), *t, Trump()) : Cards{};
}

// `skip` leaves one suit out of the search. The NonRuler conditions pass the trump here; with no
// trump it is nullopt, nothing is skipped, and they give the same answer as their plain
// counterparts.
bool ZorvaAIBehavior::HasLegalCardIn(const SuitList& suits, std::optional<CardSuit> skip) const {
    const Cards legal = LegalCards();
    for (CardSuit s : suits)
        if ((!skip || s != *skip) && HasSuit(legal, s)) return true;
    return false;
}

// Counts playable trumps, not held ones: a trump that the rules bar from this trick is left out.
int ZorvaAIBehavior::CountLegalRulers() const {
    const auto trump = Trump();
    if (!trump) return 0;
    const Cards legal = LegalCards();
    return static_cast<int>(std::count_if(legal.begin(), legal.end(), [&](const Card& c) { return c.Suit == *trump; }));
}

namespace {
int TrickSize(const ZorvaTrick* trick) { return trick ? static_cast<int>(trick->cards.size()) : 0; }
}  // namespace

bool ZorvaAIBehavior::isRoundStarter() const { return Trick() == nullptr; }

// Integer division gives the opponents still to play: 0 cards on the table give 2, 1 gives 3 / 2 =
// 1, 2 give 1, and 3 give 1 / 2 = 0.
std::int32_t ZorvaAIBehavior::numberOfEnemiesNext() const { return (4 - TrickSize(Trick())) / 2; }

// The partner sits two places on, so it is still to play only when at most one card is on the
// table.
std::int32_t ZorvaAIBehavior::numberOfFriendsNext() const { return TrickSize(Trick()) < 2 ? 1 : 0; }

bool ZorvaAIBehavior::canWinTrick() const {
    const ZorvaTrick* t = Trick();
    return t && ZorvaCardTracker::CanPlayerEat(Seat(), t->currentWinningCard(), t->TrickSuit(), Trump());
}

bool ZorvaAIBehavior::canOpponentWinTrick() const {
    const ZorvaTrick* t = Trick();
    if (!t) return false;
    const int enemies = numberOfEnemiesNext();
    // Starts at the next seat and steps to that player's partner, which visits opponents only. One
    // or two cards on the table mean one pass, for the next player; three mean none, so the answer
    // is false.
    const ZorvaPlayer* opponent = &Seat().nextPlayer();
    for (int i = 0; i < enemies; ++i) {
        if (ZorvaCardTracker::CanPlayerEat(*opponent, t->currentWinningCard(), t->TrickSuit(), Trump())) return true;
        opponent = &opponent->teammatePlayer();
    }
    return false;
}

ZorvaBidType ZorvaAIBehavior::currentBid() const { return game_.bidTracker().currentWinningBid; }

// Players are compared by address, so the bidder must be the same object the seat refers to. No
// bidder yet, or no seat, reads false.
bool ZorvaAIBehavior::currentBidderFriend() const {
    const ZorvaPlayer* bidder = game_.bidTracker().currentWinningBidder;
    return bidder && HasSeat() && (bidder == &Seat() || bidder == &Seat().teammatePlayer());
}

bool ZorvaAIBehavior::AmICurrentBidder() const {
    const ZorvaPlayer* bidder = game_.bidTracker().currentWinningBidder;
    return bidder && HasSeat() && bidder == &Seat();
}

bool ZorvaAIBehavior::isBidStarter() const { return cardTracker_.getPlayerCards(Seat()).size() == 8; }

// Place in the playing order, counted from 1: the leader gets 1 and the player facing three cards
// gets 4.
std::int32_t ZorvaAIBehavior::playerNumber() const { return TrickSize(Trick()) + 1; }

std::int32_t ZorvaAIBehavior::numberOfRemainingCards() const { return static_cast<std::int32_t>(Seat().cards.size()); }

bool ZorvaAIBehavior::doIHaveShayi5() const {
    const Cards legal = LegalCards();
    return cardTracker_.getShayi5CardsCount(Seat(), &legal, std::nullopt, Trump(), false) > 0;
}

bool ZorvaAIBehavior::doIHaveShayi5Ruler() const {
    const auto trump = Trump();
    if (!trump) return false;
    const Cards legal = LegalCards();
    return cardTracker_.getShayi5CardsCount(Seat(), &legal, *trump, trump, false) > 0;
}

bool ZorvaAIBehavior::doIHaveShayi5NonRuler() const {
    const auto trump = Trump();
    if (!trump) return false;
    const Cards legal = LegalCards();
    // The count over all suits minus the count for trump leaves the plain suits: 3 in all with 1
    // in trump leaves 2, so true; 1 and 1 leave 0, so false.
    const int all = cardTracker_.getShayi5CardsCount(Seat(), &legal, std::nullopt, trump, false);
    return all - cardTracker_.getShayi5CardsCount(Seat(), &legal, *trump, trump, false) > 0;
}

bool ZorvaAIBehavior::doIHaveShayi5OfTrickSuit() const {
    const ZorvaTrick* t = Trick();
    if (!t) return false;
    const Cards legal = LegalCards();
    return cardTracker_.getShayi5CardsCount(Seat(), &legal, t->TrickSuit(), Trump(), true) > 0;
}

// Passes the legal cards as a filter, whereas shouldIEat passes null and compares with the size of
// the whole hand.
bool ZorvaAIBehavior::doIHavePossibleEatForFriend() const {
    const Cards legal = LegalCards();
    return cardTracker_.getPossibleEatsForFriendCount(Seat(), &legal, Trump()) > 0;
}

bool ZorvaAIBehavior::doIHaveOneAwayFromShayi5NonValue() const {
    return HasLegalCardIn(cardTracker_.getOneAwayFromShayi5NonValueSuits(Seat(), Trump()), std::nullopt);
}
bool ZorvaAIBehavior::doIHaveOneAwayFromShayi5NonValueNonRuler() const {
    return HasLegalCardIn(cardTracker_.getOneAwayFromShayi5NonValueSuits(Seat(), Trump()), Trump());
}
bool ZorvaAIBehavior::doIHaveOneAwayFromShayi5Value() const {
    return HasLegalCardIn(cardTracker_.getOneAwayFromShayi5ValueSuits(Seat(), Trump()), std::nullopt);
}
bool ZorvaAIBehavior::doIHaveOneAwayFromShayi5ValueNonRuler() const {
    return HasLegalCardIn(cardTracker_.getOneAwayFromShayi5ValueSuits(Seat(), Trump()), Trump());
}
bool ZorvaAIBehavior::doIHaveOneAwayFromCutNonValue() const {
    return HasLegalCardIn(cardTracker_.getOneAwayFromCutNonValueSuits(Seat(), Trump()), std::nullopt);
}
bool ZorvaAIBehavior::doIHaveOneAwayFromCutNonValueNonRuler() const {
    return HasLegalCardIn(cardTracker_.getOneAwayFromCutNonValueSuits(Seat(), Trump()), Trump());
}
bool ZorvaAIBehavior::doIHaveOneAwayFromCutValue() const {
    return HasLegalCardIn(cardTracker_.getOneAwayFromCutValueSuits(Seat(), Trump()), std::nullopt);
}
bool ZorvaAIBehavior::doIHaveOneAwayFromCutValueNonRuler() const {
    return HasLegalCardIn(cardTracker_.getOneAwayFromCutValueSuits(Seat(), Trump()), Trump());
}

bool ZorvaAIBehavior::isCurrentEaterFriend() const {
    const ZorvaTrick* t = Trick();
    if (!t) return false;
    const ZorvaPlayer* w = t->currentWinningPlayer;
    return w == &Seat() || w == &Seat().teammatePlayer();
}

bool ZorvaAIBehavior::canEatWithTrickSuit() const {
    const ZorvaTrick* t = Trick();
    // Once a card of another suit is winning, following suit no longer counts as a way to take the
    // trick, so the hand is not examined.
    if (!t || t->currentWinningCard().Suit != t->TrickSuit()) return false;
    return HasSuit(EatingCards(), t->TrickSuit());
}

// When trump itself was led and a trump is winning, this and canEatWithTrickSuit test the same
// suit and agree.
bool ZorvaAIBehavior::canEatWithCut() const {
    const auto trump = Trump();
    return trump && Trick() && HasSuit(EatingCards(), *trump);
}

bool ZorvaAIBehavior::canEat() const { return !EatingCards().empty(); }

// True when the two counts add up to exactly the hand size. With five cards, 3 for the seat and 2
// for the partner give true, while 3 and 1 give false.
bool ZorvaAIBehavior::shouldIEat() const {
    ZorvaPlayer& seat = Seat();
    const int covered = cardTracker_.getPossibleEatsSelfCount(seat, nullptr, Trump()) +
                        cardTracker_.getPossibleEatsForFriendCount(seat, nullptr, Trump());
    return covered == static_cast<int>(seat.cards.size());
}

bool ZorvaAIBehavior::isRulerPlay() const {
    const ZorvaTrick* t = Trick();
    const auto trump = Trump();
    return t && trump && t->TrickSuit() == *trump;
}

bool ZorvaAIBehavior::CanFriendTakeThis() const {
    const ZorvaTrick* t = Trick();
    if (!t) return false;
    ZorvaPlayer& seat = Seat();
    const CardSuit s = t->TrickSuit();
    const auto trump = Trump();
    // True only when a trump exists and another suit was led. Later uses of *trump rely on it:
    // each is reached only when plainLead holds, so an empty optional is not dereferenced.
    const bool plainLead = trump && s != *trump;
    // A partner out of the led suit can take the trick only by trumping, so a plain lead is needed
    // and the partner must not be out of trump as well.
    if (cardTracker_.isFriendCutting(seat, s)) return plainLead && !cardTracker_.isFriendCutting(seat, *trump);
    // From here the partner is not marked as out of the led suit. A winning card that the tracker
    // already rates Shayi5 ends the question with false.
    if (cardTracker_.isCardShayi5(seat, t->currentWinningCard(), trump, true)) return false;
    // The opponent on the right must also be out of the led suit. On a plain lead that opponent
    // must be out of trump too, since it could otherwise cut; if trump was led, or there is none,
    // the first condition is enough.
    if (!cardTracker_.isEnemyCutting(seat, s, EnemyLocation::right)) return false;
    if (!plainLead) return true;
    return cardTracker_.isEnemyCutting(seat, *trump, EnemyLocation::right);
}

bool ZorvaAIBehavior::CanFriendTakeThisSan() const { return CanFriendTakeThis(); }

bool ZorvaAIBehavior::CanEnemyTakeThisSan() const { return true; }

bool ZorvaAIBehavior::AreRemaingEnemiesCutting() const {
    const ZorvaTrick* t = Trick();
    return t && cardTracker_.isEnemyCutting(Seat(), t->TrickSuit(), EnemyLocation::right);
}

bool ZorvaAIBehavior::AreThereUnseenCardsHigherThanEatingCard() const {
    const ZorvaTrick* t = Trick();
    // Shayi5 is used here as "no higher unseen card", so the condition is its negation.
    return t && !cardTracker_.isCardShayi5(Seat(), t->currentWinningCard(), Trump(), false);
}

std::int32_t ZorvaAIBehavior::numberOfLegalCards() const { return static_cast<std::int32_t>(LegalCards().size()); }

bool ZorvaAIBehavior::DoRemainingEnemiesHaveHokum() const {
    const auto trump = Trump();
    if (!trump) return false;
    // When leading, both opponents are still to play, so the tracker is asked about the pair;
    // during a trick only the opponent on the right is asked about.
    if (!Trick()) return !cardTracker_.areEnemiesCutting(Seat(), *trump, false);
    return !cardTracker_.isEnemyCutting(Seat(), *trump, EnemyLocation::right);
}

bool ZorvaAIBehavior::DidSayIkka() const {
    const ZorvaTrick* t = Trick();
    return t && t->isFirstCardIkka;
}

bool ZorvaAIBehavior::doIHaveRulers() const { return CountLegalRulers() > 0; }

std::int32_t ZorvaAIBehavior::numOfMyRulers() const { return CountLegalRulers(); }

// The comparison is strict and uses playable trumps: 2 against 3 unseen is true, 3 against 3 is
// false.
bool ZorvaAIBehavior::AreUnseenRulersMoreThanMine() const {
    const auto trump = Trump();
    if (!trump) return false;
    return CountLegalRulers() < static_cast<int>(cardTracker_.getUnseenCards(Seat(), *trump).size());
}

bool ZorvaAIBehavior::areAllMyCardsRulers() const {
    const auto trump = Trump();
    if (!trump) return false;
    const Cards legal = LegalCards();
    // all_of is true for an empty range, so the empty check keeps a seat without legal cards from
    // counting as all trumps.
    return !legal.empty() && std::all_of(legal.begin(), legal.end(), [&](const Card& c) { return c.Suit == *trump; });
}

bool ZorvaAIBehavior::isCurrentEatingCardRuler() const {
    const ZorvaTrick* t = Trick();
    const auto trump = Trump();
    return t && trump && t->currentWinningCard().Suit == *trump;
}

bool ZorvaAIBehavior::AmICuttingTrickSuit() const {
    const ZorvaTrick* t = Trick();
    return t && cardTracker_.isPlayerCutting(Seat(), t->TrickSuit());
}

}  // namespace Game::Zorva
