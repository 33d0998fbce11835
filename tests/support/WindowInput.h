#pragma once
// A test's game window and the hand that presses in it: the client's window options (settings in
// memory, no sound) and left-button presses pushed through SDL as a mouse brings them.
#include <SDL.h>

#include <memory>
#include <string>

#include "io/Settings.h"
#include "kit/ClientRoot.h"
#include "media/Audio.h"

namespace TestSupport {

inline Kit::ClientOptions WindowClientOptions(std::string title, int width, int height) {
    Kit::ClientOptions options;
    options.display = Kit::Display::Window;
    options.title = std::move(title);
    options.width = width;
    options.height = height;
    options.settings = std::make_shared<Io::MemorySettingsStore>();
    options.audio = std::make_shared<Media::SilentAudioOutput>();
    return options;
}

// Pushes a left-button press or release at a window pixel (origin top-left); the press moves the
// pointer there first. False when SDL refuses the event.
inline bool PushLeftButton(Uint32 window, int x, int y, bool down) {
    if (down) {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.windowID = window;
        move.motion.x = x;
        move.motion.y = y;
        if (SDL_PushEvent(&move) != 1) return false;
    }
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return SDL_PushEvent(&e) == 1;
}

}  // namespace TestSupport
