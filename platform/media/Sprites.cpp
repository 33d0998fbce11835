/*
 * Draws simple shapes into RGBA textures, turns decoded or downloaded images into textures, and
 * keeps sprites by lower-cased name. The shape functions take a cleared buffer from NewTexture and
 * write pixels into it through Rgba. Image files go from bytes through the decoder to
 * TextureFromImage, and a failure ends as a log line and a null pointer. SpriteLibrary::Load ties
 * the parts together: it asks the map first, then tries files, wraps the texture with MakeSprite
 * and registers the result so that the next Find hits.
 */
#include "media/Sprites.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "io/Files.h"

namespace Media {

namespace {

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which bytes above 127 can be where char is signed.
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Sizes below 1 are raised to 1, so callers must loop over the texture's own width and height, not
// over their arguments. The buffer starts as transparent black, which lets them skip pixels
// without coverage.
std::shared_ptr<Engine::Texture> NewTexture(int w, int h, const char* name) {
    auto t = std::make_shared<Engine::Texture>();
    t->name = name;
    t->width = std::max(1, w);
    t->height = std::max(1, h);
    t->pixels.assign(static_cast<std::size_t>(t->width) * t->height * 4, 0);
    return t;
}

// The RGBA bytes of a colour at a coverage.
std::array<std::uint8_t, 4> Rgba(Engine::Color c, float coverage) {
    // Clamping first keeps the rounded value within 0 to 255, so the narrowing can't wrap: 0.5
    // gives 127.5 and is stored as 128, and 1.7 is stored as 255.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Engine::Clamp01(v) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * coverage)};
}

// Overwrites the pixel instead of blending, and checks no bounds: x and y must lie inside the
// texture.
void Put(Engine::Texture& t, int x, int y, Engine::Color c, float coverage) {
    const auto rgba = Rgba(c, coverage);
    std::memcpy(&t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4], rgba.data(), 4);
}

// Signed distance from a pixel centre to a rounded rectangle's edge (negative inside).
float RoundedRectDistance(float px, float py, float w, float h, float r) {
    // Folds the point into one quadrant, relative to the centre of the corner circle. For a 10 by
    // 10 box with radius 2, the pixel centre (0.5, 0.5) gives qx = qy = 1.5, a distance of 2.12 -
    // 2 = 0.12 and so a coverage of 0.38.
    const float qx = std::fabs(px - w / 2) - (w / 2 - r);
    const float qy = std::fabs(py - h / 2) - (h / 2 - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

namespace Shapes {

std::shared_ptr<Engine::Texture> RoundedRect(int width, int height, float radius, Engine::Color fill, float borderWidth,
                                             Engine::Color border) {
    auto t = NewTexture(width, height, "rounded-rect");
    const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
    // A radius over half the shorter side would make the corner circles overlap; at the limit the
    // ends become half circles.
    radius = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    // A pixel is inside when its coverage and its fill share are whole: it then takes one value,
    // worked out once the way every pixel's is. The distance only grows with a pixel's distance
    // from the middle of its row, so a row's inside pixels are one run, found from both ends; the
    // pixels outside it are worked out one by one.
    auto inside = [&](float d) {
        // With a border of 2, the fill is whole from a distance of -2.5 inwards; at -2 the pixel
        // is still half border.
        return Engine::Clamp01(0.5f - d) >= 1 && (borderWidth <= 0 || Engine::Clamp01(-d - borderWidth + 0.5f) >= 1);
    };
    auto put = [&](int x, int y, float d) {
        const float outside = Engine::Clamp01(0.5f - d);
        if (outside <= 0) return;
        Engine::Color c = fill;
        if (borderWidth > 0) c = Engine::Lerp(border, fill, Engine::Clamp01(-d - borderWidth + 0.5f));
        Put(*t, x, y, c, outside);
    };
    // Goes through the same Lerp and Rgba as put, so the run and the pixels worked out singly
    // can't differ by a rounding step.
    const auto insideValue = Rgba(borderWidth > 0 ? Engine::Lerp(border, fill, 1.0f) : fill, 1.0f);
    for (int y = 0; y < t->height; ++y) {
        auto distance = [&](int x) { return RoundedRectDistance(x + 0.5f, y + 0.5f, w, h, radius); };
        int first = 0;
        // The condition stores the distance that the step then draws with, so the loop draws the
        // pixels it rejects and stops on the first inside one.
        for (float d; first < t->width && !inside(d = distance(first)); ++first) put(first, y, d);
        // The row has no inside pixel and the loop above has already drawn it all.
        if (first == t->width) continue;
        int last = t->width - 1;
        // Stops at first, which is known to be inside, so no pixel is drawn from both ends.
        for (float d; last > first && !inside(d = distance(last)); --last) put(last, y, d);
        std::uint8_t* row = &t->pixels[(static_cast<std::size_t>(y) * t->width + first) * 4];
        for (int x = first; x <= last; ++x, row += 4) std::memcpy(row, insideValue.data(), 4);
    }
    return t;
}

std::shared_ptr<Engine::Texture> Circle(int diameter, Engine::Color fill) {
    return RoundedRect(diameter, diameter, diameter / 2.0f, fill);
}

std::shared_ptr<Engine::Texture> Ring(int diameter, float thickness, Engine::Color color) {
    auto t = NewTexture(diameter, diameter, "ring");
    const float r = t->width / 2.0f;
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Outer edge times inner edge. With diameter 20 and thickness 3, a distance of 8.5
            // from the centre is fully covered, while 10 and 7 lie on the edges and get half.
            const float cover = Engine::Clamp01(r - d + 0.5f) * Engine::Clamp01(d - (r - thickness) + 0.5f);
            if (cover > 0) Put(*t, x, y, color, cover);
        }
    return t;
}

std::shared_ptr<Engine::Texture> Gradient(int width, int height, Engine::Color from, Engine::Color to, bool vertical) {
    auto t = NewTexture(width, height, "gradient");
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            // Dividing by the size less one makes the last row or column exactly the end colour:
            // of 5 rows, row 2 gets 0.5 and row 4 gets 1. A single row or column takes the start
            // colour.
            const float f = vertical ? (t->height > 1 ? float(y) / float(t->height - 1) : 0)
                                     : (t->width > 1 ? float(x) / float(t->width - 1) : 0);
            Put(*t, x, y, Engine::Lerp(from, to, f), 1);
        }
    return t;
}

}  // namespace Shapes

std::shared_ptr<Engine::Sprite> MakeSprite(std::shared_ptr<Engine::Texture> texture, std::string name, float border) {
    auto s = std::make_shared<Engine::Sprite>();
    // Must run before the texture is moved from below. A null texture is accepted and leaves
    // textureRect at its default.
    s->name = name.empty() && texture ? texture->name : std::move(name);
    if (texture) s->textureRect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = border;
    s->texture = std::move(texture);
    return s;
}

std::shared_ptr<Engine::Texture> TextureFromImage(Io::DecodedImage image, std::string name) {
    auto t = std::make_shared<Engine::Texture>();
    t->name = std::move(name);
    t->width = image.width;
    t->height = image.height;
    t->pixels = std::move(image.rgba);
    return t;
}

// The coroutine keeps its own url, limits and token, but http is a reference and must outlive the
// task.
Core::Task<std::shared_ptr<Engine::Texture>> DownloadTextureAsync(Io::HttpService& http, std::string url,
                                                                  Io::ImageLimits limits, Core::CancellationToken token) {
    auto result = co_await Io::DownloadImageAsync(http, url, limits, token);
    if (!result.image) {
        Core::Log::Warning("Image download failed (" + result.error + ")");
        co_return nullptr;
    }
    co_return TextureFromImage(std::move(*result.image), url);
}

std::shared_ptr<Engine::Texture> SpriteLibrary::LoadTexture(const std::filesystem::path& file, const Io::ImageLimits& limits) {
    try {
        const auto bytes = Io::Files::ReadAllBytes(file);
        std::string error;
        auto image = Io::DecodeImage(bytes, limits, &error);
        if (!image) {
            Core::Log::Error("Image '" + file.string() + "' could not be loaded: " + error);
            return nullptr;
        }
        return TextureFromImage(std::move(*image), file.stem().string());
    } catch (const std::exception& e) {
        // Reading reports failure by throwing and decoding by an empty result; both reach the
        // caller as null.
        Core::Log::Error("Image '" + file.string() + "' could not be read: " + e.what());
        return nullptr;
    }
}

void SpriteLibrary::Register(const std::string& name, std::shared_ptr<Engine::Sprite> sprite) {
    // Replaces an earlier sprite whose name differs only in case.
    sprites_[Lower(name)] = std::move(sprite);
}

std::shared_ptr<Engine::Sprite> SpriteLibrary::Find(const std::string& name) const {
    auto it = sprites_.find(Lower(name));
    return it == sprites_.end() ? nullptr : it->second;
}

std::shared_ptr<Engine::Sprite> SpriteLibrary::Load(const std::filesystem::path& folder, const std::string& name) {
    // The name alone is the key: once it is registered, a call with another folder returns the
    // same sprite.
    if (auto s = Find(name)) return s;
    // The name comes from data: it may not reach outside the folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "..") return nullptr;
    for (const char* ext : {".png", ".jpg", ".jpeg"}) {
        const auto file = folder / (name + ext);
        std::error_code ec;
        // The error_code overload doesn't throw, so a path that can't be examined counts as absent
        // and the next extension is tried.
        if (!std::filesystem::exists(file, ec)) continue;
        auto tex = LoadTexture(file);
        // A file that exists but can't be loaded ends the search. Nothing is registered, so the
        // next call tries again.
        if (!tex) return nullptr;
        auto sprite = MakeSprite(std::move(tex), name);
        Register(name, sprite);
        return sprite;
    }
    return nullptr;
}

}  // namespace Media
