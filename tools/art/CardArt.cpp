/*
 * Draws playing-card faces and backs, each onto a new canvas of CardWidth by CardHeight that is
 * returned by value. Both entry points lay down the blank face first, then paint in back-to-front
 * order, so a later shape covers an earlier one and the order of calls is part of the picture.
 * Shapes become coverage masks, which are joined or clipped before being coloured. Card faces pick
 * a joker, ace, court or pip drawing from suit and rank; marks that must read from both ends are
 * made once and turned half a turn. Text sizes are measured once and kept in function statics.
 */
#include "tools/art/CardArt.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/art/Suits.h"

namespace Art {

namespace {
// Floats, so that halves and thirds of the card size are not cut by integer division.
constexpr float W = CardWidth, H = CardHeight;
// These colours are filled by calls to Hex at program start, so card drawing must not run from
// another file's static initialisers.
const Color FaceWhite = Hex("#FBFAF7"), FaceEdge = Hex("#C9C4B8"), Gold = Hex("#E8B54A"), GoldDark = Hex("#B8862B");
const Color Skin = Hex("#F1C7A1"), SkinShade = Hex("#D9A57E"), Ink = Hex("#2A1E1A");

// The white rounded face with its 2-unit edge.
void DrawBlank(Canvas& c) {
    // The inner rectangle is inset by 2 and its radius is 2 smaller, so both corner arcs share a
    // centre and the edge keeps its width round the corners.
    const float r = W * 0.08f;
    c.Fill(Path().RoundRect(0, 0, W, H, r), FaceEdge);
    c.Fill(Path().RoundRect(2, 2, W - 4, H - 4, r - 2), FaceWhite);
}

// Ranks count from 0 for "2", so 8 is "10", 9 the jack and 12 the ace. The remainder wraps 13 back
// to "2" but gives no protection from a negative rank, which must not be passed.
const char32_t* RankLabel(int rank) {
    static const char32_t* labels[] = {U"2", U"3", U"4", U"5", U"6", U"7", U"8", U"9", U"10", U"J", U"Q", U"K", U"A"};
    return labels[rank % 13];
}

// Rank above suit at the top-left, and the same turned half a turn at the bottom-right.
Mask CornerIndex(const Canvas& c, const TextPainter& text, int suit, int rank) {
    // Measured on the first call and kept for the whole run, so later calls use this size even
    // when given a different TextPainter. Measuring the same letter for all ranks keeps the labels
    // at one font size.
    static const int size = text.SizeForInkHeight(U"K", 46, true);
    // The last argument caps the width at 50, which matters for the two-digit "10".
    Mask m = text.Centered(RankLabel(rank), size, true, c.Width(), c.Height(), 30, 38, 50);
    m.Union(c.Fill(SuitAt(suit, 30, 88, 34)));
    // The turned copy puts the mark centred on (30, 38) at (W - 30, H - 38). Joining everything
    // into one mask lets the caller colour both corners with a single draw.
    return Mask(m).Union(m.Rotated180());
}

// Pip centres of ranks 2..10, in the classic layouts.
std::vector<std::pair<float, float>> PipLayout(int rank) {
    // The columns are fixed numbers placed evenly about x = 120, while the rows follow H. A change
    // of CardWidth therefore needs new columns here, or the pips leave the middle.
    const float l = 84, m = 120, r = 156;
    const float top = 66, bottom = H - 66, mid = H / 2;
    const float q1 = top + (bottom - top) / 3, q2 = top + 2 * (bottom - top) / 3;
    // Case n returns n + 2 centres, so case 5 is the seven and the default is the ten. The seven
    // has its odd pip in the upper half alone, so it looks different when turned; the nine and ten
    // use four rows at the edges and thirds.
    switch (rank) {
        case 0: return {{m, top}, {m, bottom}};
        case 1: return {{m, top}, {m, mid}, {m, bottom}};
        case 2: return {{l, top}, {r, top}, {l, bottom}, {r, bottom}};
        case 3: return {{l, top}, {r, top}, {m, mid}, {l, bottom}, {r, bottom}};
        case 4: return {{l, top}, {r, top}, {l, mid}, {r, mid}, {l, bottom}, {r, bottom}};
        case 5: return {{l, top}, {r, top}, {m, (top + mid) / 2}, {l, mid}, {r, mid}, {l, bottom}, {r, bottom}};
        case 6:
            return {{l, top}, {r, top}, {m, (top + mid) / 2}, {l, mid}, {r, mid}, {m, (mid + bottom) / 2}, {l, bottom}, {r, bottom}};
        case 7: return {{l, top}, {r, top}, {l, q1}, {r, q1}, {m, mid}, {l, q2}, {r, q2}, {l, bottom}, {r, bottom}};
        default:
            return {{l, top}, {r, top}, {m, (top + q1) / 2}, {l, q1}, {r, q1}, {l, q2}, {r, q2}, {m, (q2 + bottom) / 2},
                    {l, bottom}, {r, bottom}};
    }
}

// One half of a court card's panel (the top; the bottom is the same turned half a turn).
void DrawCourtHalf(Canvas& half, const TextPainter& text, int suit, int rank, Color suitColor) {
    // The side margin of 58 keeps the panel clear of the corner marks centred on x = 30.
    const float px = 58, py = 24, pw = W - 2 * px;
    // The full panel cut by the card's upper half gives `top`, the clip for everything below.
    // Whatever is drawn on `half` must be intersected with it, or it would spill into the space of
    // the turned copy.
    const Mask panel = half.Fill(Path().RoundRect(px, py, pw, H - 2 * py, 10));
    Mask top = half.Fill(Path().Rect(0, 0, W, H / 2));
    top.Intersect(panel);
    const Color tint = Mix(suitColor, FaceWhite, 0.86f);
    half.Draw(top, tint);
    // Figure: robe, neck, head, the rank's headwear; all inside the panel's top half.
    const float cx = 134;
    auto draw = [&](const Path& p, Color col) {
        Mask m = half.Fill(p);
        m.Intersect(top);
        half.Draw(m, col);
    };
    // Rank 10 is the queen and 11 the king; any other value falls through to the jack, here and in
    // the headwear below.
    const Color robe = suitColor, hair = rank == 10 ? Hex("#8A5A2B") : rank == 11 ? Hex("#6B6258") : Hex("#3B2A1E");
    if (rank == 10)  // the queen's long hair falls behind the head to the shoulders
        draw(Path().RoundRect(cx - 27, 62, 54, 70, 24), hair);
    draw(Path()
             .MoveTo(cx - 50, H / 2)
             .CubicTo(cx - 50, 132, cx - 36, 118, cx, 116)
             .CubicTo(cx + 36, 118, cx + 50, 132, cx + 50, H / 2)
             .Close(),
         robe);
    // The robe's front panel and gold trim over the shoulders.
    draw(Path().Rect(cx - 11, 124, 22, H / 2 - 124), Darker(robe, 0.18f));
    // Intersect returns a reference to the temporary mask made by Stroke. That is valid because
    // Draw finishes within the same statement; keeping the reference in a variable would leave it
    // dangling.
    half.Draw(half.Stroke({{cx - 48, 152}, {cx - 42, 132}, {cx - 28, 121}, {cx - 12, 117}}, 2.5f).Intersect(top), Gold);
    half.Draw(half.Stroke({{cx + 48, 152}, {cx + 42, 132}, {cx + 28, 121}, {cx + 12, 117}}, 2.5f).Intersect(top), Gold);
    draw(Path().MoveTo(cx - 16, 118).LineTo(cx, 140).LineTo(cx + 16, 118).LineTo(cx + 9, 117).LineTo(cx, 129).LineTo(cx - 9, 117).Close(),
         Gold);
    half.Draw(half.Fill(SuitAt(suit, cx, 152, 18)).Intersect(top), FaceWhite);
    // Neck before head: the neck spans y 100 to 118 and the face reaches down to 86 + 23 = 109, so
    // the chin overlaps it.
    draw(Path().Rect(cx - 7, 100, 14, 18), SkinShade);
    draw(Path().Ellipse(cx, 86, 19, 23), Skin);
    draw(Path().Circle(cx - 7, 84, 2.2f), Ink);
    draw(Path().Circle(cx + 7, 84, 2.2f), Ink);
    half.Draw(half.Stroke({{cx - 5, 96}, {cx, 98}, {cx + 5, 96}}, 1.8f).Intersect(top), Hex("#9C4A3C"));
    if (rank == 11) {  // king: beard and crown
        draw(Path().MoveTo(cx - 18, 90).CubicTo(cx - 16, 110, cx - 6, 116, cx, 117).CubicTo(cx + 6, 116, cx + 16, 110, cx + 18, 90)
                 .CubicTo(cx + 10, 100, cx - 10, 100, cx - 18, 90).Close(),
             hair);
        // The beard's upper edge is at 90 · 0.25 + 100 · 0.75 = 97.5 in the middle, which covers
        // much of the mouth at 98, so the same stroke is drawn again on top.
        half.Draw(half.Stroke({{cx - 5, 96}, {cx, 98}, {cx + 5, 96}}, 1.8f).Intersect(top), Hex("#9C4A3C"));
        draw(Path().RoundRect(cx - 30, 118, 60, 9, 4.5f), FaceWhite);  // ermine collar
        // The steps are whole numbers, exact in float, so the loop reaches its end value and gives
        // five spots at x = 112, 123, 134, 145 and 156.
        for (float x = cx - 22; x <= cx + 22; x += 11) draw(Path().Circle(x, 122.5f, 1.6f), Ink);
        const Path crown = Path().Polygon({{cx - 20, 68}, {cx - 22, 46}, {cx - 10, 58}, {cx, 40}, {cx + 10, 58}, {cx + 22, 46}, {cx + 20, 68}});
        draw(crown, Gold);
        half.Draw(half.StrokePath(crown, 1.5f).Intersect(top), GoldDark);
        // The exact float comparison works because the list holds cx itself. It lifts the middle
        // jewel to the taller tip at y 40; the outer two sit at 46.
        for (float x : {cx - 22, cx, cx + 22}) draw(Path().Circle(x, x == cx ? 40 : 46, 3.5f), suitColor);
    } else if (rank == 10) {  // queen: hair framing the face and a tiara
        draw(Path().Ellipse(cx, 68, 21, 10), hair);
        draw(Path().MoveTo(cx - 20, 66).QuadTo(cx, 50, cx + 20, 66).LineTo(cx + 18, 70).QuadTo(cx, 57, cx - 18, 70).Close(), Gold);
        draw(Path().MoveTo(cx, 44).LineTo(cx + 6, 53).LineTo(cx, 62).LineTo(cx - 6, 53).Close(), suitColor);
        half.Draw(half.Stroke({{cx - 14, 119}, {cx - 7, 127}, {cx, 129}, {cx + 7, 127}, {cx + 14, 119}}, 2).Intersect(top), Gold);
        draw(Path().Circle(cx, 131, 3.5f), suitColor);
        draw(Path().Circle(cx - 12, 59, 2.5f), suitColor);
        draw(Path().Circle(cx + 12, 59, 2.5f), suitColor);
    } else {  // jack: a feathered cap
        // The feather goes first so that the cap covers its lower end.
        draw(Path().MoveTo(cx + 10, 60).CubicTo(cx + 22, 50, cx + 30, 40, cx + 38, 30).CubicTo(cx + 34, 44, cx + 26, 56, cx + 14, 64).Close(),
             Gold);
        draw(Path().Ellipse(cx, 66, 25, 9), suitColor);
        draw(Path().Ellipse(cx, 60, 18, 10), suitColor);
        draw(Path().Rect(cx - 19, 66, 38, 5), Gold);
    }
    // The large letter and a suit mark at the panel's free side.
    static const int letterSize = text.SizeForInkHeight(U"K", 38, true);
    // Placed left of the figure, which is centred on x = 134 to make room. No width limit is
    // given, since court labels are single letters.
    half.Draw(text.Centered(RankLabel(rank), letterSize, true, CardWidth, CardHeight, 82, 56).Intersect(top), suitColor);
    half.Draw(half.Fill(SuitAt(suit, 82, 92, 24)).Intersect(top), suitColor);
    // The frame: a line in the suit's colour and a gold hairline inside it.
    half.Draw(half.StrokePath(Path().RoundRect(px, py, pw, H - 2 * py, 10), 3).Intersect(top), suitColor);
    // This line lies wholly inside the panel and keeps its full width. The frame before it is
    // centred on the panel's edge, so the clip removes its outer half and about 1.5 of its 3 units
    // remain.
    half.Draw(half.StrokePath(Path().RoundRect(px + 5, py + 5, pw - 10, H - 2 * py - 10, 7), 1.5f).Intersect(top), GoldDark);
}

// Draws the upper half on its own canvas, then composites it upright and turned, so both ends
// match. The gold line comes last to cover the seam at H / 2, and its ends meet the hairline frame
// at x = 63 and its mirror image.
void DrawCourt(Canvas& c, const TextPainter& text, int suit, int rank, Color suitColor) {
    Canvas half(CardWidth, CardHeight);
    DrawCourtHalf(half, text, suit, rank, suitColor);
    c.Composite(half);
    c.Composite(half.Rotated180());
    c.Draw(c.Stroke({{62, H / 2}, {W - 62, H / 2}}, 1.5f), Gold);
}

// `main` colours the corner marks and the two side points of the cap; `other` colours the middle
// point and the band. The caller swaps the two colours to tell the jokers apart.
void DrawJoker(Canvas& c, const TextPainter& text, Color main, Color other) {
    static const int size = text.SizeForInkHeight(U"K", 15, true);
    Mask index(CardWidth, CardHeight);
    const char32_t* letters[] = {U"J", U"O", U"K", U"E", U"R"};
    // The letters are stacked 20 units apart, at y 26, 46, 66, 86 and 106, with the star below
    // them at 134.
    for (int i = 0; i < 5; ++i) index.Union(text.Centered(letters[i], size, true, CardWidth, CardHeight, 24, 26 + 20.0f * i));
    index.Union(c.Fill(Path().Star(24, 134, 5, 10, 4.2f)));
    c.Draw(Mask(index).Union(index.Rotated180()), main);
    // A jester's cap: three drooping points with bells over a band.
    const float oy = 6;
    // The side points go first, the middle one overlaps them, and the band then hides the cut
    // bases: they end at y 228 and the band covers 222 to 250. `oy` moves the whole cap, so every
    // y here must include it.
    c.Fill(Path().MoveTo(66, 222 + oy).CubicTo(58, 186 + oy, 42, 156 + oy, 46, 122 + oy).CubicTo(72, 134 + oy, 94, 166 + oy, 108, 220 + oy).Close(),
           main);
    c.Fill(Path().MoveTo(W - 66, 222 + oy).CubicTo(W - 58, 186 + oy, W - 42, 156 + oy, W - 46, 122 + oy)
               .CubicTo(W - 72, 134 + oy, W - 94, 166 + oy, W - 108, 220 + oy).Close(),
           main);
    c.Fill(Path().MoveTo(94, 222 + oy).CubicTo(98, 168 + oy, 108, 118 + oy, 120, 86 + oy).CubicTo(132, 118 + oy, 142, 168 + oy, 146, 222 + oy).Close(),
           other);
    c.Fill(Path().RoundRect(60, 216 + oy, 120, 28, 9), other);
    for (int i = 0; i < 5; ++i) c.Fill(Path().Circle(76 + 22.0f * i, 230 + oy, 4), Gold);
    // The first element names std::pair because the list's type is deduced from it; the other
    // braces convert to that type.
    for (auto [x, y] : {std::pair{46.0f, 122.0f}, {120.0f, 84.0f}, {W - 46.0f, 122.0f}}) {
        c.Fill(Path().Circle(x, y + oy, 10), GoldDark);
        // Shifting the smaller disc up and left by 1 leaves a dark rim 1 unit wide at the left and
        // top but 3 units wide at the right and bottom, which reads as shading.
        c.Fill(Path().Circle(x - 1, y + oy - 1, 8), Gold);
        c.Fill(Path().Circle(x - 3, y + oy - 3, 2.5f), Lighter(Gold, 0.6f));
    }
}
}  // namespace

// Style 1 gives each suit its own colour; any other number gives the two-colour set, so an unknown
// style still yields a usable result.
CardFrontStyle FrontStyle(int style) {
    const Color red = Hex("#C62828"), black = Hex("#1D1D1F");
    if (style == 1) return {{red, black, Hex("#1565C0"), Hex("#2E7D32")}, black, red};
    return {{red, black, red, black}, black, red};
}

Canvas DrawCardFront(const CardFrontStyle& style, int suit, int rank, const TextPainter& text) {
    Canvas c(CardWidth, CardHeight);
    DrawBlank(c);
    // Suit 4 stands for the jokers, where rank 1 is the red one and any other rank the black one.
    // This has to come before the suit is masked to 0..3, which would turn 4 into 0.
    if (suit == 4) {
        const bool red = rank == 1;
        DrawJoker(c, text, red ? style.jokerRed : style.jokerBlack, red ? style.jokerBlack : style.jokerRed);
        return c;
    }
    const Color color = style.suitColors[static_cast<std::size_t>(suit & 3)];
    c.Draw(CornerIndex(c, text, suit, rank), color);
    // The ace must be tested before the court ranks, since 12 also satisfies rank >= 9.
    if (rank == 12) {
        c.Fill(SuitAt(suit, W / 2, H / 2, 132), color);
    } else if (rank >= 9) {
        DrawCourt(c, text, suit, rank, color);
    } else {
        Path pips;
        // The flag passed last is true only for pips below the middle; the extra unit makes a pip
        // exactly on the centre line compare false.
        for (auto [x, y] : PipLayout(rank)) pips.Append(SuitAt(suit, x, y, 46, y > H / 2 + 1));
        c.Fill(pips.MakeUnion(), color);
    }
    return c;
}

Canvas DrawCardBack(int style) {
    Canvas c(CardWidth, CardHeight);
    DrawBlank(c);
    // Frames further in use radii down to r - 8, which is W * 0.08 - 14 and stays positive only
    // while CardWidth is above 175.
    const float inset = 12, r = W * 0.08f - 6;
    const Path field = Path().RoundRect(inset, inset, W - 2 * inset, H - 2 * inset, r);
    const Mask fieldMask = c.Fill(field);
    if (style == 0) {  // Crimson lattice
        const Color red = Hex("#8E1B2B");
        c.Draw(fieldMask, RadialGradient({W / 2, H / 2}, H * 0.6f, Lighter(red, 0.08f), Darker(red, 0.18f)));
        const Mask inner = c.Fill(Path().RoundRect(26, 26, W - 52, H - 52, r - 8));
        Mask lattice(CardWidth, CardHeight);
        const float step = 24;
        // One range serves both slopes: lines leaning right need starts from -H to W, those
        // leaning left from 0 to W + H. Lines that miss the card add no coverage.
        for (float k = -H; k < W + H; k += step) {
            lattice.Union(c.Stroke({{k, 0}, {k + H, H}}, 1.6f));
            lattice.Union(c.Stroke({{k, 0}, {k - H, H}}, 1.6f));
        }
        Path dots;
        // Dots where the lines cross: every half step, on the card's centre lines.
        for (int i = -12; i <= 12; ++i)
            for (int j = -16; j <= 16; ++j) {
                // Lines cross only where i + j is even; (1, 0) lies midway between crossings.
                // Testing against 0 also handles negative odd sums, whose remainder is -1. Dots
                // are placed from the card's centre but lines from -H, so they agree only while H
                // and (W + H) / 2 are multiples of `step`, as they would be for 240 by 336: 336
                // and 288.
                if ((i + j) % 2 != 0) continue;
                dots.Circle(W / 2 + i * step / 2, H / 2 + j * step / 2, 2.4f);
            }
        lattice.Union(c.Fill(dots.MakeUnion()));
        lattice.Intersect(inner);
        // Lines and dots are drawn as one mask, so crossings do not turn denser from painting a
        // translucent gold twice.
        c.Draw(lattice, Gold, 0.85f);
        // Medallion: a gold diamond with a red heart of its own.
        const Path diamond = Path().Polygon({{W / 2, H / 2 - 52}, {W / 2 + 36, H / 2}, {W / 2, H / 2 + 52}, {W / 2 - 36, H / 2}});
        c.Fill(diamond, Darker(red, 0.2f));
        c.Draw(c.StrokePath(diamond, 3), Gold);
        const Path innerDiamond = Path().Polygon({{W / 2, H / 2 - 38}, {W / 2 + 26, H / 2}, {W / 2, H / 2 + 38}, {W / 2 - 26, H / 2}});
        c.Draw(c.StrokePath(innerDiamond, 1.5f), Gold);
        c.Fill(Path().Star(W / 2, H / 2, 4, 18, 6), Gold);
        c.Draw(c.StrokePath(Path().RoundRect(20, 20, W - 40, H - 40, r - 6), 3), Gold);
        // Follows the same outline as `inner`, so it covers the cut ends of the lattice lines.
        c.Draw(c.StrokePath(Path().RoundRect(26, 26, W - 52, H - 52, r - 8), 1.2f), Gold, 0.8f);
    } else {  // Night star
        const Color navy = Hex("#1B2A4A");
        c.Draw(fieldMask, RadialGradient({W / 2, H / 2}, H * 0.6f, Lighter(navy, 0.12f), Darker(navy, 0.25f)));
        // A faint field of small stars, placed by a fixed sequence.
        std::uint32_t seed = 12345;
        // The multiplication wraps at 32 bits by design of unsigned arithmetic. Dropping the low 8
        // bits leaves 24, which a float holds exactly, so the result is at least 0 and below 1.
        auto next = [&seed] {
            seed = seed * 1664525U + 1013904223U;
            return static_cast<float>(seed >> 8) / static_cast<float>(1U << 24);
        };
        Path sparks;
        for (int i = 0; i < 70; ++i) {
            // Each star takes three values in a fixed order: x, y, then size. One more or one
            // fewer call to `next` would move all the stars that follow.
            const float x = 30 + next() * (W - 60), y = 30 + next() * (H - 60);
            sparks.Star(x, y, 4, 1.5f + next() * 2.5f, 0.7f, 0);
        }
        c.Draw(c.Fill(sparks.MakeUnion()).Intersect(fieldMask), Gold, 0.45f);
        // The eight-pointed star medallion in rings.
        const float cx = W / 2, cy = H / 2;
        // The dark disc hides the small stars behind the medallion, so it must come after them.
        c.Fill(Path().Circle(cx, cy, 70), Darker(navy, 0.3f));
        c.Draw(c.StrokePath(Path().Circle(cx, cy, 70), 2.5f), Gold);
        c.Draw(c.StrokePath(Path().Circle(cx, cy, 62), 1.2f), Gold, 0.8f);
        Path ring;
        for (int i = 0; i < 24; ++i) {
            const float t = static_cast<float>(i) * 3.14159265f * 2 / 24;
            // 24 beads stand 15 degrees apart on radius 78, outside the disc's edge at 70.
            // Neighbours are about 20 units apart and 4.4 wide, so they stay separate.
            ring.Circle(cx + 78 * std::cos(t), cy + 78 * std::sin(t), 2.2f);
        }
        c.Fill(ring.MakeUnion(), Gold);
        const Path star = Path().Star(cx, cy, 8, 56, 30, 0);
        c.Fill(star, Gold);
        c.Draw(c.StrokePath(star, 1.5f), GoldDark);
        // Turned by 22.5 degrees, half the 45 between tips, so its tips point at the notches of
        // the gold star. Its radius of 26 stays within their depth of 30.
        c.Fill(Path().Star(cx, cy, 8, 26, 14, 22.5f), navy);
        c.Fill(Path().Circle(cx, cy, 7), Gold);
        for (auto [x, y] : {std::pair{44.0f, 44.0f}, {W - 44, 44.0f}, {44.0f, H - 44}, {W - 44, H - 44}})
            c.Fill(Path().Star(x, y, 8, 12, 6, 0), Gold);
        c.Draw(c.StrokePath(Path().RoundRect(20, 20, W - 40, H - 40, r - 6), 3), Gold);
        c.Draw(c.StrokePath(Path().RoundRect(26, 26, W - 52, H - 52, r - 8), 1.2f), Gold, 0.8f);
    }
    return c;
}

}  // namespace Art
