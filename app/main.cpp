#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "core/Log.h"
#include "core/Loop.h"
#include "engine/Canvas.h"
#include "engine/World.h"
#include "media/DesktopHost.h"
#include "media/Renderers.h"
#include "media/TextLayout.h"

// The game's entry point: opens the window and runs the frame loop until it is closed. The
// application shell, which shows the first scene in it, is not built yet.
namespace {
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

int main() {
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "zorva: cannot open the game window: no display is available (DISPLAY or WAYLAND_DISPLAY is not set)\n");
        return 1;
    }
    Core::Loop loop;
    Core::LoopScope loopScope(loop);
    Engine::World world(loop);
    Engine::WorldScope worldScope(world);
    Media::LabelRenderer labels;
    std::unique_ptr<Media::WindowRenderer> window;
    try {
        window = std::make_unique<Media::WindowRenderer>(labels, "Zorva");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorva: cannot open the game window (no display available?): %s\n", e.what());
        return 1;
    }
    // Without a display SDL falls back to drivers that show nothing; only an explicit choice counts.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !Set("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "zorva: cannot open the game window: no display is available\n");
        return 1;
    }
    world.SetTextMeasurer(std::make_shared<Media::FontTextMeasurer>());
    Media::DesktopHost host(world, *window);
    Engine::Node& root = world.CreateNode("Canvas");
    root.AddComponent<Engine::Canvas>();
    root.AddComponent<Engine::CanvasScaler>();
    std::puts("Zorva: the window is open; the application shell that shows the first scene is not built yet.");
    host.Run();
    return 0;
}
