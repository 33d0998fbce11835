#pragma once
// Table themes: the full-screen background (1920 × 1080) and the lighter table oval the pile sits on.
#include "tools/art/Canvas.h"

namespace Art {

constexpr int BackgroundWidth = 1920, BackgroundHeight = 1080;
constexpr int TableWidth = 1280, TableHeight = 720;

// 0 "Green felt", 1 "Night majlis".
Canvas DrawThemeBackground(int style);
Canvas DrawThemeTable(int style);

}  // namespace Art
