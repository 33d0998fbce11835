/*
 * Draws the engine's list through the rasterizer into a frame, then hands that frame to PNG files
 * or to an SDL window. The window renderer keeps its surface in step with the frame, copying tiles
 * as they are finished where it can, and presents the changed rectangles. Its Render must fetch
 * the surface first, because a resize replaces it, and fullPresent_ and surfaceHoldsFrame_ carry
 * from one frame to the next what the surface or the display still lacks. Both PNG paths, direct
 * and on the worker, go through EncodePng.
 */
#include "media/Renderers.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/Log.h"
#include "io/DeviceInfo.h"
#include "io/Files.h"

namespace Media {

namespace {

struct ByteSink {
    std::vector<std::uint8_t>* out;
};

size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* sink = static_cast<ByteSink*>(rw->hidden.unknown.data1);
    const auto* p = static_cast<const std::uint8_t*>(data);
    sink->out->insert(sink->out->end(), p, p + size * count);
    return count;
}
Sint64 SinkSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<ByteSink*>(rw->hidden.unknown.data1)->out->size()); }
// The sink can only append, so its position is its end whatever offset is asked for, and writing
// must run front to back.
Sint64 SinkSeek(SDL_RWops* rw, Sint64, int) { return SinkSize(rw); }
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
int SinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Widening to size_t before multiplying keeps a large frame from overflowing int; 1280 × 720
    // needs 3,686,400 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
        throw std::runtime_error("No frame to encode");
    // The surface borrows the pixels and does not copy them, so rgba must outlive it; freeing the
    // surface leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(std::string("PNG encoding failed: ") + SDL_GetError());
    std::vector<std::uint8_t> out;
    ByteSink sink{&out};
    SDL_RWops* rw = SDL_AllocRW();
    rw->size = SinkSize;
    rw->seek = SinkSeek;
    rw->read = SinkRead;
    rw->write = SinkWrite;
    rw->close = SinkClose;
    rw->hidden.unknown.data1 = &sink;
    // The last argument makes SDL_image close rw, which reaches SinkClose and frees it; nothing
    // here may touch rw afterwards.
    const int rc = IMG_SavePNG_RW(s, rw, 1);
    SDL_FreeSurface(s);
    if (rc != 0 || out.empty()) throw std::runtime_error(std::string("PNG encoding failed: ") + IMG_GetError());
    return out;
}

void OffscreenRenderer::Render(const Engine::DrawList& list) { rasterizer_.Render(list, frame_); }

void OffscreenRenderer::SavePng(const std::filesystem::path& file) const {
    const auto png = EncodePng(frame_.width, frame_.height, frame_.pixels);
    Io::Files::WriteAtomic(file, std::span<const std::uint8_t>(png));
}

Engine::Color OffscreenRenderer::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= frame_.width || y >= frame_.height) return Engine::Color::Clear();
    const std::uint8_t* p = frame_.At(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

WindowRenderer::WindowRenderer(LabelRenderer& labels, const std::string& title, int width, int height)
    : rasterizer_(labels) {
    // Without a GPU, SDL's default window framebuffer goes through an OpenGL texture, and every
    // present then costs a full-window upload (about 25 ms at 2560 × 1440 under Xvfb, even for a
    // few changed pixels); plain shared memory with the X server presents only what changed.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("No display: ") + SDL_GetError());
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("Window could not be opened: ") + SDL_GetError());
    // A video driver without a shared-memory surface (Wayland) still has SDL's texture-backed one.
    if (!AttachSurface()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    if (!surface_ && !AttachSurface()) {
        const std::string error = SDL_GetError();
        // The destructor does not run for a constructor that throws, so the window is destroyed by
        // hand. The error text is copied before that, since a later SDL call could replace it.
        SDL_DestroyWindow(window_);
        throw std::runtime_error("The window has no drawing surface: " + error);
    }
    // Finished tiles are copied into the surface on the thread that drew them.
    rasterizer_.onTileDrawn = [this](const PixelRect& r) {
        if (tileCopy_) CopyToSurface(r);
    };
}

WindowRenderer::~WindowRenderer() {
    // The surface belongs to the window and goes with it.
    if (window_) SDL_DestroyWindow(window_);
}

void WindowRenderer::DrawableSize(int& width, int& height) const { SDL_GetWindowSizeInPixels(window_, &width, &height); }

bool WindowRenderer::AttachSurface() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);  // the same surface until the window is resized
    if (!s) return false;
    if (s != surface_) {
        // A new surface holds none of the frame yet, so the next present must cover it all even if
        // the rasterizer redraws nothing.
        surface_ = s;
        fullPresent_ = true;
        surfaceHoldsFrame_ = false;
        swizzle_ = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
    }
    return true;
}

