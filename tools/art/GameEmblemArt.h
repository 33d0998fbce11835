#pragma once
// The emblems of the maker's other games on the "More games" screen: a tile in the game's colour
// with a small fan of cards, the front one carrying the game's initial and its suit.
#include <string>

#include "tools/art/Canvas.h"

namespace Art {

constexpr int GameEmblemSize = 256;
constexpr int GameEmblemCount = 5;

// The file name (without ".png") the client loads for emblem `game` (0..GameEmblemCount-1).
std::string GameEmblemName(int game);
Canvas DrawGameEmblem(int game, const TextPainter& text);

}  // namespace Art
