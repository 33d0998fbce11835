/*
 * Hand-built SDL events go through Media::TranslateEvent, and keycodes through
 * Media::TranslateKey, to check the engine input that comes out; no window is opened and no event
 * queue is read. The second argument of TranslateEvent is the height used to flip SDL's downward y
 * into the engine's upward y. Its result converts to false when an event has nothing for the
 * engine, so the tests assert it before dereferencing it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "media/DesktopHost.h"

using Engine::InputEvent;
using Engine::Key;

namespace {
// SDL_Event is a union, so the type passed here must be a mouse button one for the button fields
// to be the ones read. Coordinates are SDL's, counted from the top left.
SDL_Event Button(Uint32 type, int x, int y, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    return e;
}
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}
}  // namespace

TEST(DesktopInput, PointerEventsAreFlippedToTheBottomLeftOrigin) {
    // The flip is height minus y: 720 - 20 = 700, while x stays 10.
    auto down = Media::TranslateEvent(Button(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT), 720);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->type, InputEvent::Type::PointerDown);
    EXPECT_FLOAT_EQ(down->position.x, 10);
    EXPECT_FLOAT_EQ(down->position.y, 700);
    auto up = Media::TranslateEvent(Button(SDL_MOUSEBUTTONUP, 0, 720, SDL_BUTTON_RIGHT), 720);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->type, InputEvent::Type::PointerUp);
    EXPECT_EQ(up->button, Engine::PointerButton::Right);
    EXPECT_FLOAT_EQ(up->position.y, 0);
    SDL_Event motion{};
    // Motion events carry their position in their own union member. Height 100 here gives 100 - 5
    // = 95, so the flip must follow the argument.
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 5;
    motion.motion.y = 5;
    auto move = Media::TranslateEvent(motion, 100);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->type, InputEvent::Type::PointerMove);
    EXPECT_FLOAT_EQ(move->position.y, 95);
}

TEST(DesktopInput, KeysMapToEngineKeysAndEscapeIsTheBackKey) {
    struct Case {
        SDL_Keycode sdl;
        Key key;
    };
    // Pairs that share an engine key check many-to-one mappings; A and Z, 0 and 9 check both ends
    // of their ranges.
    const Case cases[] = {{SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape}, {SDLK_RETURN, Key::Enter},
                          {SDLK_KP_ENTER, Key::Enter}, {SDLK_a, Key::A},          {SDLK_z, Key::Z},
                          {SDLK_0, Key::Digit0},      {SDLK_9, Key::Digit9},     {SDLK_F12, Key::F12},
                          {SDLK_BACKSPACE, Key::Backspace}, {SDLK_LEFT, Key::Left}, {SDLK_CAPSLOCK, Key::Unknown}};
    for (const auto& c : cases) EXPECT_EQ(Media::TranslateKey(c.sdl), c.key) << c.sdl;
    EXPECT_EQ(Engine::kBackKey, Key::Escape);
    auto ctrlV = Media::TranslateEvent(KeyEvent(SDL_KEYDOWN, SDLK_v, KMOD_LCTRL), 720);
    ASSERT_TRUE(ctrlV);
    EXPECT_EQ(ctrlV->type, InputEvent::Type::KeyDown);
    EXPECT_TRUE(ctrlV->modifiers.ctrl);
    EXPECT_FALSE(ctrlV->modifiers.shift);
    // A key that maps to Unknown yields no event at all, not a KeyDown with an unknown key.
    EXPECT_FALSE(Media::TranslateEvent(KeyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK), 720));
}

TEST(DesktopInput, TextInputCarriesUtf8AndWindowEventsGiveNothing) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xd8\xb3");  // Arabic seen
    auto e = Media::TranslateEvent(text, 720);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, InputEvent::Type::Text);
    EXPECT_EQ(e->text, "\xd8\xb3");
    // An input method's pending text, with its cursor.
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    std::snprintf(editing.edit.text, sizeof editing.edit.text, "%s", "\xe3\x81\x8b\xe3\x81\xaa");
    // The cursor must come through unchanged as 1, although the text takes six bytes.
    editing.edit.start = 1;
    e = Media::TranslateEvent(editing, 720);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, InputEvent::Type::Composition);
    EXPECT_EQ(e->text, "\xe3\x81\x8b\xe3\x81\xaa");
    EXPECT_EQ(e->compositionCursor, 1);
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(Media::TranslateEvent(window, 720));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(Media::TranslateEvent(quit, 720));
}

// Fingers of a touch screen keep their identity from down to up, so the input can count them.
TEST(DesktopInput, FingersBecomeTouchesThatKeepTheirFinger) {
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 42;
        // SDL gives finger positions as fractions of the window from 0 to 1, so y flips as 1 -
        // 0.75 = 0.25 and the height of 720 must not enter into it.
        e.tfinger.x = 0.25f;
        e.tfinger.y = 0.75f;
        auto touch = Media::TranslateEvent(e, 720);
        ASSERT_TRUE(touch);
        EXPECT_EQ(touch->type, type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown : InputEvent::Type::TouchUp);
        EXPECT_EQ(touch->finger, 42);
        EXPECT_FLOAT_EQ(touch->position.x, 0.25f);
        EXPECT_FLOAT_EQ(touch->position.y, 0.25f);
    }
}
