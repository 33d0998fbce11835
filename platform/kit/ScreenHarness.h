#pragma once
// A headless screen for tests of any unit: a client root without a window (manual clock, the real
// font measurer so text lays out as in the window, offscreen pictures on demand, the engine's
// random source pinned), a root canvas on the 1920 × 1080 reference, the log captured, and the
// input helpers that span frames. Screens under test are built under `canvas`.
#include <filesystem>
#include <optional>

#include "core/Log.h"
#include "engine/TestInput.h"
#include "kit/Builder.h"
#include "kit/ClientRoot.h"

namespace Kit {

struct ScreenOptions {
    int width = 1920, height = 1080;
    bool letterbox = false;
    bool realFonts = true;
    std::uint32_t seed = 1;
    std::shared_ptr<Engine::IImagePicker> imagePicker{};
};

class ScreenHarness {
public:
    explicit ScreenHarness(ScreenOptions options = {});

    Core::LogCapture log;  // first: it outlives everything that may log
    ClientRoot root;
    Engine::World& world;
    Engine::Node& canvas;
    static constexpr double kFrame = Engine::Testing::kFrame;

    void Frames(int n) { world.AdvanceFrames(n, kFrame); }
    void Seconds(double s) { world.AdvanceTime(s, kFrame); }

    // A visible point of the node (none when something covers all of it).
    std::optional<Engine::Vec2> VisiblePoint(const Engine::Node& node) const;
    // Taps (press in one frame, release in the next) at a visible point of the node; false, doing
    // nothing, when the node is covered everywhere or catches no rays.
    bool Tap(const Engine::Node& node);
    void TapAt(Engine::Vec2 screen) { Engine::Testing::Tap(world, screen); }

    // Draws one frame offscreen and writes it as a PNG (folders made as needed); returns the file.
    std::filesystem::path SavePicture(const std::filesystem::path& file);
};

}  // namespace Kit
