#pragma once
// The one display every window test of this program shares: the environment's own, or a virtual
// one started for the run. The leak checker ignores what the system's display libraries keep.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/ClientRoot.h"
#include "media/Audio.h"
#include "io/Settings.h"
#include "support/VirtualDisplay.h"

namespace MenuWindow {

constexpr int kWidth = 1280, kHeight = 720;

// A window of the client, with settings in memory and no sound.
inline Kit::ClientOptions WindowOptions(std::string title) {
    Kit::ClientOptions options;
    options.display = Kit::Display::Window;
    options.title = std::move(title);
    options.width = kWidth;
    options.height = kHeight;
    options.settings = std::make_shared<Io::MemorySettingsStore>();
    options.audio = std::make_shared<Media::SilentAudioOutput>();
    return options;
}

struct DisplayEnvironment : ::testing::Environment {
    static inline std::unique_ptr<TestSupport::WindowTestDisplay> display;
    void SetUp() override { display = std::make_unique<TestSupport::WindowTestDisplay>(); }
    void TearDown() override { display.reset(); }
};
inline ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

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

}  // namespace MenuWindow
