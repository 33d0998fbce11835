/*
 * Builds each suit symbol as a closed path in a small unit box, then places copies of it on a
 * canvas. One function holds the outlines; the other scales, moves and optionally turns them, so a
 * symbol's shape is defined in a single place.
 */
#include "tools/art/Suits.h"

namespace Art {

Path SuitPath(int suit) {
    Path p;
    // The mask keeps any number within the four cases, so 4 draws hearts again and 7 draws clubs.
    switch (suit & 3) {
        case 0:  // hearts
            p.MoveTo(0, 0.47f)
                .CubicTo(-0.13f, 0.30f, -0.50f, 0.08f, -0.50f, -0.17f)
                .CubicTo(-0.50f, -0.37f, -0.36f, -0.48f, -0.24f, -0.48f)
                .CubicTo(-0.12f, -0.48f, -0.03f, -0.40f, 0, -0.27f)
                .CubicTo(0.03f, -0.40f, 0.12f, -0.48f, 0.24f, -0.48f)
                .CubicTo(0.36f, -0.48f, 0.50f, -0.37f, 0.50f, -0.17f)
                .CubicTo(0.50f, 0.08f, 0.13f, 0.30f, 0, 0.47f)
                .Close();
            break;
        case 1:  // spades
            p.MoveTo(0, -0.50f)
                .CubicTo(0.10f, -0.32f, 0.50f, -0.14f, 0.50f, 0.08f)
                .CubicTo(0.50f, 0.27f, 0.37f, 0.36f, 0.24f, 0.36f)
                .CubicTo(0.14f, 0.36f, 0.07f, 0.31f, 0.035f, 0.24f)
                .CubicTo(0.05f, 0.36f, 0.10f, 0.44f, 0.19f, 0.50f)
                .LineTo(-0.19f, 0.50f)
                .CubicTo(-0.10f, 0.44f, -0.05f, 0.36f, -0.035f, 0.24f)
                .CubicTo(-0.07f, 0.31f, -0.14f, 0.36f, -0.24f, 0.36f)
                .CubicTo(-0.37f, 0.36f, -0.50f, 0.27f, -0.50f, 0.08f)
                .CubicTo(-0.50f, -0.14f, -0.10f, -0.32f, 0, -0.50f)
                .Close();
            break;
        case 2:  // diamonds
            p.MoveTo(0, -0.50f)
                .QuadTo(0.17f, -0.22f, 0.40f, 0)
                .QuadTo(0.17f, 0.22f, 0, 0.50f)
                .QuadTo(-0.17f, 0.22f, -0.40f, 0)
                .QuadTo(-0.17f, -0.22f, 0, -0.50f)
                .Close();
            break;
        default:  // clubs
            // The two lower lobes stop 0.03 short of the centre line on either side; the small
            // fourth circle covers that gap and the top of the stem.
            p.Circle(0, -0.255f, 0.225f).Circle(-0.255f, 0.075f, 0.225f).Circle(0.255f, 0.075f, 0.225f).Circle(0, 0.02f, 0.13f);
            p.MoveTo(0.035f, 0.08f)
                .CubicTo(0.05f, 0.30f, 0.10f, 0.43f, 0.19f, 0.50f)
                .LineTo(-0.19f, 0.50f)
                .CubicTo(-0.10f, 0.43f, -0.05f, 0.30f, -0.035f, 0.08f)
                .Close();
            // The circles and stem overlap, so they are merged into one shape.
            p.MakeUnion();
            break;
    }
    return p;
}

Path SuitAt(int suit, float cx, float cy, float size, bool flipped) {
    Affine t = Affine::Translate(cx, cy) * Affine::Scale(size, size);
    // The turn goes on the right, so it acts first, about the symbol's own centre. At size 40 on
    // (100, 50) the heart's tip (0, 0.47) lands at y 68.8, or at 31.2 when flipped.
    if (flipped) t = t * Affine::Rotate(180);
    return SuitPath(suit).Transformed(t);
}

}  // namespace Art
