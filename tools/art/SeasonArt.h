#pragma once
// The season screens' pictures: the reward chest, closed and open, and the medals of the first three
// places on a leaderboard.
#include "tools/art/Canvas.h"

namespace Art {

constexpr int ChestWidth = 256, ChestHeight = 224;
constexpr int MedalCount = 3;

Canvas DrawChest(bool open);
Canvas DrawMedal(int place);  // 1..MedalCount

}  // namespace Art
