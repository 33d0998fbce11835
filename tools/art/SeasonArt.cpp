/*
 * Paints the reward chest and the leaderboard medals from flat and gradient shapes, back to front.
 * The chest picks an open or closed lid first and then draws one common body over it, so both
 * states line up when swapped. Medals use the icon canvas size and choose their metal and ribbon
 * by place.
 */
#include "tools/art/SeasonArt.h"

#include <algorithm>
#include <string>

#include "tools/art/IconArt.h"

namespace Art {

namespace {
const Color Wood = Hex("#8A5A2B"), WoodDark = Hex("#5E3B1A"), Band = Hex("#E8B54A"), BandDark = Hex("#A87A24");
}  // namespace

Canvas DrawChest(bool open) {
    Canvas c(ChestWidth, ChestHeight);
    const float left = 28, right = 228, bodyTop = 112, bottom = 206;
    // Shadow under the chest.
    c.Fill(Path().Ellipse(128, 210, 108, 12), Color{0, 0, 0, 0.35f});
    if (open) {
        // The lid stands open behind the body, its inside dark and the treasure glowing.
        c.Fill(Path().RoundRect(left + 6, 22, right - left - 12, 70, 18), WoodDark);
        c.Fill(Path().RoundRect(left + 16, 32, right - left - 32, 52, 12), Darker(WoodDark, 0.35f));
        c.Fill(Path().Ellipse(128, bodyTop, 104, 46), RadialGradient({128, bodyTop}, 104, Color{1, 0.93f, 0.6f, 0.95f}, Color{1, 0.8f, 0.3f, 0}));
        Path coins;
        // Seven coins 22 apart with radius 13, so neighbours overlap. The remainder gives steps 0,
        // 2, 1, 0, 2, 1, 0, which lifts the centres to y 106, 96, 101 and so on for an uneven
        // heap. Their lowest points lie between 109 and 119, behind the band drawn later from 106
        // to 120.
        for (int i = 0; i < 7; ++i) coins.Circle(62 + static_cast<float>(i) * 22, bodyTop - 6 - static_cast<float>((i * 5) % 3) * 5, 13);
        c.Fill(coins.MakeUnion(), Hex("#F2C14E"));
        c.Draw(c.StrokePath(coins, 2), BandDark);
        c.Fill(Path().Star(128, bodyTop - 22, 4, 14, 4), Color{1, 1, 1, 1});
    } else {
        // The closed lid: a rounded top over the body.
        const Path lid = Path().MoveTo(left, bodyTop).LineTo(left, 78).CubicTo(left, 40, 70, 28, 128, 28)
                             .CubicTo(186, 28, right, 40, right, 78).LineTo(right, bodyTop).Close();
        c.Fill(lid, LinearGradient({0, 28}, {0, bodyTop}, Lighter(Wood, 0.2f), Wood));
        c.Draw(c.StrokePath(lid, 4), WoodDark);
        // These straps use the same x and width as those on the body, so they run on across the
        // joint.
        c.Fill(Path().RoundRect(58, 28, 22, bodyTop - 28, 4), Band);
        c.Fill(Path().RoundRect(176, 28, 22, bodyTop - 28, 4), Band);
    }
    const Path body = Path().RoundRect(left, bodyTop, right - left, bottom - bodyTop, 10);
    c.Fill(body, LinearGradient({0, bodyTop}, {0, bottom}, Wood, Darker(Wood, 0.25f)));
    c.Draw(c.StrokePath(body, 4), WoodDark);
    // Plank seams at y 142 and 170; the next, 198, is past the limit of 196. They come before the
    // straps, which must cover them.
    for (float y = bodyTop + 30; y < bottom - 10; y += 28) c.Draw(c.Stroke({{left + 8, y}, {right - 8, y}}, 2), WoodDark, 0.6f);
    c.Fill(Path().RoundRect(58, bodyTop, 22, bottom - bodyTop, 4), Band);
    c.Fill(Path().RoundRect(176, bodyTop, 22, bottom - bodyTop, 4), Band);
    c.Fill(Path().RoundRect(left - 4, bodyTop - 6, right - left + 8, 14, 6), LinearGradient({0, bodyTop - 6}, {0, bodyTop + 8}, Band, BandDark));
    // The lock plate.
    c.Fill(Path().RoundRect(108, bodyTop + 6, 40, 46, 8), LinearGradient({0, bodyTop + 6}, {0, bodyTop + 52}, Lighter(Band, 0.3f), BandDark));
    c.Fill(Path().Circle(128, bodyTop + 24, 6), WoodDark);
    c.Fill(Path().RoundRect(125, bodyTop + 26, 6, 16, 2), WoodDark);
    return c;
}

Canvas DrawMedal(int place) {
    Canvas c(IconSize, IconSize);
    static const char* metals[] = {"#E8B54A", "#C3CBD6", "#C7804A"};
    const Color metal = Hex(metals[std::clamp(place, 1, MedalCount) - 1]);
    const Color ribbon = place == 1 ? Hex("#E5484D") : place == 2 ? Hex("#4C7BD9") : Hex("#34B57A");
    // Both ribbon strips end on the same edge, x 54 to 74 at y 52. The disc reaches up to y 38 and
    // is drawn afterwards, so it hides where they meet.
    c.Fill(Path().Polygon({{38, 4}, {58, 4}, {74, 52}, {54, 52}}), Darker(ribbon, 0.2f));
    c.Fill(Path().Polygon({{90, 4}, {70, 4}, {54, 52}, {74, 52}}), ribbon);
    c.Fill(Path().Circle(64, 80, 42), Darker(metal, 0.35f));
    c.Fill(Path().Circle(64, 78, 40), LinearGradient({0, 38}, {0, 118}, Lighter(metal, 0.35f), Darker(metal, 0.1f)));
    c.Draw(c.StrokePath(Path().Circle(64, 78, 31), 3), Darker(metal, 0.3f));
    c.Fill(Path().Star(64, 79, 5, 20, 8), Lighter(metal, 0.5f));
    c.Draw(c.Stroke({{40, 62}, {52, 50}, {66, 45}}, 4), Color{1, 1, 1, 1}, 0.45f);
    return c;
}

}  // namespace Art
