#pragma once
// The gesture table of the local hand as one scripted mouse session over the review table, in
// window pixels (origin top-left, as SDL reports them): each step is a gesture, what the table
// shows after it is written down, and the same session runs headless through the engine's input
// and through real SDL events in a window (the window test), which must agree.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/HandScript.h"
#include "table/sandbox/SandboxTable.h"

namespace TableScript {

using HandSample::Down;
using HandSample::Frame;
using HandSample::Idle;
using HandSample::MouseEvent;
using HandSample::Moves;
using HandSample::Up;
using Velmo::Frontend::SandboxTable;
using Velmo::Frontend::UICard;

struct Step {
    std::string name;
    std::function<void(SandboxTable&)> before;  // what the scene does before the gesture
    std::function<std::vector<Frame>(Engine::World&, SandboxTable&)> frames;
};

inline UICard& HandCard(const SandboxTable& t, int index) {
    return *t.hand().uicards.at(static_cast<std::size_t>(index));
}

// A window pixel of a card of the local hand from which the pointer can travel by `travel` (screen
// units, y up) and still be over it.
inline void CardPoint(Engine::World& w, const SandboxTable& t, int index, int height, int& x, int& y,
                      Engine::Vec2 travel = {}) {
    const auto p = HandSample::PressPoint(w, HandCard(t, index).node(), travel);
    HandSample::ToWindow(p ? *p : Engine::Vec2{}, height, x, y);
}

// A point of the pile's drop area away from the slots, where a tap reaches the pile itself.
inline void PileTapPoint(const SandboxTable& t, int height, int& x, int& y) {
    Engine::Node& area = *t.pile.playArea.Get();
    const Engine::Rect r = area.rect().rect();
    const Engine::Vec2 local{r.x + r.width * 0.1f, r.y + r.height * 0.9f};
    HandSample::ToWindow(area.rect().TransformPoint({local, 0}).xy(), height, x, y);
}

inline void PileCentre(const SandboxTable& t, int height, int& x, int& y) {
    HandSample::ToWindow(Engine::Testing::ScreenCenter(*t.pile.playArea.Get()), height, x, y);
}

inline std::vector<Frame> TapFrames(int x, int y, int idle) {
    std::vector<Frame> f{Down(x, y), Up(x, y)};
    Idle(f, idle);
    return f;
}

// A slow press-and-drag (no flick) of a card of the local hand: out of the hand along the card's
// own up direction (so the pointer passes over no neighbour), then on to (tx, ty).
inline std::vector<Frame> DragFrames(const SandboxTable& t, int index, int x, int y, int tx, int ty) {
    const float angle = HandCard(t, index).rectTransform().eulerAngles().z * Engine::kDegToRad;
    const int stepX = static_cast<int>(std::lround(-std::sin(angle) * 20)), stepY = static_cast<int>(std::lround(-std::cos(angle) * 20));
    std::vector<Frame> f{Down(x, y)};
    int cx = x, cy = y;
    for (int i = 0; i < 8; ++i, cx += stepX, cy += stepY) f.push_back(Moves(cx, cy, cx + stepX, cy + stepY, 2));
    const int sx = cx, sy = cy;
    for (int i = 1; i <= 10; ++i) {
        const int nx = sx + (tx - sx) * i / 10, ny = sy + (ty - sy) * i / 10;
        f.push_back(Moves(cx, cy, nx, ny, 2));
        cx = nx;
        cy = ny;
    }
    Idle(f, 20);
    f.push_back(Up(tx, ty));
    Idle(f, 40);
    return f;
}

// The session, at 60 frames a second: 9 frames between presses are 0.15 s, 15 frames 0.25 s.
inline std::vector<Step> Session(int height) {
    std::vector<Step> s;
    s.push_back({"tap selects", nullptr, [height](Engine::World& w, SandboxTable& t) {
                     int x, y;
                     CardPoint(w, t, 2, height, x, y);
                     return TapFrames(x, y, 30);
                 }});
    s.push_back({"presses 0.25 s apart keep it selected", nullptr, [height](Engine::World& w, SandboxTable& t) {
                     int x, y;
                     CardPoint(w, t, 2, height, x, y);
                     std::vector<Frame> f = TapFrames(x, y, 13);  // presses 15 frames apart
                     auto second = TapFrames(x, y, 30);
                     f.insert(f.end(), second.begin(), second.end());
                     return f;
                 }});
    s.push_back({"presses 0.15 s apart play", nullptr, [height](Engine::World& w, SandboxTable& t) {
                     int x, y;
                     CardPoint(w, t, 2, height, x, y);
                     std::vector<Frame> f = TapFrames(x, y, 7);  // presses 9 frames apart
                     auto second = TapFrames(x, y, 5);
                     f.insert(f.end(), second.begin(), second.end());
                     return f;
                 }});
    s.push_back({"no selection within 0.35 s of a play", nullptr, [height](Engine::World& w, SandboxTable& t) {
                     int x, y;
                     CardPoint(w, t, 0, height, x, y);
                     return TapFrames(x, y, 30);
                 }});
    s.push_back({"then a tap selects again", nullptr, [height](Engine::World& w, SandboxTable& t) {
                     int x, y;
                     CardPoint(w, t, 0, height, x, y);
                     return TapFrames(x, y, 30);
                 }});
    s.push_back({"a drop outside the pile keeps the selection", nullptr, [height](Engine::World& w, SandboxTable& t) {
                     int x, y;
                     CardPoint(w, t, 0, height, x, y);
                     return DragFrames(t, 0, x, y, x - 120, y - 260);
                 }});
    s.push_back({"a drop on the pile plays", nullptr, [height](Engine::World& w, SandboxTable& t) {
                     int x, y, px, py;
                     CardPoint(w, t, 0, height, x, y);
                     PileCentre(t, height, px, py);
                     return DragFrames(t, 0, x, y, px, py);
                 }});
    s.push_back({"a tap selects the next card", nullptr, [height](Engine::World& w, SandboxTable& t) {
                     int x, y;
                     CardPoint(w, t, 1, height, x, y);
                     return TapFrames(x, y, 30);
                 }});
    s.push_back({"an upward flick plays", nullptr, [height](Engine::World& w, SandboxTable& t) {
                     int x, y;
                     CardPoint(w, t, 1, height, x, y, {0, 60});
                     std::vector<Frame> f{Down(x, y)};
                     f.push_back(Moves(x, y, x, y - 60, 4));  // four moves in one frame
                     f.push_back(Up(x, y - 60));
                     Idle(f, 30);
                     return f;
                 }});
    s.push_back({"a tap selects a card to play from the pile", nullptr, [height](Engine::World& w, SandboxTable& t) {
                     int x, y;
                     CardPoint(w, t, 2, height, x, y);
                     return TapFrames(x, y, 30);
                 }});
    s.push_back({"a tap on the pile plays the selected card", nullptr, [height](Engine::World&, SandboxTable& t) {
                     int px, py;
                     PileTapPoint(t, height, px, py);
                     return TapFrames(px, py, 30);
                 }});
    s.push_back({"a tap on the pile without a selection plays nothing", nullptr, [height](Engine::World&, SandboxTable& t) {
                     int px, py;
                     PileTapPoint(t, height, px, py);
                     return TapFrames(px, py, 30);
                 }});
    s.push_back({"out of turn a tap still selects",
                 [](SandboxTable& t) { t.hand().SetPlayingEnabled(false); },
                 [height](Engine::World& w, SandboxTable& t) {
                     int x, y;
                     CardPoint(w, t, 0, height, x, y);
                     return TapFrames(x, y, 30);
                 }});
    s.push_back({"a drop on the pile out of turn does not play", nullptr, [height](Engine::World& w, SandboxTable& t) {
                     int x, y, px, py;
                     CardPoint(w, t, 0, height, x, y);
                     PileCentre(t, height, px, py);
                     return DragFrames(t, 0, x, y, px, py);
                 }});
    s.push_back({"a double tap out of turn does not play", nullptr, [height](Engine::World& w, SandboxTable& t) {
                     int x, y;
                     CardPoint(w, t, 0, height, x, y);
                     std::vector<Frame> f = TapFrames(x, y, 7);
                     auto second = TapFrames(x, y, 30);
                     f.insert(f.end(), second.begin(), second.end());
                     return f;
                 }});
    s.push_back({"the last card cannot be selected out of turn",
                 [](SandboxTable& t) {
                     auto& hand = t.hand();
                     hand.DeselectSelectedCard();
                     while (hand.CardCount() > 1) t.deck.PoolCard(*hand.RemoveCard(hand.uicards.back()->card));
                     hand.disableSelectionUntil = 0;
                 },
                 [height](Engine::World& w, SandboxTable& t) {
                     int x, y;
                     CardPoint(w, t, 0, height, x, y);
                     return TapFrames(x, y, 30);
                 }});
    s.push_back({"in turn the last card plays",
                 [](SandboxTable& t) {
                     t.hand().SetPlayingEnabled(true);
                     t.hand().ResetInteractionVisuals(false);
                 },
                 [height](Engine::World& w, SandboxTable& t) {
                     int x, y;
                     CardPoint(w, t, 0, height, x, y);
                     std::vector<Frame> f = TapFrames(x, y, 7);
                     auto second = TapFrames(x, y, 30);
                     f.insert(f.end(), second.begin(), second.end());
                     return f;
                 }});
    return s;
}

// What a step leaves: the selected card, the hand's size, and what it played.
inline std::string Observe(const std::string& name, const SandboxTable& t, std::size_t playsBefore) {
    const auto& hand = t.hand();
    std::string out = name + ": selected ";
    out += hand.HasCardSelected() ? hand.SelectedCard().card->ToString() : "none";
    out += ", " + std::to_string(hand.CardCount()) + " in hand";
    for (std::size_t i = playsBefore; i < t.journal.size(); ++i) out += ", " + t.journal[i];
    return out;
}

// Runs the session; `play` delivers one frame's events and runs that frame.
inline std::vector<std::string> Run(Engine::World& world, SandboxTable& table, int height,
                                    const std::function<void(const Frame&)>& play) {
    std::vector<std::string> out;
    for (const Step& step : Session(height)) {
        if (step.before) step.before(table);
        const std::size_t before = table.journal.size();
        for (const Frame& f : step.frames(world, table)) play(f);
        out.push_back(Observe(step.name, table, before));
    }
    return out;
}

}  // namespace TableScript
