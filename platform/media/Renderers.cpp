#include "media/Renderers.h"

#include <SDL.h>
#include <SDL_image.h>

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
Sint64 SinkSeek(SDL_RWops* rw, Sint64, int) { return SinkSize(rw); }
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
int SinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
        throw std::runtime_error("No frame to encode");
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
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("No display: ") + SDL_GetError());
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("Window could not be opened: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    accelerated_ = renderer_ != nullptr;
    if (!renderer_) {
        Core::Log::Warning(std::string("No hardware renderer (") + SDL_GetError() + "); using the software renderer");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        throw std::runtime_error(std::string("No renderer: ") + SDL_GetError());
    }
}

WindowRenderer::~WindowRenderer() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void WindowRenderer::DrawableSize(int& width, int& height) const { SDL_GetRendererOutputSize(renderer_, &width, &height); }

void WindowRenderer::Render(const Engine::DrawList& list) {
    rasterizer_.Render(list, frame_);
    if (frame_.width == 0 || frame_.height == 0) return;
    if (!texture_ || textureWidth_ != frame_.width || textureHeight_ != frame_.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame_.width,
                                     frame_.height);
        textureWidth_ = frame_.width;
        textureHeight_ = frame_.height;
        Io::DeviceInfo::SetScreenResolution(frame_.width, frame_.height);
        if (!texture_) {
            Core::Log::Error(std::string("Frame texture could not be made: ") + SDL_GetError());
            return;
        }
    }
    SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(), frame_.width * 4);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

Core::Task<void> CaptureFrameToPngAsync(const Frame& frame, std::filesystem::path file, Io::BackgroundWorker& worker) {
    auto source = std::make_shared<Core::TaskCompletionSource<void>>();
    auto task = source->TakeTask();
    worker.Enqueue([source, width = frame.width, height = frame.height, pixels = frame.pixels, file = std::move(file)] {
        try {
            const auto png = EncodePng(width, height, pixels);
            Io::Files::WriteAtomic(file, std::span<const std::uint8_t>(png));
            source->TrySetResult();
        } catch (...) {
            source->TrySetException(std::current_exception());
        }
    });
    return task;
}

}  // namespace Media
