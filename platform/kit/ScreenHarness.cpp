/*
 * Builds a windowless client from the test's options, then turns calls on nodes into input and
 * pictures. Construction follows member order: the root first, then the world taken from it, then
 * the canvas built in that world.
 */
#include "kit/ScreenHarness.h"

namespace Kit {

namespace {
ClientOptions RootOptions(const ScreenOptions& o) {
    ClientOptions c;
    c.display = Display::Headless;
    c.width = o.width;
    c.height = o.height;
    c.realFonts = o.realFonts;
    c.randomSeed = o.seed;
    c.imagePicker = o.imagePicker;
    return c;
}
}  // namespace

ScreenHarness::ScreenHarness(ScreenOptions options)
    : root((Core::Log::SetStderrEnabled(false), RootOptions(options))),
      world(root.world()),
      canvas(RootCanvas(world, options.letterbox)) {
    world.RunFrame(kFrame);
}

std::optional<Engine::Vec2> ScreenHarness::VisiblePoint(const Engine::Node& node) const {
    return Engine::Testing::VisiblePoint(world, node);
}

bool ScreenHarness::Tap(const Engine::Node& node) {
    const auto p = VisiblePoint(node);
    if (!p) return false;
    Engine::Testing::Tap(world, *p);
    return true;
}

std::filesystem::path ScreenHarness::SavePicture(const std::filesystem::path& file) {
    // The offscreen renderer is switched on before the frame runs, so that SavePng has this
    // frame's drawing to write.
    Media::OffscreenRenderer& offscreen = root.EnableOffscreen();
    world.RunFrame(kFrame);
    std::filesystem::create_directories(file.parent_path());
    offscreen.SavePng(file);
    return file;
}

}  // namespace Kit
