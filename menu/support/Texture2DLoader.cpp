/*
 * Keeps decoded images in a map so that a repeated path is answered from memory; a null texture is
 * not stored, so a failed path is tried again on the next call.
 */
#include "menu/support/Texture2DLoader.h"

#include "core/Log.h"
#include "media/Sprites.h"

namespace Velmo::Frontend {

std::shared_ptr<Engine::Texture> Texture2DLoader::LoadImageAsTexture(const std::string& filePath) {
    if (auto it = _loadedTextures.find(filePath); it != _loadedTextures.end()) return it->second;
    std::shared_ptr<Engine::Texture> texture = Media::SpriteLibrary::LoadTexture(filePath);
    if (!texture) {
        Core::Log::Warning("Could not read the image " + filePath);
        return nullptr;
    }
    _loadedTextures[filePath] = texture;
    return texture;
}

void Texture2DLoader::TrackLoadedTexture(const std::string& key, std::shared_ptr<Engine::Texture> texture) {
    // A null texture leaves the existing entry alone.
    if (texture) _loadedTextures[key] = std::move(texture);
}

}  // namespace Velmo::Frontend
