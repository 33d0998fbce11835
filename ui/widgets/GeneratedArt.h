#pragma once
// The art and sounds these widgets ship with, drawn and synthesised at start-up instead of authored
// as files: the turn ring's three colours, the rich-text sprites ("Coin", "Gem", "Item-<kind>"),
// simple avatar faces with four mouth shapes, and short sound-table clips.
#include <memory>

#include "app/state/GameAssets.h"
#include "media/Sprites.h"
#include "ui/widgets/Avatars.h"

namespace Velmo::Frontend {

struct GeneratedArt {
    struct RingSprites {
        std::shared_ptr<Engine::Sprite> green, yellow, red;
    };
    static RingSprites TimerRings(int diameter = 128);
    // Registers the sprites that price, reward and item texts name.
    static void RegisterRichTextSprites(Media::SpriteLibrary& library, int size = 64);
    // A face of one of a few skin tones and hair colours (by index), with its four mouth shapes.
    // Drawn once per index and size, then shared.
    static AvatarRefPtr Avatar(int index, int size = 128);
    // Every clip of the sound table, synthesised (a few tenths of a second each).
    static GameSFX SoundTable();

private:
    static AvatarRefPtr DrawAvatar(int index, int size);
};

}  // namespace Velmo::Frontend
