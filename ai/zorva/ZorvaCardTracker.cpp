/*
 * Keeps a copy of every seat's cards in hands_ and answers questions about a seat by comparing its
 * list with the lists of the others. InitializeHands or UpdatePreBiddingCards must fill hands_
 * first, because the member queries reach a seat through getPlayerCards, which throws while there
 * are none. A refresh copies the real hands, a prediction appends the coming cards to such copies,
 * and later queries read whatever was stored last. hands_ with its key current_, and spareHands_
 * with its key spare_, are two slots that SwapSpare exchanges as a whole. The static functions
 * near the end work on player.cards or on lists passed in, so they need no refresh.
 */
#include "ai/zorva/ZorvaCardTracker.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "ai/zorva/ZorvaBidEvaluator.h"
#include "rules/common/SmallSort.h"
#include "rules/zorva/ZorvaScoreEvaluator.h"

namespace Game::Zorva {

Cards RankingOrder(Cards cards, std::optional<CardSuit> trump) {
    CardRanking::SortCards(cards, trump);
    return cards;
}

// Takes the list by value, so the caller's order is untouched. The ranking sort has to run first
// and the value sort has to be stable: together they leave cards of equal value in ranking order.
Cards ValueOrder(Cards cards, std::optional<CardSuit> trump) {
    CardRanking::SortCards(cards, trump);
    Common::StableSortSmall(cards, [&](const Card& a, const Card& b) {
        return ZorvaScoreEvaluator::CardValue(a, trump) > ZorvaScoreEvaluator::CardValue(b, trump);
    });
    return cards;
}

// Keeps the input order. The trump takes part because a card's value is asked for under that
// trump, so the same card may land here under one trump and in NonValueCards under another; for a
// given trump the two functions split the list without overlap.
Cards ValueCards(const Cards& cards, std::optional<CardSuit> trump) {
    Cards out;
    for (const auto& c : cards)
        if (ZorvaScoreEvaluator::CardValue(c, trump) != 0) out.push_back(c);
    return out;
}

Cards NonValueCards(const Cards& cards, std::optional<CardSuit> trump) {
    Cards out;
    for (const auto& c : cards)
        if (ZorvaScoreEvaluator::CardValue(c, trump) == 0) out.push_back(c);
    return out;
}

bool ContainsCard(const Cards& cards, const Card& card) {
    return std::find(cards.begin(), cards.end(), card) != cards.end();
}

// An empty list answers false, which is why a seat without cards counts as void in every suit in
// isPlayerCutting.
bool HasSuit(const Cards& cards, CardSuit suit) {
    return std::any_of(cards.begin(), cards.end(), [suit](const Card& c) { return c.Suit == suit; });
}

Cards OfSuit(const Cards& cards, CardSuit suit) {
    Cards out;
    for (const auto& c : cards)
        if (c.Suit == suit) out.push_back(c);
    return out;
}

// ---- hands -----------------------------------------------------------------------------------

void ZorvaCardTracker::InitializeHands(const std::vector<ZorvaPlayer*>& players, bool clear) {
    // Entries are created once, in the order of the first players list, and hold plain pointers to
    // the players. Those objects must therefore outlive the tracker and keep their addresses;
    // later refreshes only replace the card lists.
    if (hands_.empty())
        for (const ZorvaPlayer* p : players) hands_.emplace_back(p, Cards{});
    if (!clear) return;
    // A full refresh drops the remembered spare too, while CopyRealHands by itself clears only
    // current_. That difference lets UpdatePreBiddingCards reuse CopyRealHands without losing the
    // other prediction.
    spare_.valid = false;
    CopyRealHands(players);
}

void ZorvaCardTracker::CopyRealHands(const std::vector<ZorvaPlayer*>& players) {
    InitializeHands(players, false);  // the first refresh creates the hands
    // The lists are about to stop holding a prediction, so the key is cleared before the first of
    // them changes.
    current_.valid = false;
    for (const ZorvaPlayer* p : players) {
        // Throws std::logic_error for a player who was not in the list that created hands_.
        Cards& hand = MutableHand(*p);
        hand.assign(p->cards.begin(), p->cards.end());
    }
}

// Exchanges the two slots by swapping list buffers, so no card is copied. The player pointers in
// hands_ stay where they are, so index i means the same seat in both slots. Lists and keys must
// move together, or a key would vouch for cards it does not describe.
void ZorvaCardTracker::SwapSpare() {
    // On the first swap this creates one empty list per seat; afterwards the sizes already agree.
    spareHands_.resize(hands_.size());
    for (std::size_t i = 0; i < hands_.size(); ++i) std::swap(hands_[i].second, spareHands_[i]);
    std::swap(current_, spare_);
}

Cards& ZorvaCardTracker::MutableHand(const ZorvaPlayer& player) {
    // The cast only removes the const added by the shared lookup: this method is not const, so the
    // list itself is modifiable. Whoever writes through it must also keep current_ true.
    return const_cast<Cards&>(getPlayerCards(player));
}

const Cards& ZorvaCardTracker::getPlayerCards(const ZorvaPlayer& player) const {
    if (hands_.empty()) {
        std::cout << "player hands null" << std::endl;
        throw std::logic_error("The card tracker has no hands yet.");
    }
    // Hands are kept in seat order, so the seat's index finds it at once.
    const auto seat = static_cast<std::size_t>(player.seatingIndex);
    // A negative index becomes a huge unsigned number and fails the bounds test. The pointer is
    // compared as well, so a list built in another order falls through to the search instead of
    // returning another seat's cards.
    if (seat < hands_.size() && hands_[seat].first == &player) return hands_[seat].second;
    for (const auto& [p, cards] : hands_)
        if (p == &player) return cards;
    throw std::logic_error("The card tracker does not know seat " + std::to_string(player.seatingIndex) + ".");
}

// Cards compare as their bytes (two 32-bit fields, no padding), which keeps the check below cheap
// enough to run before every counting property.
static_assert(std::has_unique_object_representations_v<Card>);
namespace {
// The zero test comes first because an empty vector or span may have a null data pointer, which
// memcmp must not be given even for zero bytes.
bool SameCards(const Card* a, const Card* b, std::size_t n) { return n == 0 || std::memcmp(a, b, n * sizeof(Card)) == 0; }

// Each predicted hand is the seat's real hand followed by the cards the prediction added, so an
// unchanged real hand is the predicted hand's beginning. handAt(i) is the predicted hand of hands_[i].
template <class Key, class Hands, class HandAt>
bool HoldsPrediction(const Key& key, const Hands& hands, HandAt&& handAt, const std::optional<Card>& publicCard,
                     std::span<const Card> remainingCards, const ZorvaPlayer& receiver,
                     const std::vector<ZorvaPlayer*>& players) {
    // The order of these tests matters: the key's validity comes first, and publicCard is checked
    // before it is dereferenced. Equal sizes are established before SameCards reads both lists
    // over one shared length.
    if (!key.valid || !publicCard || &receiver != key.receiver || !(*publicCard == key.publicCard) ||
        players.size() != hands.size() || remainingCards.size() != key.remaining.size() ||
        !SameCards(remainingCards.data(), key.remaining.data(), remainingCards.size()))
        return false;
    for (std::size_t i = 0; i < hands.size(); ++i) {
        const ZorvaPlayer* p = hands[i].first;
        const Cards& cards = handAt(i);
        // Comparing the real part is enough, since the added tail follows from the public card,
        // the undealt cards and the receiver, which have already matched. For example, a real hand
        // of 5 with 3 added needs 8 predicted cards; if the real hand is now 4, then 4 + 3 = 7 and
        // the prediction is refused.
        const CardBundle& real = p->cards.bundle();
        if (players[i] != p || cards.size() != real.size() + key.added[i] ||
            !SameCards(real.data(), cards.data(), real.size()))
            return false;
    }
    return true;
}
}  // namespace

bool ZorvaCardTracker::UpdatePreBiddingCards(const std::optional<Card>& publicCard, std::span<const Card> remainingCards,
                                             const ZorvaPlayer& receiver, const std::vector<ZorvaPlayer*>& players) {
    if (HoldsPrediction(current_, hands_, [&](std::size_t i) -> const Cards& { return hands_[i].second; }, publicCard,
                        remainingCards, receiver, players))
        return true;
    // The size test guards the index in the lambda, because spareHands_ stays empty until the
    // first SwapSpare.
    if (spareHands_.size() == hands_.size() &&
        HoldsPrediction(spare_, hands_, [&](std::size_t i) -> const Cards& { return spareHands_[i]; }, publicCard,
                        remainingCards, receiver, players)) {
        SwapSpare();
        return true;
    }
    // The prediction held now becomes the spare; the new one is built over the old spare's lists.
    if (current_.valid) SwapSpare();
    // Also clears current_.valid, which matters after a swap: the key that came over with the old
    // spare no longer fits once its lists are overwritten.
    CopyRealHands(players);
    try {
        if (!publicCard) throw std::runtime_error("no public card");
        MutableHand(receiver).push_back(*publicCard);
        // Position of the next undealt card, shared by all calls of take, so each seat continues
        // where the previous one stopped.
        std::size_t next = 0;
        auto take = [&](const ZorvaPlayer& seat, std::size_t count) {
            // As many as there are (the error report shows how far the deal got), then the error.
            Cards& hand = MutableHand(seat);
            // With 10 undealt cards at a table of four, three seats take 3 each, the receiver
            // finds min(2, 1) = 1, gets that card, and the throw follows.
            const std::size_t n = std::min(count, remainingCards.size() - next);
            hand.insert(hand.end(), remainingCards.begin() + static_cast<std::ptrdiff_t>(next),
                        remainingCards.begin() + static_cast<std::ptrdiff_t>(next + n));
            next += n;
            if (n < count) throw std::out_of_range("too few undealt cards");
        };
        // The deal starts at the seat after the receiver and gives 3 cards to each of the others.
        // The receiver already has the public card and so takes 2 at the end. At a table of four
        // this uses 3 * 3 + 2 = 11 undealt cards and every hand grows by 3; cards beyond those
        // stay unused.
        const ZorvaPlayer* seat = &receiver;
        for (std::size_t i = 0; i + 1 < players.size(); ++i) {
            seat = &seat->nextPlayer();
            take(*seat, 3);
        }
        // After the loop, seat is the last of the other players, so its next player is the
        // receiver again, provided nextPlayer links the listed players in a ring.
        take(seat->nextPlayer(), 2);
    } catch (const std::exception&) {
        std::ostringstream out;
        out << "UpdatePreBiddingCards encountered an error.\n"
            << "public card " << (publicCard ? publicCard->ToString() : std::string()) << "\n"
            << "remaining cards " << remainingCards.size() << "\n"
            << "receiver " << receiver.name << "\n"
            << "players " << players.size() << "\n";
        for (const auto& [p, cards] : hands_) out << p->name << " has " << cards.size() << "\n";
        std::cout << out.str() << std::flush;
        // Runs after the report, which needs the partly dealt hands for its counts. It removes the
        // partial deal and leaves current_ invalid, so the failed attempt is never taken up again.
        CopyRealHands(players);
        return false;
    }
    // HoldsPrediction indexes added by seat and expects one entry for each hand. With a different
    // number of players the prediction still stands in hands_ and true is returned, but it is not
    // remembered.
    if (players.size() == hands_.size()) {
        current_.added.resize(hands_.size());
        for (std::size_t k = 0; k < hands_.size(); ++k)
            current_.added[k] = static_cast<std::uint8_t>(hands_[k].second.size() - hands_[k].first->cards.size());
        current_.receiver = &receiver;
        current_.publicCard = *publicCard;
        current_.remaining.assign(remainingCards.begin(), remainingCards.end());
        // Set last, so an exception while the key is being filled leaves it invalid.
        current_.valid = true;
    }
    return true;
}

int ZorvaCardTracker::GetHandScore(const ZorvaPlayer& player, ZorvaBidType bidType,
                                   std::optional<CardSuit> /*optionalTrump*/) const {
    const Cards& hand = getPlayerCards(player);
    // Hokum is scored with the trump the evaluator rates highest for this hand, not with the
    // caller's trump, which is ignored; other bid types use the normal score.
    int score = bidType == ZorvaBidType::Hokum
                    ? ZorvaBidEvaluator::CalculateTrumpScore(ZorvaBidEvaluator::GetHighestTrumpScore(hand), hand)
                    : ZorvaBidEvaluator::CalculateNormalScore(hand);
    std::array<int, 5> perSuit{};
    for (const auto& c : hand) {
        const int s = static_cast<int>(c.Suit);
        if (s >= 0 && s < 5) ++perSuit[static_cast<std::size_t>(s)];
    }
    // Length bonus: each suit with at least three cards adds its card count. Four hearts, three
    // spades and one club add 4 + 3 = 7, and the single club adds nothing.
    for (int n : perSuit)
        if (n >= 3) score += n;
    return score;
}

// ---- masters ---------------------------------------------------------------------------------

Cards ZorvaCardTracker::getUnseenCards(const ZorvaPlayer& player, std::optional<CardSuit> suit) const {
    getPlayerCards(player);  // reports a tracker that was never refreshed
    // The result is grouped by seat in hands_ order and is not sorted. While a prediction is
    // stored, it includes the predicted cards of the other seats.
    Cards out;
    for (const auto& [p, cards] : hands_) {
        if (p == &player) continue;
        for (const auto& c : cards)
            if (!suit || c.Suit == *suit) out.push_back(c);
    }
    return out;
}

std::optional<Card> ZorvaCardTracker::getShayi5Card(Cards& playerCards, Cards& unseenCards,
                                                    std::optional<CardSuit> trumpSuit) {
    // Both of the caller's lists are left sorted, strongest first. Only the two front cards then
    // need comparing, and with no unseen cards the seat's front card is a master at once.
    CardRanking::SortCards(playerCards, trumpSuit);
    CardRanking::SortCards(unseenCards, trumpSuit);
    if (playerCards.empty()) return std::nullopt;
    if (!unseenCards.empty() && !Beats(playerCards.front(), unseenCards.front(), trumpSuit)) return std::nullopt;
    return playerCards.front();
}

// The seat's cards of `suit`, strongest first, that beat every unseen card of the suit: one sort and
// one scan (the same cards as taking masters off the top one by one).
template <class Fn>
void ZorvaCardTracker::ForEachShayi5(const ZorvaPlayer& player, CardSuit suit, std::optional<CardSuit> trumpSuit,
                                     bool getSequence, Fn&& fn) const {
    // Mastery is judged within the suit alone: a trump in another hand that could take the card
    // does not count against it here.
    const Cards& hand = getPlayerCards(player);
    const CardRanking& ranking = CardRanking::getRanking(trumpSuit, suit);
    // The seat's cards of the suit, strongest first, kept on the stack: a suit has eight cards, and
    // an odd table with more takes the general sort.
    struct Ranked {
        int rank;
        Card card;
    };
    std::array<Ranked, 16> mine;
    std::size_t count = 0;
    for (const auto& c : hand) {
        if (c.Suit != suit) continue;
        if (count == mine.size()) {
            // Starts over from the whole hand, dropping what was collected so far, and keeps the
            // strongest 16. The outer loop can then end, because this list already covers the
            // cards not yet visited.
            Cards all = OfSuit(hand, suit);
            CardRanking::SortCards(all, trumpSuit);
            count = 0;
            for (const Card& a : all) {
                if (count == mine.size()) break;
                mine[count++] = {ranking.GetCardRanking(a), a};
            }
            break;
        }
        // Insertion after every card of the same or a higher rank: the order a stable sort gives.
        const int r = ranking.GetCardRanking(c);
        std::size_t at = count++;
        while (at > 0 && mine[at - 1].rank < r) {
            mine[at] = mine[at - 1];
            --at;
        }
        mine[at] = {r, c};
    }
    if (count == 0) return;
    bool anyUnseen = false;
    // Meaningful only once anyUnseen is set; the separate flag avoids assuming a lowest possible
    // rank.
    int strongestUnseen = 0;
    for (const auto& [p, cards] : hands_) {
        if (p == &player) continue;
        for (const auto& c : cards) {
            if (c.Suit != suit) continue;
            const int r = ranking.GetCardRanking(c);
            if (!anyUnseen || r > strongestUnseen) strongestUnseen = r;
            anyUnseen = true;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        // The cards run downwards, so the first one that fails ends the scan. With ranks 8, 7, 5
        // against a strongest unseen 6, fn gets the 8 and the 7. An equal rank is not a master,
        // and with no unseen card of the suit all are passed on.
        if (anyUnseen && mine[i].rank <= strongestUnseen) return;
        fn(mine[i].card);
        if (!getSequence) return;
    }
}

Cards ZorvaCardTracker::getShayi5Cards(const ZorvaPlayer& player, CardSuit suit, std::optional<CardSuit> trumpSuit,
                                       bool getSequence) const {
    Cards result;
    ForEachShayi5(player, suit, trumpSuit, getSequence, [&](const Card& c) { result.push_back(c); });
    return result;
}

SuitCardMap ZorvaCardTracker::getShayi5CardsBySuit(const ZorvaPlayer& player, std::optional<CardSuit> suit,
                                                   std::optional<CardSuit> trumpSuit, bool getSequence) const {
    SuitCardMap map;
    // Suits that were not asked for keep an empty list, so positions in the map still match
    // kAllSuits.
    for (std::size_t i = 0; i < kAllSuits.size(); ++i)
        if (!suit || *suit == kAllSuits[i]) map[i] = getShayi5Cards(player, kAllSuits[i], trumpSuit, getSequence);
    return map;
}

std::array<int, 5> ZorvaCardTracker::getShayi5CountsBySuit(const ZorvaPlayer& player, std::optional<CardSuit> trumpSuit,
                                                           bool getSequence) const {
    // Indexed by the suit's value; kAllSuits is in that order.
    static_assert(static_cast<int>(kAllSuits[0]) == 0 && static_cast<int>(kAllSuits[4]) == 4);
    std::array<int, 5> counts{};
    std::array<int, 5> strongestUnseen{};
    std::array<bool, 5> anyUnseen{};
    // A negative suit value turns into a very large index, so the single test s >= 5 in the loops
    // below rejects values on both sides of the range.
    auto index = [](const Card& c) { return static_cast<std::size_t>(static_cast<int>(c.Suit)); };
    std::array<const CardRanking*, 5> rankings{};
    for (std::size_t i = 0; i < kAllSuits.size(); ++i) rankings[i] = &CardRanking::getRanking(trumpSuit, kAllSuits[i]);
    const Cards& hand = getPlayerCards(player);
    for (const auto& [p, cards] : hands_) {
        if (p == &player) continue;
        for (const auto& c : cards) {
            const std::size_t s = index(c);
            if (s >= 5) continue;
            const int r = rankings[s]->GetCardRanking(c);
            if (!anyUnseen[s] || r > strongestUnseen[s]) strongestUnseen[s] = r;
            anyUnseen[s] = true;
        }
    }
    // A card is a master when it beats every unseen card of its suit; a sequence is every such card
    // (they are the seat's strongest of the suit), otherwise the strongest alone.
    for (const auto& c : hand) {
        const std::size_t s = index(c);
        if (s >= 5) continue;
        if (!anyUnseen[s] || rankings[s]->GetCardRanking(c) > strongestUnseen[s]) ++counts[s];
    }
    // Without a sequence a suit counts at most one master, matching ForEachShayi5 stopping after
    // its first card.
    if (!getSequence)
        for (int& n : counts) n = std::min(n, 1);
    return counts;
}

int ZorvaCardTracker::getShayi5CardsCount(const ZorvaPlayer& player, const Cards* legalCards,
                                          std::optional<CardSuit> suit, std::optional<CardSuit> trumpSuit,
                                          bool getSequence) const {
    getPlayerCards(player);  // reports a tracker that was never refreshed
    if (!legalCards) {
        // Without a legal list the number of masters is enough, so the single pass over the table
        // replaces a scan for each suit.
        const std::array<int, 5> counts = getShayi5CountsBySuit(player, trumpSuit, getSequence);
        int all = 0;
        for (std::size_t i = 0; i < kAllSuits.size(); ++i)
            if (!suit || *suit == kAllSuits[i]) all += counts[i];
        return all;
    }
    int count = 0;
    // The legal filter is applied after the masters are found. Without getSequence only the
    // strongest master of a suit is offered, so if that card is not legal the suit adds 0, even
    // when a second master is legal.
    for (CardSuit s : kAllSuits)
        if (!suit || *suit == s)
            ForEachShayi5(player, s, trumpSuit, getSequence, [&](const Card& c) {
                if (!legalCards || ContainsCard(*legalCards, c)) ++count;
            });
    return count;
}

// The card need not be in the seat's hand. With checkInHand the seat's own cards of the suit join
// the ones it has to beat; otherwise only the other seats count.
bool ZorvaCardTracker::isCardShayi5(const ZorvaPlayer& player, const Card& card, std::optional<CardSuit> trumpSuit,
                                    bool checkInHand) const {
    Cards others = getUnseenCards(player, card.Suit);
    if (checkInHand)
        for (const auto& c : getPlayerCards(player))
            if (c.Suit == card.Suit) others.push_back(c);
    // Must precede the lookup below, which uses the returned index directly and needs at least one
    // card.
    if (others.empty()) return true;
    const CardRanking& ranking = CardRanking::getRanking(trumpSuit, card.Suit);
    const Card& strongest = others[static_cast<std::size_t>(ranking.GetHighestRankingIndex(others))];
    return Beats(card, strongest, trumpSuit);
}

SuitList ZorvaCardTracker::getOneAwayFromShayi5Suits(const ZorvaPlayer& player, std::optional<CardSuit> trumpSuit) const {
    SuitList out;
    const Cards& hand = getPlayerCards(player);
    for (CardSuit suit : kAllSuits) {
        // The seat's strongest card of the suit (the first of equals, as a stable sort leaves it).
        const CardRanking& ranking = CardRanking::getRanking(trumpSuit, suit);
        int held = 0, topRank = 0;
        const Card* top = nullptr;
        for (const auto& c : hand) {
            if (c.Suit != suit) continue;
            ++held;
            const int r = ranking.GetCardRanking(c);
            if (!top || r > topRank) {
                top = &c;
                topRank = r;
            }
        }
        // A suit with a single card is skipped, whatever the other seats hold.
        if (held < 2) continue;
        int higher = 0;
        for (const auto& [p, cards] : hands_) {
            if (p == &player) continue;
            for (const auto& u : cards)
                if (u.Suit == suit && Beats(u, *top, trumpSuit)) ++higher;
        }
        // Exactly one better card may be left in the other hands. If the seat's best ranks 7 and
        // the others hold an 8, the suit is listed; with an 8 and a 9 it is not, nor when nothing
        // is higher, since the card is then already a master.
        if (higher == 1) out.push_back(suit);
    }
    return out;
}

SuitList ZorvaCardTracker::FilterSuitsByHeld(const ZorvaPlayer& player, const SuitList& suits, bool valueCards,
                                             std::optional<CardSuit> trumpSuit) const {
    const Cards& hand = getPlayerCards(player);
    SuitList out;
    // One matching card is enough, so a suit holding both kinds passes the filter for value cards
    // and the one for non-value cards alike. The order of suits is kept.
    for (CardSuit s : suits)
        if (std::any_of(hand.begin(), hand.end(), [&](const Card& c) {
                return c.Suit == s && (ZorvaScoreEvaluator::CardValue(c, trumpSuit) != 0) == valueCards;
            }))
            out.push_back(s);
    return out;
}

SuitList ZorvaCardTracker::getOneAwayFromShayi5NonValueSuits(const ZorvaPlayer& player,
                                                             std::optional<CardSuit> trumpSuit) const {
    return FilterSuitsByHeld(player, getOneAwayFromShayi5Suits(player, trumpSuit), false, trumpSuit);
}

SuitList ZorvaCardTracker::getOneAwayFromShayi5ValueSuits(const ZorvaPlayer& player,
                                                          std::optional<CardSuit> trumpSuit) const {
    return FilterSuitsByHeld(player, getOneAwayFromShayi5Suits(player, trumpSuit), true, trumpSuit);
}

// ---- voids -----------------------------------------------------------------------------------

bool ZorvaCardTracker::isPlayerCutting(const ZorvaPlayer& player, CardSuit suit) const {
    return !HasSuit(getPlayerCards(player), suit);
}

bool ZorvaCardTracker::isFriendCutting(const ZorvaPlayer& player, CardSuit suit) const {
    return isPlayerCutting(player.teammatePlayer(), suit);
}

bool ZorvaCardTracker::isEnemyCutting(const ZorvaPlayer& player, CardSuit suit, EnemyLocation location) const {
    // The right enemy plays next after the seat; the left one is reached as the player after the
    // partner.
    const ZorvaPlayer& enemy =
        location == EnemyLocation::right ? player.nextPlayer() : player.teammatePlayer().nextPlayer();
    return isPlayerCutting(enemy, suit);
}

bool ZorvaCardTracker::areEnemiesCutting(const ZorvaPlayer& player, CardSuit suit, bool checkAny) const {
    bool right = isEnemyCutting(player, suit, EnemyLocation::right);
    bool left = isEnemyCutting(player, suit, EnemyLocation::left);
    return checkAny ? (right || left) : (right && left);
}

SuitList ZorvaCardTracker::getOneAwayFromCutSuits(const ZorvaPlayer& player) const {
    SuitList out;
    const Cards& hand = getPlayerCards(player);
    // Only a count of exactly one qualifies; a suit the seat is already void in is not listed.
    for (CardSuit suit : kAllSuits)
        if (std::count_if(hand.begin(), hand.end(), [suit](const Card& c) { return c.Suit == suit; }) == 1)
            out.push_back(suit);
    return out;
}

SuitList ZorvaCardTracker::getOneAwayFromCutNonValueSuits(const ZorvaPlayer& player,
                                                          std::optional<CardSuit> trumpSuit) const {
    // Each suit here has a single card, so it appears either in this result or in
    // getOneAwayFromCutValueSuits, never in both.
    return FilterSuitsByHeld(player, getOneAwayFromCutSuits(player), false, trumpSuit);
}

SuitList ZorvaCardTracker::getOneAwayFromCutValueSuits(const ZorvaPlayer& player,
                                                       std::optional<CardSuit> trumpSuit) const {
    return FilterSuitsByHeld(player, getOneAwayFromCutSuits(player), true, trumpSuit);
}

// ---- winning cards ---------------------------------------------------------------------------

Cards ZorvaCardTracker::getPossibleEatsForFriend(const ZorvaPlayer& player, std::optional<CardSuit> trumpSuit) const {
    // Works on a copy, from which the seat's own masters are removed first: what remains are cards
    // the seat would need the partner to win.
    Cards list = getPlayerCards(player);
    for (const Cards& masters : getShayi5CardsBySuit(player, std::nullopt, trumpSuit, true))
        for (const auto& m : masters) std::erase(list, m);
    if (list.empty()) return list;
    const ZorvaPlayer& partner = player.teammatePlayer();
    for (CardSuit s : kAllSuits) {
        bool fails;
        if (trumpSuit && s != *trumpSuit) {
            const CardSuit t = *trumpSuit;
            // A plain suit is dropped when either enemy is void in it but still holds trump, or
            // when the partner has neither the suit nor a trump. If the partner is void in clubs
            // but holds trump and both enemies hold clubs, the club cards stay.
            fails = (isEnemyCutting(player, s, EnemyLocation::left) && !isEnemyCutting(player, t, EnemyLocation::left)) ||
                    (isEnemyCutting(player, s, EnemyLocation::right) && !isEnemyCutting(player, t, EnemyLocation::right)) ||
                    (isPlayerCutting(partner, s) && isPlayerCutting(partner, t));
        } else {
            // Without a trump, or for the trump suit itself, the suit stays only if the partner
            // holds it and both enemies are void in it.
            fails = !(!isPlayerCutting(partner, s) && areEnemiesCutting(player, s, false));
        }
        if (fails) std::erase_if(list, [s](const Card& c) { return c.Suit == s; });
    }
    return list;
}

int ZorvaCardTracker::getPossibleEatsForFriendCount(const ZorvaPlayer& player, const Cards* legalCards,
                                                    std::optional<CardSuit> trumpSuit) const {
    int n = 0;
    for (const auto& c : getPossibleEatsForFriend(player, trumpSuit))
        if (!legalCards || ContainsCard(*legalCards, c)) ++n;
    return n;
}

Cards ZorvaCardTracker::getPossibleEatsSelf(const ZorvaPlayer& player, std::optional<CardSuit> trumpSuit) const {
    Cards out;
    // The cards come out suit by suit in kAllSuits order, strongest first within each suit.
    for (const Cards& masters : getShayi5CardsBySuit(player, std::nullopt, trumpSuit, true))
        out.insert(out.end(), masters.begin(), masters.end());
    return out;
}

int ZorvaCardTracker::getPossibleEatsSelfCount(const ZorvaPlayer& player, const Cards* legalCards,
                                               std::optional<CardSuit> trumpSuit) const {
    int n = 0;
    for (const auto& c : getPossibleEatsSelf(player, trumpSuit))
        if (!legalCards || ContainsCard(*legalCards, c)) ++n;
    return n;
}

bool ZorvaCardTracker::CanPlayerEat(const ZorvaPlayer& player, const Card& card, std::optional<CardSuit>,
                                    std::optional<CardSuit> optionalTrumpSuit) {
    // Every card in the hand is tried, whether or not the rules would let the seat play it. A
    // trump therefore counts even while the seat still holds the suit of the card.
    return std::any_of(player.cards.begin(), player.cards.end(),
                       [&](const Card& c) { return Beats(c, card, optionalTrumpSuit); });
}

bool ZorvaCardTracker::AnyOpponentCanEat(const ZorvaPlayer& player, const Card& card, int numberOfOpponentsNext,
                                         std::optional<CardSuit> trump) {
    // Starts with the next player and then steps to that player's partner, so the seat's own
    // partner is passed over. A count of 1 asks only the next player, 2 asks both opponents, and 0
    // answers false.
    const ZorvaPlayer* opponent = &player.nextPlayer();
    for (int i = 0; i < numberOfOpponentsNext; ++i) {
        if (CanPlayerEat(*opponent, card, std::nullopt, trump)) return true;
        opponent = &opponent->teammatePlayer();
    }
    return false;
}

Cards ZorvaCardTracker::GetDiscards(const ZorvaPlayer& player, int numberOfOpponentsNext, std::optional<CardSuit>,
                                    std::optional<CardSuit> optionalTrumpSuit) {
    Cards out;
    // Together with GetIkkas this splits the real hand in two. With no opponents left to play,
    // this list is empty and GetIkkas returns the whole hand.
    for (const auto& c : player.cards)
        if (AnyOpponentCanEat(player, c, numberOfOpponentsNext, optionalTrumpSuit)) out.push_back(c);
    return out;
}

Cards ZorvaCardTracker::GetIkkas(const ZorvaPlayer& player, int numberOfOpponentsNext, std::optional<CardSuit>,
                                 std::optional<CardSuit> optionalTrumpSuit) {
    Cards out;
    for (const auto& c : player.cards)
        if (!AnyOpponentCanEat(player, c, numberOfOpponentsNext, optionalTrumpSuit)) out.push_back(c);
    return out;
}

Cards ZorvaCardTracker::GetEatingCards(const Cards& legalCards, const ZorvaTrick& trick,
                                       std::optional<CardSuit> optionalTrumpSuit) {
    Cards out;
    // Checked before the winning card is read. An empty result can thus mean that there is nothing
    // to beat yet, as well as that no legal card beats the winner.
    if (trick.IsEmpty() || !trick.currentWinningPlayer) return out;
    const Card& winning = trick.currentWinningCard();
    for (const auto& c : legalCards)
        if (Beats(c, winning, optionalTrumpSuit)) out.push_back(c);
    return out;
}

}  // namespace Game::Zorva
