/*
 * Turns a style number into an avatar by painting flat shapes back to front. LookOf picks the
 * colours and flags, and DrawAvatar hands that Look to one part painter after another; each paints
 * over what is already there, so the order of the calls decides what hides what. The parts of the
 * face pass through Painter, which cuts them to the disc, while the mouths go straight to their
 * own canvases. Positions are absolute pixels with y growing downwards, and parts meet only
 * because their numbers agree.
 */
#include "tools/art/AvatarArt.h"

#include <cmath>
#include <vector>

namespace Art {

namespace {
// CX is the disc's middle in both directions. Many positions below are plain numbers fitted to a
// side of 256, so they would not follow a new AvatarSize.
constexpr float S = AvatarSize, CX = S / 2;
// Shared by the lip patch in DrawBeard and the openings in DrawMouths, which must land on the same
// spot.
constexpr float MouthY = 157;

enum class Cover { Shemagh, Ghutra, Curls, Hijab, LongHair, CaptainCap };

// LookOf fills this by position, so inserting or moving a field shifts the values after it in each
// row there. beardColor is read only when beard is set.
struct Look {
    Color disc, skin, clothing, accent;
    Cover cover;
    Color coverColor;
    bool beard = false;
    Color beardColor{};
    bool glasses = false;
    bool lashes = false;
    Color brows;
};

// The remainder wraps larger numbers round, so 7 gives the same look as 1. The case numbers must
// match the style tests in DrawBody, which picks the cut of the clothing by number.
Look LookOf(int style) {
    switch (style % AvatarStyles) {
        case 0:  // Falcon: red-checked shemagh, black beard
            return {Hex("#3A7CA5"), Hex("#C68B59"), Hex("#F2F0EA"), Hex("#D9D4C7"), Cover::Shemagh, Hex("#C8102E"), true,
                    Hex("#1E1713"), false, false, Hex("#1E1713")};
        case 1:  // Pearl Diver: short curls, striped shirt
            return {Hex("#D8B27A"), Hex("#7A4A2A"), Hex("#1F8A8A"), Hex("#F4F1EA"), Cover::Curls, Hex("#17110E"), false, {}, false,
                    false, Hex("#17110E")};
        case 2:  // Merchant: white ghutra, grey beard, round glasses, brown cloak
            return {Hex("#5A8F5A"), Hex("#E0AC7E"), Hex("#6B4A2E"), Hex("#E8B54A"), Cover::Ghutra, Hex("#F4F2EC"), true,
                    Hex("#B9B5AE"), true, false, Hex("#9C978F")};
        case 3:  // Poet: teal hijab
            return {Hex("#B56576"), Hex("#D9A27A"), Hex("#175E5E"), Hex("#E8B54A"), Cover::Hijab, Hex("#1F7A7A"), false, {}, false,
                    true, Hex("#3B2418")};
        case 4:  // Navigator: long dark hair, gold earrings
            return {Hex("#6C5CE7"), Hex("#F2D0B5"), Hex("#E07A2F"), Hex("#F4F1EA"), Cover::LongHair, Hex("#3A2418"), false, {},
                    false, true, Hex("#3A2418")};
        default:  // Captain: peaked cap, navy jacket
            return {Hex("#7FB3D5"), Hex("#8D5A3B"), Hex("#1B2A4A"), Hex("#E8B54A"), Cover::CaptainCap, Hex("#F4F2EC"), false, {},
                    false, false, Hex("#2A1A12")};
    }
}

struct Painter {
    Canvas& c;
    const Mask& clip;
    // The mask comes by value because Intersect changes it in place; the caller's own mask stays
    // whole and can be used again.
    void Draw(Mask m, const Paint& p) {
        m.Intersect(clip);
        c.Draw(m, p);
    }
    void Draw(Mask m, Color col, float opacity = 1) {
        m.Intersect(clip);
        c.Draw(m, col, opacity);
    }
    void Fill(const Path& p, Color col, float opacity = 1) { Draw(c.Fill(p), col, opacity); }
    void Fill(const Path& p, const Paint& paint) { Draw(c.Fill(p), paint); }
    void Line(const std::vector<Vec>& pts, float width, Color col) { Draw(c.Stroke(pts, width), col); }
};

// The points of the lower (front) half of an ellipse, left to right.
std::vector<Vec> FrontArc(float cx, float cy, float rx, float ry) {
    std::vector<Vec> pts;
    for (int i = 0; i <= 32; ++i) {
        // The angle runs from pi down to 0, and with y downwards a positive sine lies below the
        // centre. FrontArc(128, 66, 62, 12) starts at (66, 66), dips to (128, 78) and ends at
        // (190, 66).
        const float t = 3.14159265f * (1 - static_cast<float>(i) / 32);
        pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return pts;
}

// The face's outline cut off above top, for head covers to subtract. The ellipse spans y 73 to
// 183, so a top of 86 leaves a straight brow line, while 72 cuts nothing and keeps the round edge.
Mask FaceOpening(const Canvas& c, float top) {
    Mask m = c.Fill(Path().Ellipse(CX, 128, 45, 55));
    m.Intersect(c.Fill(Path().Rect(0, top, S, S)));
    return m;
}

// Expects style already reduced to 0..5, since it is compared with plain numbers.
void DrawBody(Painter& p, const Look& k, int style) {
    const Path shoulders = Path()
                               .MoveTo(14, S)
                               .CubicTo(18, 206, 66, 190, CX, 188)
                               .CubicTo(190, 190, 238, 206, 242, S)
                               .Close();
    p.Fill(shoulders, LinearGradient({0, 188}, {0, S}, Lighter(k.clothing, 0.08f), Darker(k.clothing, 0.12f)));
    if (style == 1) {  // stripes
        Mask stripes(AvatarSize, AvatarSize);
        for (float y = 200; y < S; y += 16) stripes.Union(p.c.Stroke({{0, y}, {S, y}}, 5));
        // Painter clips only to the disc, so without this cut the stripes would run across the
        // background beside the shoulders.
        stripes.Intersect(p.c.Fill(shoulders));
        p.Draw(stripes, k.accent, 0.85f);
    } else if (style == 2) {  // cloak over a white robe, with gold trim
        p.Fill(Path().Polygon({{96, 190}, {160, 190}, {148, S}, {108, S}}), Hex("#F2F0EA"));
        p.Line({{98, 192}, {110, S}}, 4, k.accent);
        p.Line({{158, 192}, {146, S}}, 4, k.accent);
    } else if (style == 0) {
        p.Line({{CX, 196}, {CX, S}}, 2, k.accent);
    } else if (style == 5) {  // jacket: white collar and gold buttons
        p.Fill(Path().Polygon({{104, 188}, {CX, 214}, {152, 188}}), Hex("#F4F2EC"));
        for (float y : {224.0f, 244.0f}) p.Fill(Path().Circle(CX, y, 4), k.accent);
    } else if (style == 4) {
        p.Fill(Path().Polygon({{106, 188}, {CX, 210}, {150, 188}}), k.accent);
    }
    // The neck comes last so that it covers the inner tops of the collars and robe. The face later
    // hides it down to about y 180, which leaves a darker strip under the chin.
    p.Fill(Path().RoundRect(106, 150, 44, 48, 16), Darker(k.skin, 0.12f));
}

// Paints the parts of a cover that hang behind the body and face, so it must run before both;
// DrawCover adds the front parts later. Curls and the cap have nothing behind.
void DrawHairBehind(Painter& p, const Look& k) {
    if (k.cover == Cover::LongHair) p.Fill(Path().RoundRect(70, 70, 116, 170, 50), k.coverColor);
    if (k.cover == Cover::Hijab) {
        p.Fill(Path().Ellipse(CX, 118, 68, 76).MoveTo(60, 130).LineTo(196, 130).LineTo(214, S).LineTo(42, S).Close().MakeUnion(),
               LinearGradient({0, 50}, {0, S}, Lighter(k.coverColor, 0.06f), Darker(k.coverColor, 0.15f)));
    }
    if (k.cover == Cover::Shemagh || k.cover == Cover::Ghutra) {
        // The cloth falls behind the shoulders on both sides.
        const Path drape = Path().MoveTo(72, 110).LineTo(184, 110).LineTo(206, 236).LineTo(50, 236).Close();
        Paint cloth = k.cover == Cover::Ghutra ? LinearGradient({0, 100}, {0, 240}, k.coverColor, Hex("#D6D2C8")) : Paint{};
        if (k.cover == Cover::Shemagh) {
            const Color red = k.coverColor, white = Hex("#F4F1EA");
            cloth = [red, white](float x, float y) {
                // Stripes 3 pixels wide repeat after 11 in both directions; 400 keeps the argument
                // of fmod positive. At x = 7.5, 407.5 leaves 0.5, so columns 7, 8 and 9 lie in a
                // stripe and 10 does not. Crossings are dark red, single stripes red, the rest
                // white.
                const bool a = std::fmod(x + 400, 11.0f) < 3, b = std::fmod(y + 400, 11.0f) < 3;
                return a && b ? Darker(red, 0.25f) : (a || b) ? red : white;
            };
        }
        p.Fill(drape, cloth);
    }
}

// Ears go first, so the face ellipse covers their inner halves.
void DrawHead(Painter& p, const Look& k) {
    const Color shade = Darker(k.skin, 0.12f);
    p.Fill(Path().Ellipse(80, 124, 9, 14), shade);
    p.Fill(Path().Ellipse(176, 124, 9, 14), shade);
    p.Fill(Path().Ellipse(CX, 120, 49, 60), RadialGradient({CX - 10, 108}, 70, Lighter(k.skin, 0.06f), Darker(k.skin, 0.06f)));
    // Cheeks, nose, eyes and brows.
    p.Fill(Path().Ellipse(100, 146, 10, 6), Hex("#E0707A"), 0.18f);
    p.Fill(Path().Ellipse(156, 146, 10, 6), Hex("#E0707A"), 0.18f);
    p.Line({{CX - 2, 120}, {CX - 6, 136}, {CX + 2, 139}}, 3, Darker(k.skin, 0.22f));
    for (float ex : {108.0f, 148.0f}) {
        p.Fill(Path().Ellipse(ex, 114, 9.5f, 7.5f), Hex("#FBFAF7"));
        p.Fill(Path().Circle(ex + 1, 114.5f, 5.2f), Hex("#3B2A20"));
        p.Fill(Path().Circle(ex + 1, 114.5f, 2.6f), Hex("#100C0A"));
        p.Fill(Path().Circle(ex + 2.8f, 112.5f, 1.6f), Hex("#FFFFFF"));
        if (k.lashes) p.Line({{ex - 10, 110}, {ex - 4, 106.5f}, {ex + 4, 106.5f}, {ex + 10, 110}}, 2.6f, Hex("#1A1210"));
        const bool left = ex < CX;
        // The outer end of a brow is lower than the inner one, and the side decides which end is
        // outer: the left brow runs 99, 95, 97 from left to right, the right one 97, 95, 99.
        p.Line({{ex - 11, left ? 99.0f : 97.0f}, {ex, 95}, {ex + 11, left ? 97.0f : 99.0f}}, 4, k.brows);
    }
}

void DrawCover(Painter& p, const Look& k) {
    switch (k.cover) {
        case Cover::Shemagh:
        case Cover::Ghutra: {
            const Color red = k.coverColor, white = Hex("#F4F1EA");
            Paint cloth = LinearGradient({0, 40}, {0, 200}, k.coverColor, Hex("#DEDAD0"));
            if (k.cover == Cover::Shemagh)
                cloth = [red, white](float x, float y) {
                    // The same pattern as in DrawHairBehind, taken from canvas coordinates, so the
                    // checks continue from the drape into the front cloth. Change both together.
                    const bool a = std::fmod(x + 400, 11.0f) < 3, b = std::fmod(y + 400, 11.0f) < 3;
                    return a && b ? Darker(red, 0.25f) : (a || b) ? red : white;
                };
            Mask cover = p.c.Fill(Path().Ellipse(CX, 104, 64, 62).MoveTo(64, 104).LineTo(192, 104).LineTo(202, 200).LineTo(54, 200).Close().MakeUnion());
            // The face is already painted, so the cloth must be opened here or it would hide it.
            cover.Subtract(FaceOpening(p.c, 86));
            p.Draw(cover, cloth);
            // Folds at the face's edge and the black double cord across the brow.
            p.Draw(p.c.Stroke(FrontArc(CX, 86, 47, 4), 3).Intersect(cover), Darker(white, 0.25f));
            p.Line(FrontArc(CX, 66, 62, 12), 8, Hex("#1A1A1A"));
            p.Line(FrontArc(CX, 76, 64, 12), 8, Hex("#262626"));
            break;
        }
        case Cover::Curls: {
            Path curls;
            curls.Ellipse(CX, 84, 50, 30);
            for (int i = 0; i <= 12; ++i) {
                // The angles run from 189 to 351 degrees, which is the upper side with y
                // downwards: thirteen curls from temple to temple, with the middle one at (128,
                // 52).
                const float t = 3.14159265f * (1.05f + 0.9f * static_cast<float>(i) / 12);
                curls.Circle(CX + 50 * std::cos(t), 96 + 44 * std::sin(t), 12);
            }
            Mask hair = p.c.Fill(curls.MakeUnion());
            hair.Subtract(p.c.Fill(Path().Rect(0, 100, S, S)));
            p.Draw(hair, k.coverColor);
            // Small curls over it, in rows offset by half a curl.
            Path texture;
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 9; ++col) {
                    const float x = 82 + 12.0f * col + (row % 2 ? 6.0f : 0.0f), y = 54 + 11.0f * row;
                    texture.Append(StrokeOutline({{x - 4, y + 2}, {x - 2, y - 2}, {x + 2, y - 3}, {x + 4, y}}, 2));
                }
            p.Draw(p.c.Fill(texture).Intersect(hair), Lighter(k.coverColor, 0.18f));
            break;
        }
        case Cover::Hijab: {
            Mask hijab = p.c.Fill(Path().Ellipse(CX, 112, 62, 68));
            hijab.Subtract(FaceOpening(p.c, 72));
            p.Draw(hijab, LinearGradient({0, 40}, {0, 180}, Lighter(k.coverColor, 0.1f), k.coverColor));
            p.Draw(p.c.Stroke(FrontArc(CX, 78, 48, 3), 3).Intersect(hijab), Darker(k.coverColor, 0.25f));
            break;
        }
        case Cover::LongHair: {
            Mask fringe = p.c.Fill(Path().Ellipse(CX, 84, 54, 34));
            fringe.Union(p.c.Fill(Path().MoveTo(76, 84).CubicTo(74, 110, 76, 130, 80, 150).LineTo(90, 150).CubicTo(86, 120, 90, 100, 100, 90).Close()));
            fringe.Union(p.c.Fill(Path().MoveTo(180, 84).CubicTo(182, 110, 180, 130, 176, 150).LineTo(166, 150).CubicTo(170, 120, 166, 100, 156, 90).Close()));
            // Clears the face between the strands. The swept lock is added only afterwards, since
            // its tip at (150, 96) lies inside this rectangle and would be cut.
            fringe.Subtract(p.c.Fill(Path().Rect(90, 92, 76, 60)));
            fringe.Union(p.c.Fill(Path().MoveTo(84, 80).QuadTo(120, 70, 150, 96).QuadTo(118, 88, 88, 96).Close()));
            p.Draw(fringe, k.coverColor);
            for (float x : {80.0f, 176.0f}) {
                p.Fill(Path().Circle(x, 142, 5), k.accent);
                p.Fill(Path().Circle(x, 152, 3.5f), k.accent);
            }
            break;
        }
        case Cover::CaptainCap: {
            p.Fill(Path().Ellipse(80, 100, 8, 16), Hex("#2A1A12"));
            p.Fill(Path().Ellipse(176, 100, 8, 16), Hex("#2A1A12"));
            // Crown, band, visor and badge of a peaked cap.
            p.Fill(Path().MoveTo(70, 82).CubicTo(66, 50, 100, 36, CX, 36).CubicTo(156, 36, 190, 50, 186, 82).Close(), k.coverColor);
            p.Fill(Path().RoundRect(76, 72, 104, 18, 6), Hex("#1B2A4A"));
            p.Fill(Path().MoveTo(78, 88).QuadTo(CX, 110, 178, 88).LineTo(172, 84).QuadTo(CX, 98, 84, 84).Close(), Hex("#111827"));
            p.Line({{80, 76}, {176, 76}}, 2.5f, k.accent);
            p.Fill(Path().Star(CX, 62, 5, 11, 5), k.accent);
            break;
        }
    }
}

// Runs after DrawHead and before DrawCover, so the beard lies on the skin and the cloth overlaps
// its sides.
void DrawBeard(Painter& p, const Look& k) {
    if (!k.beard) return;
    Mask beard = p.c.Fill(Path().Ellipse(CX, 140, 48, 46));
    beard.Intersect(p.c.Fill(Path().Rect(0, 134, S, S)));
    // An outline slightly larger than the face's 49 by 60, so the beard follows the jaw and leaves
    // no rim of skin.
    beard.Intersect(p.c.Fill(Path().Ellipse(CX, 120, 50, 62)));
    const Path lipsArea = Path().Ellipse(CX, MouthY + 1, 16, 8);
    // Cleared here and then filled with a lip tone, so the mouth overlay rests on lips and not on
    // beard.
    beard.Subtract(p.c.Fill(lipsArea));
    p.Draw(beard, k.beardColor);
    p.Fill(lipsArea, Mix(k.skin, Hex("#8A2A35"), 0.35f));
    p.Fill(Path().MoveTo(108, 150).QuadTo(CX, 138, 148, 150).QuadTo(CX, 146, 108, 150).Close(), k.beardColor);
    p.Line({{110, 149}, {CX, 144}, {146, 149}}, 6, k.beardColor);
}

void DrawGlasses(Painter& p, const Look& k) {
    if (!k.glasses) return;
    const Color frame = Hex("#2B2B2B");
    for (float ex : {108.0f, 148.0f}) {
        p.Fill(Path().Circle(ex, 114, 16), Hex("#FFFFFF"), 0.12f);
        p.Draw(p.c.StrokePath(Path().Circle(ex, 114, 16), 3.2f), frame);
    }
    p.Line({{123, 112}, {CX, 109}, {133, 112}}, 3, frame);
    p.Line({{92, 112}, {80, 108}}, 3, frame);
    p.Line({{164, 112}, {176, 108}}, 3, frame);
}

// Draws at the face's coordinates, without the disc clip. Index 0 is a closed line with its
// corners at y 155 and its middle at 160, a slight smile; 1 to 3 are growing openings.
void DrawMouths(std::array<Canvas, 4>& mouths, const Look& k) {
    const Color lips = Mix(k.skin, Hex("#8A2A35"), 0.55f), inside = Hex("#4A1418"), teeth = Hex("#F5F2EA"),
                tongue = Hex("#C0505A");
    {
        Canvas& c = mouths[0];
        c.Draw(c.Stroke({{110, MouthY - 2}, {119, MouthY + 2}, {CX, MouthY + 3}, {137, MouthY + 2}, {146, MouthY - 2}}, 4.5f), lips);
    }
    // The centre drops as the mouth opens, so the lower lip travels further: from small to large
    // the top goes from 152.5 to 146 and the bottom from 161.5 to 172.
    const struct {
        float rx, ry, dy;
    } openings[] = {{10, 4.5f, 0}, {14, 8, 1}, {16, 13, 2}};
    for (int i = 0; i < 3; ++i) {
        Canvas& c = mouths[static_cast<std::size_t>(i + 1)];
        const auto o = openings[i];
        const Path hole = Path().Ellipse(CX, MouthY + o.dy, o.rx, o.ry);
        const Mask holeMask = c.Fill(hole);
        c.Draw(holeMask, inside);
        if (i >= 1) c.Draw(c.Fill(Path().Ellipse(CX, MouthY + o.dy - o.ry + 2.5f, o.rx * 0.8f, 4)).Intersect(holeMask), teeth);
        if (i == 2) c.Draw(c.Fill(Path().Ellipse(CX, MouthY + o.dy + o.ry - 4, o.rx * 0.62f, 6)).Intersect(holeMask), tongue);
        // Painted last, so the lips cover the edges of hole, teeth and tongue.
        c.Draw(c.StrokePath(hole, 3.2f), lips);
    }
}
}  // namespace

AvatarImages DrawAvatar(int style) {
    const Look k = LookOf(style);
    AvatarImages out;
    Canvas& c = out.face;
    // Both the background and the clip for the parts. The radius of 127 leaves one pixel at the
    // canvas's edge for the soft rim.
    const Mask disc = c.Fill(Path().Circle(CX, CX, CX - 1));
    c.Draw(disc, RadialGradient({CX, 90}, 170, Lighter(k.disc, 0.18f), Darker(k.disc, 0.15f)));
    Painter p{c, disc};
    DrawHairBehind(p, k);
    DrawBody(p, k, style % AvatarStyles);
    DrawHead(p, k);
    DrawBeard(p, k);
    DrawCover(p, k);
    // Comes after the cover so that the frames lie over the cloth at the temples.
    DrawGlasses(p, k);
    // A thin ring keeps the disc crisp on any background.
    c.Draw(c.StrokePath(Path().Circle(CX, CX, CX - 2.5f), 3).Intersect(disc), Darker(k.disc, 0.3f), 0.6f);
    DrawMouths(out.mouths, k);
    return out;
}

}  // namespace Art
