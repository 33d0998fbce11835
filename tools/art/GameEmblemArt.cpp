#include "tools/art/GameEmblemArt.h"

#include <algorithm>

#include "tools/art/CardArt.h"
#include "tools/art/Suits.h"

namespace Art {

namespace {
constexpr float S = GameEmblemSize, C = S / 2;

struct Game {
    const char* name;
    const char32_t* initial;
    const char* color;
    int suit;          // the suit on the front card
    float tilt;        // the front card's turn, degrees
    int backs;         // plain cards behind it
    float back[3];     // their turns
};
// In the screen's order; the colours are the tiles' own.
constexpr Game kGames[GameEmblemCount] = {{"wemba", U"W", "#4D8CF5", 1, 0, 2, {-20, 20, 0}},
                                          {"dova", U"D", "#F0704F", 0, 8, 1, {-16, 0, 0}},
                                          {"yorlum", U"Y", "#33B57A", 3, -6, 2, {-26, 14, 0}},
                                          {"zorva", U"Z", "#E8B54A", 2, 0, 3, {-28, -14, 16}},
                                          {"plessa", U"P", "#4DC9F0", 0, 6, 2, {-22, -8, 0}}};

// A card of w x h with rounded corners, turned by `degrees` about the fan's pivot below the tile's centre.
Path FanCard(float w, float h, float degrees) {
    const Path card = Path().RoundRect(-w / 2, -h, w, h, w * 0.12f);
    return card.Transformed(Affine::Translate(C, C + 58) * Affine::Rotate(degrees) * Affine::Translate(0, 22));
}
}  // namespace

std::string GameEmblemName(int game) { return std::string("more-games-") + kGames[std::clamp(game, 0, GameEmblemCount - 1)].name; }

Canvas DrawGameEmblem(int game, const TextPainter& text) {
    const Game& g = kGames[std::clamp(game, 0, GameEmblemCount - 1)];
    Canvas c(GameEmblemSize, GameEmblemSize);
    const Color base = Hex(g.color), face = Hex("#FBFAF7"), edge = Hex("#C9C4B8");
    // The tile: a soft drop shadow, the colour from light to deep, a glow behind the fan.
    c.Fill(Path().RoundRect(6, 10, S - 12, S - 12, 52), Color{0, 0, 0, 0.30f});
    c.Fill(Path().RoundRect(6, 4, S - 12, S - 12, 52), LinearGradient({0, 4}, {0, S - 8}, Lighter(base, 0.25f), Darker(base, 0.30f)));
    c.Fill(Path().Circle(C, C - 8, 96), RadialGradient({C, C - 8}, 96, Color{1, 1, 1, 0.28f}, Color{1, 1, 1, 0}));

    // The fan: plain cards in a pale tint of the tile behind the front card.
    const float w = 104, h = 148, front = g.tilt;
    for (int i = 0; i < g.backs; ++i) {
        c.Draw(c.Fill(FanCard(w, h, g.back[i])), edge);
        c.Draw(c.Fill(FanCard(w - 8, h - 8, g.back[i])), Lighter(base, 0.75f));
    }
    c.Draw(c.Fill(FanCard(w + 4, h + 4, front).Transformed(Affine::Translate(0, 3))), Color{0, 0, 0, 0.25f});
    c.Draw(c.Fill(FanCard(w, h, front)), edge);
    c.Draw(c.Fill(FanCard(w - 6, h - 6, front)), face);

    // The front card's face: the initial as its index, the suit in its middle.
    const Color ink = FrontStyle(0).suitColors[static_cast<std::size_t>(g.suit & 3)];
    const Affine toCard = Affine::Translate(C, C + 58) * Affine::Rotate(front) * Affine::Translate(0, 22);
    const Vec index = toCard.Apply({-w / 2 + 25, -h + 31});
    const Vec middle = toCard.Apply({6, -h / 2 + 8});
    static const int size = text.SizeForInkHeight(U"W", 30, true);
    c.Draw(text.Centered(g.initial, size, true, GameEmblemSize, GameEmblemSize, index.x, index.y), ink);
    c.Fill(SuitAt(g.suit, middle.x, middle.y, 64), ink);
    return c;
}

}  // namespace Art
