/*
 * Pointer callbacks on a Card become requests to its Hand, which holds the selection state and
 * decides what each one means. The callbacks only move the indices selected and candidate or play
 * a card. Once a frame OnUpdate turns a candidate left without a selection into a drag, then eases
 * every card toward its place. All ways of playing end in PlaySelected, which takes the card out
 * of the hand and cuts its link back. The journal and played record the result for comparison.
 */
#pragma once
// A sample hand of eight fanned cards built with the kit: the card gestures of a table hand (press
// to select, slide along the hand, double tap or flick up to play, drag out and drop on the pile)
// in a small form, so that the same scripted mouse input can be run headless and through the
// desktop host and compared. Not the game's table: no rules, no animation beyond the fan's easing.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "kit/Builder.h"

namespace HandSample {

class Hand;

// One card: turns raw pointer events into reports to its hand.
class Card : public Engine::Component,
             public Engine::IPointerDownHandler,
             public Engine::IPointerUpHandler,
             public Engine::IPointerEnterHandler,
             public Engine::IPointerExitHandler,
             public Engine::IDragHandler {
public:
    // Unlike the hand's own indices it never shifts: once card 5 is played, card 6 sits at
    // cards[5] but still journals as 6.
    int index = 0;  // its place in the dealt hand (a name for the journal)
    bool isSelected = false;
    bool isDragged = false;
    double lastTapTime = -1;
    // Empty once the card is played. Each handler returns early without it, so a card on the pile
    // no longer reacts to the pointer.
    Engine::Ref<Hand> listener;
    std::unique_ptr<Engine::Component> Clone() const override { return CloneAs(*this); }

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnPointerEnter(Engine::PointerEventData& e) override;
    void OnPointerExit(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
};

class Hand : public Engine::Component {
public:
    static constexpr double kDoubleTap = 0.2;
    static constexpr float kFlick = 40;  // screen pixels up since the previous drag event

    // Fan geometry in the hand's local units.
    float anchorY = -1100;
    float spacing = 4;  // degrees between neighbours
    float lift = 40;
    Engine::Vec2 cardSize{180, 255};
    Engine::NodeHandle pileArea;
    bool playingEnabled = true;

    std::vector<Engine::Ref<Card>> cards;
    // Positions in cards, not Card::index, so they go stale when a card is erased. While a drag
    // runs, selected and dragged name the same card; candidate is the card that becomes dragged if
    // the selection is lost with the pointer still held.
    std::optional<int> selected, dragged, candidate;
    // Clock time before which neither a selection nor a drag may start; PlaySelected sets it.
    double disableSelectionUntil = 0;
    bool pointerDown = false;
    std::vector<std::string> journal;  // "select 3", "deselect 3", "drag 3", "play 3 flick", ...
    std::vector<int> played;

    std::unique_ptr<Engine::Component> Clone() const override { return CloneAs(*this); }

    // The fan slot of card k of n: its local position and z angle.
    void FanSlot(int k, int n, Engine::Vec2& pos, float& angle) const;
    int IndexOf(const Card& c) const;

    bool OnWillSelectCard(Card& c);
    void OnDeselectCard(Card& c);
    void OnDropCard(Card& c);
    void OnSwipePlayCard(Card& c, const char* gesture);

protected:
    void OnUpdate() override;

private:
    void DragCheck();
    void DeselectSelected();
    void StopDragging();
    void PlaySelected(const char* gesture);
    void Ease(float dt);
    double Now() const { return world().clock().Time(); }
};

// The hand at the bottom of `canvas` (1920 × 1080 reference) with eight cards, and the pile in the
// middle. `face` draws card i (null: plain rectangles, which is all a headless test needs).
struct Table {
    // Both are references into the world's nodes, so a Table must not be used after they are
    // destroyed.
    Hand& hand;
    Engine::Node& pile;
};
Table Build(Engine::World& world, Engine::Node& canvas,
            const std::function<std::shared_ptr<Engine::Sprite>(int)>& face = nullptr);

// ---------------------------------------------------------------- implementation

inline void Card::OnPointerDown(Engine::PointerEventData&) {
    Hand* hand = listener.Get();
    if (!hand) return;
    hand->pointerDown = true;
    const double now = world().clock().Time();
    if (isSelected) {
        // Only a press on an already selected card can be the second tap. With a first press at
        // 1.00 s, one at 1.15 s plays the card, while one at 1.30 s only restarts the interval.
        const bool doubleTap = now - lastTapTime <= Hand::kDoubleTap;
        lastTapTime = now;
        if (doubleTap) hand->OnSwipePlayCard(*this, "double-tap");
        return;
    }
    lastTapTime = now;
    if (hand->OnWillSelectCard(*this)) isSelected = true;
}

inline void Card::OnPointerUp(Engine::PointerEventData&) {
    Hand* hand = listener.Get();
    if (!hand) return;
    hand->pointerDown = false;
    isDragged = true;
    // Stop dragging: the drop is reported on every release; the hand ignores it without a drag.
    if (isDragged) {
        isDragged = false;
        hand->OnDropCard(*this);
    }
}

inline void Card::OnPointerEnter(Engine::PointerEventData&) {
    Hand* hand = listener.Get();
    // Enter and exit may arrive in either order during a slide. If enter comes first, selecting
    // the new card clears the old one's flag, and the old card's exit then does nothing.
    if (hand && hand->pointerDown && !isSelected && hand->OnWillSelectCard(*this)) isSelected = true;
}

inline void Card::OnPointerExit(Engine::PointerEventData&) {
    Hand* hand = listener.Get();
    if (hand && hand->pointerDown && isSelected) {
        isSelected = false;
        hand->OnDeselectCard(*this);
    }
}

inline void Card::OnDrag(Engine::PointerEventData& e) {
    Hand* hand = listener.Get();
    // The threshold applies to one event, not to the whole path: 60 pixels in one event play the
    // card, four events of 15 do not. A card being dragged has isSelected false, so it cannot be
    // flicked.
    if (hand && isSelected && e.delta.y > Hand::kFlick) hand->OnSwipePlayCard(*this, "flick");
}

inline void Hand::FanSlot(int k, int n, Engine::Vec2& pos, float& angle) const {
    // Fewer than two cards give m = 0: one upright slot at the local origin. Ease asks for zero
    // slots when the only card is dragged.
    const int m = n < 2 ? 0 : n - 1;
    k = std::clamp(k, 0, m);
    // With 8 cards, slot 0 gets (3.5 - 0) * 4 = 14 degrees and lands near (-266, -33), left of and
    // below the top of the arc; slot 7 mirrors it at -14.
    angle = (static_cast<float>(m) / 2 - static_cast<float>(k)) * spacing;
    const float t = angle * Engine::kDegToRad;
    const float ax = 0, ay = anchorY;
    pos = {ax + (-ax * std::cos(t) + ay * std::sin(t)), ay + (-ax * std::sin(t) - ay * std::cos(t))};
}

inline int Hand::IndexOf(const Card& c) const {
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (cards[i].Get() == &c) return static_cast<int>(i);
    return -1;
}

// On true the caller must set the card's isSelected; this method only clears the flag of the card
// selected before. A running drag refuses every new selection.
inline bool Hand::OnWillSelectCard(Card& c) {
    if (dragged || Now() < disableSelectionUntil) return false;
    if (cards.size() == 1 && !playingEnabled) return false;
    DeselectSelected();
    const int i = IndexOf(c);
    if (i >= 0) {
        selected = i;
        journal.push_back("select " + std::to_string(c.index));
    } else {
        selected.reset();
    }
    return true;
}

inline void Hand::OnDeselectCard(Card& c) {
    const int i = IndexOf(c);
    // Remembered so that DragCheck can start a drag if no neighbour has been selected by then.
    if (i >= 0) candidate = i;
    else candidate.reset();
    selected.reset();
    journal.push_back("deselect " + std::to_string(c.index));
}

inline void Hand::DeselectSelected() {
    if (selected && *selected < static_cast<int>(cards.size())) {
        if (Card* c = cards[static_cast<std::size_t>(*selected)].Get()) {
            c->isSelected = false;
            journal.push_back("deselect " + std::to_string(c->index));
        }
        candidate.reset();
    }
    selected.reset();
}

inline void Hand::StopDragging() {
    if (!dragged) return;
    Card* c = cards[static_cast<std::size_t>(*dragged)].Get();
    dragged.reset();
    candidate.reset();
    if (c) c->isDragged = false;
}

inline void Hand::OnDropCard(Card&) {
    // Needs dragged still set, so on a release this must run before DragCheck, whose StopDragging
    // would clear it and make the drop count for nothing.
    if (!dragged) return;
    dragged.reset();
    if (!playingEnabled || !selected) return;
    Card* c = cards[static_cast<std::size_t>(*selected)].Get();
    Engine::Node* pile = pileArea.Get();
    if (!c || !pile) return;
    Engine::Camera& camera = world().mainCamera();
    // The card's own position is tested, not the pointer's. The card trails the pointer, so a
    // quick release over the pile can still miss; it then eases back into the fan, still selected.
    const Engine::Vec2 screen = Engine::RectTransformUtility::WorldToScreenPoint(camera, c->rectTransform().position());
    if (Engine::RectTransformUtility::RectangleContainsScreenPoint(pile->rect(), screen, camera)) PlaySelected("drop");
}

inline void Hand::OnSwipePlayCard(Card&, const char* gesture) { PlaySelected(gesture); }

inline void Hand::PlaySelected(const char* gesture) {
    if (!playingEnabled || !selected) return;
    const std::size_t i = static_cast<std::size_t>(*selected);
    Card* c = cards[i].Get();
    if (!c) return;
    journal.push_back("play " + std::to_string(c->index) + " " + gesture);
    played.push_back(c->index);
    selected.reset();
    // Must come before the erase below, because StopDragging looks the card up by its index.
    if (dragged) StopDragging();
    candidate.reset();
    c->isSelected = false;
    c->listener = {};
    cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(i));
    if (Engine::Node* pile = pileArea.Get()) {
        c->node().SetParent(pile, false);
        // The card is already counted in played, so the first three land at x = -30, 0 and 30.
        c->rectTransform().SetAnchoredPosition({static_cast<float>(played.size()) * 30 - 60, 0});
        c->rectTransform().SetLocalEulerAngles({0, 0, 0});
    }
    disableSelectionUntil = Now() + 0.35;
}

inline void Hand::DragCheck() {
    const Engine::Input& in = world().input();
    if (in.PrimaryPointerPressedThisFrame() && selected) {
        candidate = selected;
    } else if (in.PrimaryPointerReleasedThisFrame() && candidate) {
        candidate.reset();
        // Does nothing if OnDropCard has already ended the drag.
        StopDragging();
    } else if (candidate && Now() >= disableSelectionUntil && !selected && *candidate < static_cast<int>(cards.size())) {
        selected = candidate;
        dragged = selected;
        if (Card* c = cards[static_cast<std::size_t>(*dragged)].Get()) c->isDragged = true;
        journal.push_back("drag " + std::to_string(cards[static_cast<std::size_t>(*dragged)]->index));
    }
}

inline void Hand::Ease(float dt) {
    // Shares of the remaining distance covered this frame, capped at 1 so a long frame lands on
    // the target instead of overshooting. At 1/60 s they are about 0.08, 0.25 and 0.17.
    const float r = std::min(dt * 5, 1.0f), up = std::min(dt * 15, 1.0f), down = std::min(dt * 10, 1.0f);
    const int n = static_cast<int>(cards.size());
    for (int i = 0; i < n; ++i) {
        Card* c = cards[static_cast<std::size_t>(i)].Get();
        if (!c) continue;
        Engine::RectTransform& rt = c->rectTransform();
        rt.SetSizeDelta(cardSize);
        const Engine::Vec3 local = rt.localPosition();
        const float phi = rt.localEulerAngles().z;
        int slot = i, count = n;
        if (dragged) {
            count = n - 1;
            // Closes the gap: with card 6 of 8 dragged, card 7 takes slot 6 of 7.
            if (i > *dragged) slot = i - 1;
        }
        Engine::Vec2 target;
        float targetAngle;
        FanSlot(slot, count, target, targetAngle);
        if (dragged && i == *dragged && playingEnabled) {
            // Follows the pointer in world space, turned toward the hand's pivot.
            Engine::Camera& camera = world().mainCamera();
            const Engine::Vec3 p = camera.ScreenToWorldPoint({world().input().pointerPosition(), 1.5f * camera.fieldOfView});
            const Engine::Vec3 pos = rt.position();
            const Engine::Vec3 hand = rectTransform().position();
            // A pointer straight above the hand gives -90 + 90 = 0, an upright card; moving it
            // right tilts the card clockwise.
            const float ta = std::atan2(hand.y - p.y, hand.x - p.x) * Engine::kRadToDeg + 90;
            const float x = pos.x + r * (p.x - pos.x);
            const float y = pos.y + (pos.y < p.y ? up : down) * (p.y - pos.y);
            // Takes the shorter way round: from 350 to -6 degrees the remainder is -356, which
            // becomes a turn of 4.
            float delta = std::fmod(ta - phi, 360.0f);
            if (delta < 0) delta += 360;
            if (delta > 180) delta -= 360;
            rt.SetPosition({x, y, pos.z});
            rt.SetLocalEulerAngles({0, 0, phi + r * delta});
            continue;
        }
        if (selected && i == *selected) {
            // Lifts along the card's own up direction at its current angle, so a tilted card
            // slides out of the fan rather than straight up.
            target.x += -std::sin(phi * Engine::kDegToRad) * lift;
            target.y += std::cos(phi * Engine::kDegToRad) * lift;
        } else if (dragged && selected) {
            const int d = *selected - i;
            // Spreads the neighbours away from the dragged card's place: 50 units at distance 1,
            // 60 at 2 and 30 at 3, to the left for lower indices and to the right for higher ones.
            if (std::abs(d) <= 3) target.x -= (3.0f - static_cast<float>(std::abs(d)) + 0.5f) * 20.0f * static_cast<float>(d);
        }
        const float x = local.x + r * (target.x - local.x);
        const float y = local.y + (local.y < target.y ? up : down) * (target.y - local.y);
        float delta = std::fmod(targetAngle - phi, 360.0f);
        if (delta < 0) delta += 360;
        if (delta > 180) delta -= 360;
        rt.SetLocalPosition({x, y, 0});
        rt.SetLocalEulerAngles({0, 0, phi + r * delta});
    }
}

inline void Hand::OnUpdate() {
    // Runs first so that a drag started or ended in this frame already shapes the easing.
    DragCheck();
    Ease(static_cast<float>(world().clock().DeltaTime()));
}

inline Table Build(Engine::World& world, Engine::Node& canvas, const std::function<std::shared_ptr<Engine::Sprite>(int)>& face) {
    Kit::B pile = Kit::At(world, "Pile", &canvas).Pos({0, 120}).Size({520, 360});
    Kit::Image(pile, {.color = {0.05f, 0.3f, 0.15f, 1}});
    Kit::B root = Kit::At(world, "Hand", &canvas).Anchor({0.5f, 0}).Pos({0, 260}).Size({10, 10});
    Hand& hand = root.Add<Hand>();
    hand.pileArea = pile.node().Handle();
    for (int i = 0; i < 8; ++i) {
        Kit::B card = root.Child("Card" + std::to_string(i)).Size(hand.cardSize);
        Kit::Image(card, {.sprite = face ? face(i) : nullptr, .preserveAspect = false});
        Card& c = card.Add<Card>();
        c.index = i;
        c.listener = hand;
        hand.cards.emplace_back(c);
        Engine::Vec2 pos;
        float angle;
        // Starting in the slot Ease aims for keeps the fan still from the first frame.
        hand.FanSlot(i, 8, pos, angle);
        card.Pos(pos).Euler({0, 0, angle});
    }
    return {hand, pile.node()};
}

}  // namespace HandSample
