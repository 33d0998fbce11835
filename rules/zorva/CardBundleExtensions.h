/*
 * Tests or filters a bundle of cards by suit with plain linear scans that keep no state and leave
 * the input bundle untouched.
 */
#pragma once
// Suit filters over a bundle.
#include "rules/common/Card.h"

namespace Game::Zorva {

struct CardBundleExtensions {
    static bool ContainsCardSuit(const Common::CardBundle& cards, Common::CardSuit suit) {
        for (const auto& c : cards)
            if (c.Suit == suit) return true;
        return false;
    }
    // Not the opposite of ContainsCardSuit: a mixed bundle can make both true and an empty one
    // makes both false, so false here means that all cards are of the suit or that there are none.
    static bool ContainsAnyCardSuitExcept(const Common::CardBundle& cards, Common::CardSuit suit) {
        for (const auto& c : cards)
            if (c.Suit != suit) return true;
        return false;
    }
    static Common::CardBundle GetSubCardsInSuit(const Common::CardBundle& cards, Common::CardSuit suit) {
        Common::CardBundle out(cards.size());
        for (const auto& c : cards)
            if (c.Suit == suit) out.push_back(c);
        return out;
    }
    static Common::CardBundle GetSubCardsNotInSuit(const Common::CardBundle& cards, Common::CardSuit suit) {
        Common::CardBundle out(cards.size());
        for (const auto& c : cards)
            if (c.Suit != suit) out.push_back(c);
        return out;
    }
};

}  // namespace Game::Zorva