void WindowRenderer::CopyToSurface(const PixelRect& area) {
    // Frame and surface can differ in size around a resize, so the right and bottom edges stop at
    // the smaller of the two; x0 and y0 must already be zero or more.
    const int x1 = std::min(area.x1, std::min(surface_->w, frame_.width)), y1 = std::min(area.y1, std::min(surface_->h, frame_.height));
    if (area.x0 >= x1 || area.y0 >= y1) return;
    auto* base = static_cast<std::uint8_t*>(surface_->pixels);
    if (!swizzle_) {
        SDL_ConvertPixels(x1 - area.x0, y1 - area.y0, SDL_PIXELFORMAT_RGBA32,
                          &frame_.pixels[(static_cast<std::size_t>(area.y0) * frame_.width + area.x0) * 4], frame_.width * 4,
                          surface_->format->format, base + static_cast<std::size_t>(area.y0) * surface_->pitch + area.x0 * 4,
                          surface_->pitch);
        return;
    }
    for (int y = area.y0; y < y1; ++y) {
        const std::uint8_t* src = &frame_.pixels[(static_cast<std::size_t>(y) * frame_.width + area.x0) * 4];
        std::uint8_t* dst = base + static_cast<std::size_t>(y) * surface_->pitch + static_cast<std::size_t>(area.x0) * 4;
        for (int x = area.x0; x < x1; ++x, src += 4, dst += 4) {
            std::uint32_t p;
            std::memcpy(&p, src, 4);
            // On a little-endian machine the bytes 11 22 33 44 (hex) load as 0x44332211; swapping
            // the first and third gives 0x44112233, stored as 33 22 11 44.
            p = ((p & 0xFFu) << 16) | (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu);  // RGBA to BGRA in memory
            std::memcpy(dst, &p, 4);
        }
    }
}

void WindowRenderer::Render(const Engine::DrawList& list) {
    if (!AttachSurface()) {
        Core::Log::Error(std::string("The window has no drawing surface: ") + SDL_GetError());
        return;
    }
    const bool sizeMatches = surface_->w == list.screenWidth && surface_->h == list.screenHeight;
    // Tiles can go straight to the surface only if positions match one to one, the plain byte swap
    // applies and no lock is needed, as the lock is taken only after rasterizing.
    tileCopy_ = sizeMatches && swizzle_ && !SDL_MUSTLOCK(surface_);
    const bool copiedTiles = tileCopy_;
    const auto& damage = rasterizer_.Render(list, frame_);
    tileCopy_ = false;
    // Tiles drawn this frame are in the surface already; when they were all of them, so is the frame.
    if (copiedTiles && rasterizer_.drewWholeFrame()) surfaceHoldsFrame_ = true;
    if (!sizeMatches) surfaceHoldsFrame_ = false;
    if (frame_.width == 0 || frame_.height == 0) return;
    if (frame_.width != lastWidth_ || frame_.height != lastHeight_) {
        lastWidth_ = frame_.width;
        lastHeight_ = frame_.height;
        Io::DeviceInfo::SetScreenResolution(frame_.width, frame_.height);
    }
    const bool whole = fullPresent_ || !sizeMatches;
    if (damage.empty() && !whole) return;  // nothing changed: nothing to present
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    std::vector<SDL_Rect> rects;
    if (whole) {
        // When the surface already has every pixel, as after RequestFullPresent on an unchanged
        // frame, presenting again needs no copy.
        if (!surfaceHoldsFrame_) CopyToSurface({0, 0, frame_.width, frame_.height});
        surfaceHoldsFrame_ = sizeMatches;
        rects.push_back({0, 0, std::min(surface_->w, frame_.width), std::min(surface_->h, frame_.height)});
    } else {
        for (const auto& r : damage) {
            // Sizes match in this branch, so the condition is true exactly when the tiles were not
            // copied while being drawn.
            if (!swizzle_ || SDL_MUSTLOCK(surface_)) CopyToSurface(r);
            rects.push_back({r.x0, r.y0, r.width(), r.height()});
        }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    fullPresent_ = false;
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0)
        Core::Log::Warning(std::string("Presenting the frame failed: ") + SDL_GetError());
    ++presents_;
}

Core::Task<void> CaptureFrameToPngAsync(const Frame& frame, std::filesystem::path file, Io::BackgroundWorker& worker) {
    auto source = std::make_shared<Core::TaskCompletionSource<void>>();
    auto task = source->TakeTask();
    // The pixels are copied into the job, so the frame can be redrawn while the worker encodes;
    // the shared source lives until the job is done.
    worker.Enqueue([source, width = frame.width, height = frame.height, pixels = frame.pixels, file = std::move(file)] {
        try {
            const auto png = EncodePng(width, height, pixels);
            Io::Files::WriteAtomic(file, std::span<const std::uint8_t>(png));
            source->TrySetResult();
        } catch (...) {
            // The exception does not leave the job; it travels through the task to whoever awaits
            // it.
            source->TrySetException(std::current_exception());
        }
    });
    return task;
}

}  // namespace Media
