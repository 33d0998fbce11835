#pragma once
// Platform input as the frame sees it. The platform (or a test) pushes events; at the start of a
// frame they become this frame's events, the per-frame queries are computed from them, and the
// event system dispatches them before any update runs. The pointer is a touch: only the primary
// (left) button presses, drags and clicks; the other buttons are seen by AnyPointer* alone.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace Engine {

enum class Key : std::uint16_t {
    Unknown = 0,
    Escape, Enter, Backspace, Delete, Tab, Space,
    Left, Right, Up, Down, Home, End, PageUp, PageDown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// Escape doubles as the platform's back key.
constexpr Key kBackKey = Key::Escape;

struct Modifiers {
    bool shift = false, ctrl = false, alt = false;
};

enum class PointerButton { Left, Right, Middle };

struct InputEvent {
    // Composition: an input method's pending text (replaces the previous one; empty ends it).
    // TouchDown/TouchUp: a finger of a touch screen, told apart by `finger` (the pointer events
    // carry what the platform makes of the first finger).
    enum class Type { PointerDown, PointerUp, PointerMove, Wheel, KeyDown, KeyUp, Text, Composition, TouchDown, TouchUp };
    Type type = Type::PointerMove;
    Vec2 position;  // screen pixels, origin bottom-left
    Vec2 wheel;
    PointerButton button = PointerButton::Left;
    Key key = Key::Unknown;
    Modifiers modifiers;
    std::string text;  // UTF-8, for Text and Composition
    int compositionCursor = 0;  // code points into the composition
    std::int64_t finger = 0;    // for touches
};

class Input {
public:
    void Push(InputEvent e) { pending_.push_back(std::move(e)); }
    // Convenience injectors (platform and tests).
    void PointerDown(Vec2 p, PointerButton b = PointerButton::Left);
    void PointerUp(Vec2 p, PointerButton b = PointerButton::Left);
    void PointerMove(Vec2 p);
    void Wheel(Vec2 p, Vec2 delta);
    void KeyDown(Key k, Modifiers m = {});
    void KeyUp(Key k, Modifiers m = {});
    void KeyPress(Key k, Modifiers m = {}) { KeyDown(k, m); KeyUp(k, m); }
    void Text(std::string utf8);
    void Composition(std::string utf8, int cursor = -1);  // cursor -1: at its end
    void TouchDown(std::int64_t finger, Vec2 p);
    void TouchUp(std::int64_t finger, Vec2 p);

    // Per-frame queries.
    bool KeyPressedThisFrame(Key k) const { return Index(k) < pressed_.size() && pressed_[Index(k)]; }
    bool KeyReleasedThisFrame(Key k) const { return Index(k) < released_.size() && released_[Index(k)]; }
    bool KeyHeld(Key k) const { return Index(k) < held_.size() && held_[Index(k)]; }
    bool BackKeyPressedThisFrame() const { return KeyPressedThisFrame(kBackKey); }
    // Any button went down (up) this frame.
    bool AnyPointerPressedThisFrame() const { return pointerPressed_; }
    bool AnyPointerReleasedThisFrame() const { return pointerReleased_; }
    // The primary button (the touch) went down (up) this frame, and whether it is held.
    bool PrimaryPointerPressedThisFrame() const { return primaryPressed_; }
    bool PrimaryPointerReleasedThisFrame() const { return primaryReleased_; }
    bool PointerHeld() const { return pointerHeld_; }
    Vec2 pointerPosition() const { return pointerPosition_; }
    Vec2 wheelThisFrame() const { return wheel_; }
    const std::string& textThisFrame() const { return text_; }
    Modifiers modifiers() const { return modifiers_; }
    // The fingers on the screen this frame: those held since earlier frames and those that touched
    // down this frame, whether or not they lifted again in it.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // How many of them lifted this frame.
    int touchesEndedThisFrame() const;

    // Called by the frame loop: takes the pending events as this frame's.
    void BeginFrame();
    const std::vector<InputEvent>& frameEvents() const { return frame_; }

private:
    static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
    std::vector<InputEvent> pending_, frame_;
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::array<bool, kKeys> pressed_{}, released_{}, held_{};
    bool pointerPressed_ = false, pointerReleased_ = false, pointerHeld_ = false;
    bool primaryPressed_ = false, primaryReleased_ = false;
    Vec2 pointerPosition_, wheel_;
    std::string text_;
    Modifiers modifiers_;
    struct Touch {
        std::int64_t finger;
        bool ended;
    };
    std::vector<Touch> touches_;
};

}  // namespace Engine
