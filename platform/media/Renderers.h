#pragma once
// The two renderers of the engine's draw list: an offscreen one that keeps the frame in memory and
// writes PNG files (pictures checked without a display), and an SDL2 window (1280 × 720 at start,
// resizable) that presents the same frame. The window copies only the redrawn tiles into its
// surface (shared memory with the X server) and presents only those; an unchanged frame is not
// presented at all.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Task.h"
#include "engine/Renderer.h"
#include "io/BackgroundWorker.h"
#include "media/SoftwareRasterizer.h"
#include "media/Sprites.h"

struct SDL_Window;
struct SDL_Surface;

namespace Media {

// PNG bytes of an RGBA frame (row 0 at the top). Throws std::runtime_error when encoding fails.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

class OffscreenRenderer : public Engine::IRenderer {
public:
    explicit OffscreenRenderer(LabelRenderer& labels, int threads = 0) : rasterizer_(labels, threads) {}
    void Render(const Engine::DrawList& list) override;
    const Frame& frame() const { return frame_; }
    SoftwareRasterizer& rasterizer() { return rasterizer_; }
    // Writes the last frame (atomically). Throws on failure.
    void SavePng(const std::filesystem::path& file) const;
    // The colour of a screen pixel, x from the left and y from the top.
    Engine::Color PixelAt(int x, int y) const;

private:
    SoftwareRasterizer rasterizer_;
    Frame frame_;
};

class WindowRenderer : public Engine::IRenderer {
public:
    // Throws std::runtime_error when no window can be opened (no display).
    WindowRenderer(LabelRenderer& labels, const std::string& title, int width = 1280, int height = 720);
    ~WindowRenderer() override;
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    void Render(const Engine::DrawList& list) override;
    // The window's drawable size in pixels (what the screen should be set to).
    void DrawableSize(int& width, int& height) const;
    const Frame& frame() const { return frame_; }
    SDL_Window* window() const { return window_; }
    SoftwareRasterizer& rasterizer() { return rasterizer_; }
    // Frames handed to the display (an unchanged frame is not).
    std::uint64_t presentCount() const { return presents_; }
    // The next frame is presented whole (the window was uncovered).
    void RequestFullPresent() { fullPresent_ = true; }

private:
    bool AttachSurface();
    void CopyToSurface(const PixelRect& r);

    SoftwareRasterizer rasterizer_;
    Frame frame_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool swizzle_ = false;  // the surface is XRGB (blue first in memory); else SDL converts
    bool tileCopy_ = false;
    bool fullPresent_ = true;
    bool surfaceHoldsFrame_ = false;  // every pixel of the surface is the frame's (no whole copy needed)
    int lastWidth_ = 0, lastHeight_ = 0;
    std::uint64_t presents_ = 0;
};

// Encodes a copy of a frame to PNG on a background worker and writes it atomically; the task
// resumes on the calling loop.
Core::Task<void> CaptureFrameToPngAsync(const Frame& frame, std::filesystem::path file,
                                        Io::BackgroundWorker& worker = Io::BackgroundWorker::Shared());

}  // namespace Media
