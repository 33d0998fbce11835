#pragma once
// JSON names of the card enumerations (written by member name, read from a name or a number).
#include "core/NSJson.h"
#include "rules/common/Card.h"

namespace Game::Common {

NSJSON_ENUM(CardSuit, Hearts, Spades, Diamonds, Clubs, Jokers)
// Jokers share the numbers 0 and 1 with Num2 and Num3: a joker's rank is written as "Num2"/"Num3" and
// both names read back to the same number.
NSJSON_ENUM(CardRank, NotSet, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num10, Jack, Queen, King, Ace,
            BlackJoker, RedJoker)

}  // namespace Game::Common
