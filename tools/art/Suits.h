#pragma once
// The four suit symbols as paths in a unit box centred on the origin (x and y in −0.5..0.5, y down).
#include "tools/art/Canvas.h"

namespace Art {

// 0 hearts, 1 spades, 2 diamonds, 3 clubs (the game's suit numbers).
Path SuitPath(int suit);
// The symbol `size` pixels tall centred on (cx, cy), turned upside down when `flipped`.
Path SuitAt(int suit, float cx, float cy, float size, bool flipped = false);

}  // namespace Art
