/*
 * Turns pushed events into one frame's snapshot. The injectors only append to the pending list;
 * the queries change when BeginFrame takes that list and replays it in order. Pressed and released
 * flags, wheel and text last one frame, while held state, pointer position, modifiers and touches
 * carry over.
 */
#include "engine/Input.h"

namespace Engine {

void Input::PointerDown(Vec2 p, PointerButton b) {
    InputEvent e;
    e.type = InputEvent::Type::PointerDown;
    e.position = p;
    e.button = b;
    Push(std::move(e));
}
void Input::PointerUp(Vec2 p, PointerButton b) {
    InputEvent e;
    e.type = InputEvent::Type::PointerUp;
    e.position = p;
    e.button = b;
    Push(std::move(e));
}
void Input::PointerMove(Vec2 p) {
    InputEvent e;
    e.type = InputEvent::Type::PointerMove;
    e.position = p;
    Push(std::move(e));
}
void Input::Wheel(Vec2 p, Vec2 delta) {
    InputEvent e;
    e.type = InputEvent::Type::Wheel;
    e.position = p;
    e.wheel = delta;
    Push(std::move(e));
}
void Input::KeyDown(Key k, Modifiers m) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = k;
    e.modifiers = m;
    Push(std::move(e));
}
void Input::KeyUp(Key k, Modifiers m) {
    InputEvent e;
    e.type = InputEvent::Type::KeyUp;
    e.key = k;
    e.modifiers = m;
    Push(std::move(e));
}
void Input::Text(std::string utf8) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = std::move(utf8);
    Push(std::move(e));
}

void Input::Composition(std::string utf8, int cursor) {
    InputEvent e;
    e.type = InputEvent::Type::Composition;
    e.text = std::move(utf8);
    e.compositionCursor = cursor;
    Push(std::move(e));
}

void Input::TouchDown(std::int64_t finger, Vec2 p) {
    InputEvent e;
    e.type = InputEvent::Type::TouchDown;
    e.finger = finger;
    e.position = p;
    Push(std::move(e));
}
void Input::TouchUp(std::int64_t finger, Vec2 p) {
    InputEvent e;
    e.type = InputEvent::Type::TouchUp;
    e.finger = finger;
    e.position = p;
    Push(std::move(e));
}

int Input::touchesEndedThisFrame() const {
    int n = 0;
    for (const Touch& t : touches_) n += t.ended;
    return n;
}

void Input::BeginFrame() {
    // Fingers that lifted last frame are gone now.
    std::erase_if(touches_, [](const Touch& t) { return t.ended; });
    frame_.clear();
    // Swapping with the emptied list leaves pending_ empty, so an event pushed from here on waits
    // for the next BeginFrame.
    frame_.swap(pending_);
    // held_ is left alone, as only key events change it: a key down in frame 1 and up in frame 4
    // is pressed in 1, held in 1 to 3 and released in 4.
    pressed_.fill(false);
    released_.fill(false);
    pointerPressed_ = pointerReleased_ = primaryPressed_ = primaryReleased_ = false;
    wheel_ = {};
    text_.clear();
    for (const InputEvent& e : frame_) {
        const std::size_t k = Index(e.key);
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                pointerPressed_ = true;
                pointerPosition_ = e.position;
                if (e.button == PointerButton::Left) primaryPressed_ = pointerHeld_ = true;
                break;
            case InputEvent::Type::PointerUp:
                pointerReleased_ = true;
                pointerPosition_ = e.position;
                if (e.button == PointerButton::Left) {
                    primaryReleased_ = true;
                    pointerHeld_ = false;
                }
                break;
            case InputEvent::Type::PointerMove: pointerPosition_ = e.position; break;
            case InputEvent::Type::Wheel: wheel_ += e.wheel; break;
            case InputEvent::Type::KeyDown:
                modifiers_ = e.modifiers;
                // A KeyPress puts down and up in the same batch, so that key ends the replay both
                // pressed and released, but not held.
                if (k < kKeys) pressed_[k] = held_[k] = true;
                break;
            case InputEvent::Type::KeyUp:
                modifiers_ = e.modifiers;
                if (k < kKeys) {
                    released_[k] = true;
                    held_[k] = false;
                }
                break;
            case InputEvent::Type::Text: text_ += e.text; break;
            // Pending text is not typed text, so it stays out of text_ and is reached through
            // frameEvents().
            case InputEvent::Type::Composition: break;
            case InputEvent::Type::TouchDown: {
                // A finger has at most one entry. If it lifts and lands again within a batch, its
                // entry is revived and the earlier lift is no longer counted.
                bool known = false;
                for (Touch& t : touches_)
                    if (t.finger == e.finger) known = true, t.ended = false;
                if (!known) touches_.push_back({e.finger, false});
                break;
            }
            case InputEvent::Type::TouchUp:
                // The entry is only marked, so a tap that starts and ends in one batch still
                // counts as one touch; the next BeginFrame drops it.
                for (Touch& t : touches_)
                    if (t.finger == e.finger) t.ended = true;
                break;
        }
    }
}

}  // namespace Engine
