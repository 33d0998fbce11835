/*
 * Paints the backgrounds and table ovals in layers, each drawn over the last: a gradient, then
 * faint ornament, grain and edge lines. Style 0 is the plain green design, and any other number
 * gives the blue one with a gold star lattice. Because layers cover one another, the order of the
 * draw calls is part of the design.
 */
#include "tools/art/ThemeArt.h"

#include <cmath>

namespace Art {

namespace {
constexpr float BW = BackgroundWidth, BH = BackgroundHeight, TW = TableWidth, TH = TableHeight;

// A lattice of eight-pointed stars joined by diagonals, as one outline to fill.
Path StarLattice(float width, float height, float step, float line) {
    Path p;
    // Both loops run a step past the far edge so the pattern does not stop short there. A width of
    // 1920 with step 120 gives 18 columns, the last at x = 2040.
    for (float y = 0; y <= height + step; y += step)
        for (float x = 0; x <= width + step; x += step) {
            p.Append(StrokeOutline({{x, y - step * 0.28f}, {x + step * 0.28f, y}, {x, y + step * 0.28f}, {x - step * 0.28f, y}}, line, true));
            // The square's corners lie about 0.283 steps from the centre, almost level with the
            // diamond's tips at 0.28, so together they make eight even points.
            const float r = step * 0.2f;
            p.Append(StrokeOutline({{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}}, line, true));
            // Runs from this star's right tip to the next star's left tip (1 - 0.28 = 0.72); at
            // step 120 that is 33.6 to 86.4.
            p.Append(StrokeOutline({{x + step * 0.28f, y}, {x + step * 0.72f, y}}, line));
            p.Append(StrokeOutline({{x, y + step * 0.28f}, {x, y + step * 0.72f}}, line));
        }
    return p;
}
}  // namespace

Canvas DrawThemeBackground(int style) {
    Canvas c(BackgroundWidth, BackgroundHeight);
    const Mask all = c.Full();
    if (style == 0) {
        c.Draw(all, RadialGradient({BW / 2, BH / 2}, BW * 0.62f, Hex("#166B45"), Hex("#0B3F29")));
        c.Noise(0.016f, 101);
    } else {
        c.Draw(all, RadialGradient({BW / 2, BH / 2}, BW * 0.62f, Hex("#1F3A5F"), Hex("#0E1A2E")));
        c.Draw(c.Fill(StarLattice(BW, BH, 120, 2)), Hex("#E8B54A"), 0.06f);
        c.Noise(0.012f, 202);
    }
    return c;
}

Canvas DrawThemeTable(int style) {
    Canvas c(TableWidth, TableHeight);
    // The radii come to 616 and 332, leaving a margin round the oval for its shadow and outer
    // edge.
    const float cx = TW / 2, cy = TH / 2, rx = TW / 2 - 24, ry = TH / 2 - 28;
    const Path oval = Path().Ellipse(cx, cy, rx, ry);
    const Mask ovalMask = c.Fill(oval);
    // The shadow goes down first, so the oval hides all but its lower rim.
    c.Draw(ovalMask.Shifted(0, 10).Blurred(10), Color{0, 0, 0, 1}, 0.35f);
    if (style == 0) {
        c.Draw(ovalMask, RadialGradient({cx, cy}, rx, Hex("#238A5A"), Hex("#176F47")));
        c.Noise(0.014f, 303);
        c.Draw(c.StrokePath(Path().Ellipse(cx, cy, rx - 34, ry - 30), 3), Color{1, 1, 1, 1}, 0.08f);
        c.Draw(c.StrokePath(oval, 6), Hex("#0E4D31"));
    } else {
        c.Draw(ovalMask, RadialGradient({cx, cy}, rx, Hex("#22697A"), Hex("#154552")));
        // The lattice is clipped to the same inset ellipse that the thin gold line traces below,
        // so the pattern ends at that line.
        Mask inner = c.Fill(Path().Ellipse(cx, cy, rx - 20, ry - 20));
        c.Draw(c.Fill(StarLattice(TW, TH, 90, 1.5f)).Intersect(inner), Hex("#E8B54A"), 0.05f);
        c.Noise(0.012f, 404);
        c.Draw(c.StrokePath(oval, 12), Hex("#C9972F"));
        // This highlight lies on the 12-pixel band just drawn and would be hidden if it came
        // first.
        c.Draw(c.StrokePath(Path().Ellipse(cx, cy, rx - 4, ry - 4), 2.5f), Hex("#F2D48A"));
        c.Draw(c.StrokePath(Path().Ellipse(cx, cy, rx - 20, ry - 20), 2), Hex("#E8B54A"), 0.6f);
    }
    return c;
}

}  // namespace Art
