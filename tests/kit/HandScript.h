#pragma once
// One scripted mouse session over the sample hand, in window pixels (origin top-left, as SDL
// reports them), and the two ways of playing it: headless through the engine's input, and through
// real SDL events and the desktop host (the window test).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HandSample.h"
#include "engine/TestInput.h"

namespace HandSample {

struct MouseEvent {
    enum class Kind { Down, Up, Move };
    Kind kind;
    int x, y;
};
using Frame = std::vector<MouseEvent>;

// One gesture: the frames it takes, worked out from the hand as it is when the gesture starts (so
// both runs aim at the same points as long as they agree so far).
using Step = std::function<std::vector<Frame>(Engine::World&, const Table&)>;

inline Frame Moves(int x0, int y0, int x1, int y1, int count) {
    Frame f;
    for (int i = 1; i <= count; ++i)
        f.push_back({MouseEvent::Kind::Move, x0 + (x1 - x0) * i / count, y0 + (y1 - y0) * i / count});
    return f;
}
inline Frame Down(int x, int y) { return {{MouseEvent::Kind::Down, x, y}}; }
inline Frame Up(int x, int y) { return {{MouseEvent::Kind::Up, x, y}}; }
inline void Idle(std::vector<Frame>& f, int n) { f.insert(f.end(), static_cast<std::size_t>(n), Frame{}); }

// A window pixel (top-left origin) of a screen point (bottom-left origin).
inline void ToWindow(Engine::Vec2 p, int height, int& x, int& y) {
    x = static_cast<int>(std::lround(p.x));
    y = height - static_cast<int>(std::lround(p.y));
}

// A visible point of a card from which the pointer can travel by `travel` and still be over it
// (a flick must not slide onto a neighbour on its way up).
inline std::optional<Engine::Vec2> PressPoint(Engine::World& world, const Engine::Node& card, Engine::Vec2 travel = {}) {
    const Engine::Rect r = card.rect().rect();
    std::optional<Engine::Vec2> best;
    float bestDistance = 0;
    const Engine::Vec2 centre = card.rect().TransformPoint({r.center(), 0}).xy();
    for (int iy = 0; iy < 24; ++iy)
        for (int ix = 0; ix < 24; ++ix) {
            const Engine::Vec2 local{r.x + r.width * (static_cast<float>(ix) + 0.5f) / 24, r.y + r.height * (static_cast<float>(iy) + 0.5f) / 24};
            const Engine::Vec2 p = card.rect().TransformPoint({local, 0}).xy();
            auto over = [&](Engine::Vec2 q) {
                const auto hit = world.eventSystem().Raycast(q);
                return hit && hit.node->IsChildOf(card);
            };
            if (!over(p) || !over(p + travel)) continue;
            const float d = (p - centre).Length();
            if (!best || d < bestDistance) {
                best = p;
                bestDistance = d;
            }
        }
    return best;
}

inline void CardPoint(Engine::World& world, const Table& table, int card, int height, int& x, int& y, Engine::Vec2 travel = {}) {
    Engine::Node* n = table.hand.node().Find("Card" + std::to_string(card));
    const auto p = n ? PressPoint(world, *n, travel) : std::nullopt;
    ToWindow(p ? *p : Engine::Vec2{}, height, x, y);
}

// The session: select card 2, slide the held pointer along the hand to card 4, double tap card 5,
// flick card 1 up with four moves in one frame, drag card 6 out of the hand and drop it on the pile.
inline std::vector<Step> Session(int height) {
    std::vector<Step> steps;
    steps.push_back([height](Engine::World& w, const Table& t) {
        int x, y;
        CardPoint(w, t, 2, height, x, y);
        std::vector<Frame> f{Down(x, y), Up(x, y)};
        Idle(f, 30);
        return f;
    });
    steps.push_back([height](Engine::World& w, const Table& t) {
        // Slide along the hand with the pointer held: the lift moves from card to card.
        int x, y, x2, y2;
        CardPoint(w, t, 2, height, x, y);
        CardPoint(w, t, 4, height, x2, y2);
        std::vector<Frame> f{Down(x, y)};
        for (int i = 1; i <= 10; ++i)
            f.push_back(Moves(x + (x2 - x) * (i - 1) / 10, y + (y2 - y) * (i - 1) / 10, x + (x2 - x) * i / 10, y + (y2 - y) * i / 10, 1));
        f.push_back(Up(x2, y2));
        Idle(f, 30);
        return f;
    });
    steps.push_back([height](Engine::World& w, const Table& t) {
        int x, y;
        CardPoint(w, t, 5, height, x, y);
        std::vector<Frame> f{Down(x, y), Up(x, y)};
        Idle(f, 4);
        f.push_back(Down(x, y));
        f.push_back(Up(x, y));
        Idle(f, 40);
        return f;
    });
    steps.push_back([height](Engine::World& w, const Table& t) {
        int x, y;
        CardPoint(w, t, 1, height, x, y, {0, 60});
        std::vector<Frame> f{Down(x, y), Moves(x, y, x, y - 60, 4), Up(x, y - 60)};  // four events, one frame
        Idle(f, 40);
        return f;
    });
    steps.push_back([height](Engine::World& w, const Table& t) {
        // Drag card 6 slowly (no flick): straight up out of the hand, then over to the pile.
        int x, y, px, py;
        CardPoint(w, t, 6, height, x, y);
        ToWindow(Engine::Testing::ScreenCenter(t.pile), height, px, py);
        std::vector<Frame> f{Down(x, y)};
        int cx = x, cy = y;
        for (int i = 0; i < 10; ++i, cy -= 20) f.push_back(Moves(cx, cy, cx, cy - 20, 2));
        const int sx = cx, sy = cy;
        for (int i = 1; i <= 10; ++i) {
            const int nx = sx + (px - sx) * i / 10, ny = sy + (py - sy) * i / 10;
            f.push_back(Moves(cx, cy, nx, ny, 2));
            cx = nx;
            cy = ny;
        }
        Idle(f, 20);
        f.push_back(Up(px, py));
        Idle(f, 30);
        return f;
    });
    return steps;
}

// Runs the session: `play` delivers one frame's events and runs that frame.
inline void RunSession(Engine::World& world, const Table& table, int height, const std::function<void(const Frame&)>& play) {
    for (const Step& step : Session(height))
        for (const Frame& f : step(world, table)) play(f);
}

// Delivers one frame headless through the engine's input and runs it (1/60 s).
inline void PlayHeadless(Engine::World& world, const Frame& f, int height) {
    for (const MouseEvent& e : f) {
        const Engine::Vec2 p{static_cast<float>(e.x), static_cast<float>(height - e.y)};
        if (e.kind == MouseEvent::Kind::Down) world.input().PointerDown(p);
        else if (e.kind == MouseEvent::Kind::Up) world.input().PointerUp(p);
        else world.input().PointerMove(p);
    }
    world.RunFrame(Engine::Testing::kFrame);
}

// What both runs must agree on: the gesture journal and where every card ended.
inline std::string Outcome(const Table& table) {
    std::string out;
    for (const std::string& line : table.hand.journal) out += line + "\n";
    out += "in hand:";
    for (const auto& c : table.hand.cards) {
        const Engine::Vec3 p = c->rectTransform().localPosition();
        out += " " + std::to_string(c->index) + "@" + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y));
    }
    return out;
}

}  // namespace HandSample
