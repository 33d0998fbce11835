#pragma once
// Runs the engine's frame loop in a desktop window: SDL events become engine input (pointer, wheel,
// keys, text), window size and focus changes reach the screen and the world, and closing the
// window ends the loop after the quit notification.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/Input.h"
#include "engine/World.h"
#include "media/Renderers.h"

union SDL_Event;

namespace Media {

// The engine key of an SDL key code, or Unknown.
Engine::Key TranslateKey(std::int32_t sdlKeycode);

// The engine input of one SDL event, for a window whose drawable is `windowHeight` pixels high
// (engine screen positions are drawable pixels from the bottom left). SDL reports the mouse in
// window points; `pixelScale` is drawable pixels per point (above 1 on a high-density display).
// Window, quit and unknown events give nothing.
std::optional<Engine::InputEvent> TranslateEvent(const SDL_Event& event, int windowHeight,
                                                 Engine::Vec2 pixelScale = {1, 1});

class DesktopHost {
public:
    DesktopHost(Engine::World& world, WindowRenderer& window);

    // Handles the pending SDL events; false once the window was asked to close.
    bool PumpEvents();
    // One frame of `unscaledDelta` seconds: events, then the world's frame.
    bool Step(double unscaledDelta);
    // Runs frames at the target rate until the window closes or `keepRunning` answers false; raises
    // the quit notification at the end.
    void Run(double framesPerSecond = 60.0, const std::function<bool()>& keepRunning = {});

private:
    void SyncScreenSize();
    Engine::Vec2 PixelScale() const;

    Engine::World& world_;
    WindowRenderer& window_;
    bool quit_ = false;
};

}  // namespace Media
