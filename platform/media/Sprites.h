#pragma once
// Textures and sprites: PNG and JPEG files from the asset folder or a downloaded content folder,
// decoded images, and generated shapes (rounded rectangles, circles, rings, gradients) so that cards,
// backs, badges and icons can be drawn without authored art. Sprites are also kept by name, which
// is how inline <sprite name=…> tags and late-bound sprites find them. Main thread only.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/Graphics.h"
#include "io/ImageDownload.h"

namespace Media {

namespace Shapes {
// Edges are anti-aliased over one pixel. Colours are straight (not premultiplied) RGBA.
std::shared_ptr<Engine::Texture> RoundedRect(int width, int height, float radius, Engine::Color fill,
                                             float borderWidth = 0, Engine::Color border = Engine::Color::Clear());
std::shared_ptr<Engine::Texture> Circle(int diameter, Engine::Color fill);
std::shared_ptr<Engine::Texture> Ring(int diameter, float thickness, Engine::Color color);
// Top colour to bottom colour (vertical) or left to right (horizontal).
std::shared_ptr<Engine::Texture> Gradient(int width, int height, Engine::Color from, Engine::Color to, bool vertical = true);
}  // namespace Shapes

// A sprite over the whole texture; `border` pixels on every side for nine-slicing.
std::shared_ptr<Engine::Sprite> MakeSprite(std::shared_ptr<Engine::Texture> texture, std::string name = {},
                                           float border = 0);
std::shared_ptr<Engine::Texture> TextureFromImage(Io::DecodedImage image, std::string name = {});
// A texture downloaded by address (https, or http to loopback) and decoded within the limits; null
// on any failure (the reason is logged).
Core::Task<std::shared_ptr<Engine::Texture>> DownloadTextureAsync(Io::HttpService& http, std::string url,
                                                                  Io::ImageLimits limits = {},
                                                                  Core::CancellationToken token = {});

class SpriteLibrary {
public:
    // Loads a PNG or JPEG; nullptr (and a log line) when it cannot be read or decoded.
    static std::shared_ptr<Engine::Texture> LoadTexture(const std::filesystem::path& file,
                                                        const Io::ImageLimits& limits = {.maxBytes = 64 << 20,
                                                                                          .maxWidth = 8192,
                                                                                          .maxHeight = 8192});

    void Register(const std::string& name, std::shared_ptr<Engine::Sprite> sprite);
    // Case-insensitive, as sprite tags are.
    std::shared_ptr<Engine::Sprite> Find(const std::string& name) const;
    // Loads "<name>.png" (or .jpg) from `folder`, registers and returns it; cached after the first load.
    std::shared_ptr<Engine::Sprite> Load(const std::filesystem::path& folder, const std::string& name);
    std::size_t Count() const { return sprites_.size(); }

private:
    std::map<std::string, std::shared_ptr<Engine::Sprite>> sprites_;
};

}  // namespace Media
