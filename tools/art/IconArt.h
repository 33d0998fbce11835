#pragma once
// The static sprites of the shell: coin, gem, suit icons (normal and white), season-rank badges and
// the four item-kind icons.
#include "tools/art/Canvas.h"

namespace Art {

constexpr int IconSize = 128;
constexpr int RankBadgeCount = 5;

Canvas DrawCoin();
Canvas DrawGem();
Canvas DrawSuitIcon(int suit, bool white);
Canvas DrawRankBadge(int rank);  // 1..RankBadgeCount
Canvas DrawItemKindIcon(int kind);  // 0 avatar, 1 card back, 2 card fronts, 3 theme

}  // namespace Art
