/*
 * Draws one reduced card face, with rank above suit, and builds the matching file name. Both take
 * the same suit and rank numbers, so picture and name agree only while their tables keep the same
 * order.
 */
#include "tools/art/MiniCardArt.h"

#include "tools/art/CardArt.h"
#include "tools/art/Suits.h"

namespace Art {

namespace {
constexpr float W = MiniCardWidth, H = MiniCardHeight;

const char32_t* RankLabel(int rank) {
    static const char32_t* labels[] = {U"7", U"8", U"9", U"10", U"J", U"Q", U"K", U"A"};
    // Rank 5 is the first entry and 12 the last. The mask wraps other values into the table: 13
    // gives "7" again.
    return labels[(rank - 5) & 7];
}
}  // namespace

std::string MiniCardName(int suit, int rank) {
    static const char* ranks[] = {"7", "8", "9", "10", "j", "q", "k", "a"};
    static const char* suits[] = {"hearts", "spades", "diamonds", "clubs"};
    return std::string(ranks[(rank - 5) & 7]) + "_" + suits[suit & 3];
}

Canvas DrawMiniCard(int suit, int rank, const TextPainter& text) {
    Canvas c(MiniCardWidth, MiniCardHeight);
    const float r = W * 0.1f;
    c.Fill(Path().RoundRect(0, 0, W, H, r), Hex("#C9C4B8"));
    // The inner radius shrinks by the 3-pixel inset, keeping the border even around the corners.
    c.Fill(Path().RoundRect(3, 3, W - 6, H - 6, r - 3), Hex("#FBFAF7"));
    const Color color = FrontStyle(0).suitColors[static_cast<std::size_t>(suit & 3)];
    // One size for every rank, so "10" is squeezed to the width rather than drawn smaller in height.
    static const int size = text.SizeForInkHeight(U"K", 64, true);
    c.Draw(text.Centered(RankLabel(rank), size, true, MiniCardWidth, MiniCardHeight, W / 2, 50, W - 24), color);
    c.Fill(SuitAt(suit, W / 2, 128, 68), color);
    return c;
}

}  // namespace Art
