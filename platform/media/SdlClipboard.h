#pragma once
// The desktop clipboard through SDL (needs SDL's video, which the window brings up). Put it into
// the world with World::SetClipboard once the window is open.
#include "engine/Clipboard.h"

namespace Media {

class SdlClipboard : public Engine::IClipboard {
public:
    std::string GetText() const override;
    void SetText(const std::string& utf8) override;
};

}  // namespace Media
