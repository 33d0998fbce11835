#pragma once
// The small card pictures of the table (the previous trick and declared combinations): a face cut
// down to what reads at a few dozen pixels, the rank large at the top and the suit below it, in the
// Classic set's colours. File names follow the table's mini-card naming rule ("10_hearts").
#include <string>

#include "tools/art/Canvas.h"

namespace Art {

constexpr int MiniCardWidth = 132, MiniCardHeight = 184;

// Suit 0..3 (hearts, spades, diamonds, clubs), rank 5..12 (seven to ace).
Canvas DrawMiniCard(int suit, int rank, const TextPainter& text);
// "7_hearts" … "10_spades", "j_diamonds", "a_clubs".
std::string MiniCardName(int suit, int rank);

}  // namespace Art
