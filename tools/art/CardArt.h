#pragma once
// Card faces (two sets of 54) and card backs (two designs), portrait 5:7.
#include <array>

#include "tools/art/Canvas.h"

namespace Art {

constexpr int CardWidth = 240, CardHeight = 336;

struct CardFrontStyle {
    std::array<Color, 4> suitColors;  // by suit number
    Color jokerBlack, jokerRed;       // the set's two colours of the jesters' caps
};
// 0 "Classic" (red and near-black), 1 "Four colour" (red, black, blue, green).
CardFrontStyle FrontStyle(int style);

// A face: suit 0..3 with rank 0..12 (2..Ace), or suit 4 with rank 0 (black joker) or 1 (red joker).
Canvas DrawCardFront(const CardFrontStyle& style, int suit, int rank, const TextPainter& text);
// 0 "Crimson lattice", 1 "Night star".
Canvas DrawCardBack(int style);

}  // namespace Art
