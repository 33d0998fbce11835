/*
 * Draws the shell's small pictures, each on its own 128-pixel square canvas. Shapes are layered
 * back to front, so the order of the calls decides what covers what. Fill with a paint colours a
 * path at once; Fill or StrokePath without one gives a mask that Draw then colours. The drawing
 * functions don't call each other and share only the constants below, so one can be changed
 * without touching the rest.
 */
#include "tools/art/IconArt.h"

#include <cmath>

#include "tools/art/CardArt.h"
#include "tools/art/Suits.h"

namespace Art {

namespace {
constexpr float S = IconSize, C = S / 2;
const Color White = Hex("#F4F1EA"), Gold = Hex("#E8B54A");
}  // namespace

// The face is smaller than the rim and sits one pixel higher, so the rim shows 7 pixels at the top
// (4 to 11) and 9 at the bottom (115 to 124), which reads as thickness. The darker star goes under
// the light one, two pixels lower, for the same reason.
Canvas DrawCoin() {
    Canvas c(IconSize, IconSize);
    const Color gold = Hex("#F2C14E"), rim = Hex("#B8862B");
    c.Fill(Path().Circle(C, C + 2, 60), Darker(rim, 0.25f));
    c.Fill(Path().Circle(C, C, 60), rim);
    c.Fill(Path().Circle(C, C - 1, 52), LinearGradient({0, 12}, {0, 116}, Lighter(gold, 0.25f), gold));
    c.Draw(c.StrokePath(Path().Circle(C, C, 42), 3), rim);
    c.Fill(Path().Star(C, C + 2, 5, 26, 11), Hex("#D9A032"));
    c.Fill(Path().Star(C, C, 5, 26, 11), Lighter(gold, 0.35f));
    c.Draw(c.Stroke({{36, 40}, {50, 28}, {66, 22}}, 5), Color{1, 1, 1, 1}, 0.45f);
    return c;
}

Canvas DrawGem() {
    Canvas c(IconSize, IconSize);
    const Color cyan = Hex("#4CC9F0"), deep = Hex("#1E88B5"), light = Hex("#A5E8FA");
    const Vec tl{34, 30}, tr{94, 30}, r{118, 56}, b{64, 114}, l{10, 56};
    const Vec it1{46, 56}, it2{82, 56};
    // The whole outline is filled first, so that seams between the facets above it show deep blue
    // and not the background. Neighbouring facets share corner points; move a point and they all
    // follow.
    c.Fill(Path().Polygon({tl, tr, r, b, l}), deep);
    c.Fill(Path().Polygon({tl, tr, it2, it1}), light);                 // table
    c.Fill(Path().Polygon({tl, it1, l}), cyan);                        // crown, left
    c.Fill(Path().Polygon({tr, r, it2}), cyan);                        // crown, right
    c.Fill(Path().Polygon({l, it1, b}), Mix(cyan, deep, 0.35f));       // pavilion
    c.Fill(Path().Polygon({it1, it2, b}), cyan);
    c.Fill(Path().Polygon({it2, r, b}), deep);
    c.Draw(c.StrokePath(Path().Polygon({tl, tr, r, b, l}), 2.5f), Darker(deep, 0.3f));
    c.Fill(Path().Star(44, 38, 4, 9, 2.5f), Color{1, 1, 1, 1});
    return c;
}

Canvas DrawSuitIcon(int suit, bool white) {
    Canvas c(IconSize, IconSize);
    // The mask keeps the colour index within the four suit colours; the white version skips the
    // lookup.
    const Color color = white ? Color{1, 1, 1, 1} : FrontStyle(0).suitColors[static_cast<std::size_t>(suit & 3)];
    c.Fill(SuitAt(suit, C, C, 112), color);
    return c;
}

Canvas DrawRankBadge(int rank) {
    Canvas c(IconSize, IconSize);
    static const char* metals[] = {"#B87333", "#A8B2BD", "#E8B54A", "#2FAE7A", "#5B8DEF"};
    const Color metal = Hex(metals[std::clamp(rank, 1, RankBadgeCount) - 1]);
    // The shield's outline drawn in by `inset`, so the three layers nest as border, plate and dark
    // field. The tip moves by 1.3 times the inset: at 14 it rises from 124 to 105.8, while the
    // sides move in by 14.
    auto shield = [](float inset) {
        return Path()
            .MoveTo(C, 6 + inset)
            .LineTo(116 - inset, 22 + inset)
            .LineTo(116 - inset, 60)
            .CubicTo(116 - inset, 92, 92 - inset * 0.5f, 110 - inset * 0.5f, C, 124 - inset * 1.3f)
            .CubicTo(36 + inset * 0.5f, 110 - inset * 0.5f, 12 + inset, 92, 12 + inset, 60)
            .LineTo(12 + inset, 22 + inset)
            .Close();
    };
    c.Fill(shield(0), Darker(metal, 0.35f));
    c.Fill(shield(6), LinearGradient({0, 10}, {0, 120}, Lighter(metal, 0.3f), Darker(metal, 0.1f)));
    c.Fill(shield(14), Darker(metal, 0.45f));
    c.Fill(Path().Star(C, 56, 5, 26, 11), Lighter(metal, 0.45f));
    Path pips;
    for (int i = 0; i < rank; ++i) {
        // Pips are centred on the badge, 15 apart, and the outer ones rise a quarter of their
        // distance from the middle to form an arc. For rank 3, x is 49, 64 and 79, and y is 90.25,
        // 94 and 90.25.
        const float x = C + (static_cast<float>(i) - (static_cast<float>(rank) - 1) / 2) * 15;
        pips.Circle(x, 94 - std::fabs(x - C) * 0.25f, 5);
    }
    c.Fill(pips.MakeUnion(), Lighter(metal, 0.55f));
    return c;
}

Canvas DrawItemKindIcon(int kind) {
    Canvas c(IconSize, IconSize);
    switch (kind) {
        case 0:  // avatar: a bust
            c.Fill(Path().Circle(C, 44, 24), White);
            c.Fill(Path().MoveTo(20, 116).CubicTo(22, 84, 42, 74, C, 74).CubicTo(86, 74, 106, 84, 108, 116).Close(), White);
            break;
        case 1: {  // card back: a card with a lattice
            const Path card = Path().RoundRect(30, 14, 68, 100, 9);
            c.Fill(card, White);
            const Mask inner = c.Fill(Path().RoundRect(38, 22, 52, 84, 5));
            c.Draw(inner, Hex("#8E1B2B"));
            Path lattice;
            // Two sets of diagonals cross here. To cover the inner panel, those running right need
            // starts from about -68 to 68 and those running left from 60 to 196, so one range
            // serves both. The overshoot is cut off by the Intersect below.
            for (float k = -100; k < 200; k += 14) {
                lattice.Append(StrokeOutline({{k, 0}, {k + 128, 128}}, 2.5f));
                lattice.Append(StrokeOutline({{k, 0}, {k - 128, 128}}, 2.5f));
            }
            c.Draw(c.Fill(lattice).Intersect(inner), Gold);
            break;
        }
        case 2: {  // card fronts: two fanned faces
            // Moving the centre (53, 68) to the origin, turning and moving back tilts the card in
            // place.
            const Path back = Path().RoundRect(22, 24, 62, 88, 8).Transformed(Affine::Translate(53, 68) * Affine::Rotate(-14) * Affine::Translate(-53, -68));
            c.Fill(back, Hex("#C9C4B8"));
            c.Fill(Path().RoundRect(44, 16, 62, 88, 8), White);
            c.Draw(c.StrokePath(Path().RoundRect(44, 16, 62, 88, 8), 2), Hex("#C9C4B8"));
            c.Fill(SuitAt(0, 75, 60, 40), Hex("#C62828"));
            break;
        }
        default:  // theme: a table oval with two cards
            c.Fill(Path().Ellipse(C, 70, 58, 38), Hex("#E8B54A"));
            c.Fill(Path().Ellipse(C, 70, 52, 32), Hex("#238A5A"));
            c.Fill(Path().RoundRect(44, 50, 22, 32, 4).Transformed(Affine::Translate(55, 66) * Affine::Rotate(-12) * Affine::Translate(-55, -66)), White);
            c.Fill(Path().RoundRect(64, 50, 22, 32, 4).Transformed(Affine::Translate(75, 66) * Affine::Rotate(10) * Affine::Translate(-75, -66)), White);
            break;
    }
    return c;
}

}  // namespace Art
