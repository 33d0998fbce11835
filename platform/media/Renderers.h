#pragma once
// The two renderers of the engine's draw list: an offscreen one that keeps the frame in memory and
// writes PNG files (pictures checked without a display), and an SDL2 window (1280 × 720 at start,
// resizable; hardware renderer with a software fallback) that presents the same frame.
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
struct SDL_Renderer;
struct SDL_Texture;

namespace Media {

// PNG bytes of an RGBA frame (row 0 at the top). Throws std::runtime_error when encoding fails.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

class OffscreenRenderer : public Engine::IRenderer {
public:
    explicit OffscreenRenderer(LabelRenderer& labels) : rasterizer_(labels) {}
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
    bool IsHardwareAccelerated() const { return accelerated_; }
    const Frame& frame() const { return frame_; }
    SDL_Window* window() const { return window_; }

private:
    SoftwareRasterizer rasterizer_;
    Frame frame_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool accelerated_ = false;
};

// Encodes a copy of a frame to PNG on a background worker and writes it atomically; the task
// resumes on the calling loop.
Core::Task<void> CaptureFrameToPngAsync(const Frame& frame, std::filesystem::path file,
                                        Io::BackgroundWorker& worker = Io::BackgroundWorker::Shared());

}  // namespace Media
