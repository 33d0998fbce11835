#pragma once
// Short names for cards in positions written out by hand: C(R::King, H).
#include "rules/common/Card.h"

namespace CardShorthand {

using R = Game::Common::CardRank;
inline Game::Common::Card C(Game::Common::CardRank r, Game::Common::CardSuit s) { return Game::Common::Card(r, s); }
inline constexpr auto H = Game::Common::CardSuit::Hearts;
inline constexpr auto S = Game::Common::CardSuit::Spades;
inline constexpr auto D = Game::Common::CardSuit::Diamonds;
inline constexpr auto Cl = Game::Common::CardSuit::Clubs;

}  // namespace CardShorthand
