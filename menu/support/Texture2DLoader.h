#pragma once
// The image cache of a support page: textures by key (a file path or a download address). The
// loader owns every texture it remembers; the chat pages a list page opens borrow its loader, so
// the images go when the list page goes.
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Graphics.h"

namespace Velmo::Frontend {

class Texture2DLoader : public Engine::Component {
public:
    // The texture remembered under the path, or the file decoded once and remembered. None (logged)
    // when the file cannot be read or decoded, so one bad file never stops a page.
    std::shared_ptr<Engine::Texture> LoadImageAsTexture(const std::string& filePath);
    // Remembers a texture under `key`, replacing what was there.
    void TrackLoadedTexture(const std::string& key, std::shared_ptr<Engine::Texture> texture);
    std::size_t Count() const { return _loadedTextures.size(); }

protected:
    void OnTeardown() override { _loadedTextures.clear(); }

private:
    std::map<std::string, std::shared_ptr<Engine::Texture>> _loadedTextures;
};

}  // namespace Velmo::Frontend
