#pragma once
// The avatars: flat front-facing busts on a coloured disc. The face is drawn without a mouth; the
// four mouth pictures (rest, small, medium, large) are transparent overlays of the same size that
// sit exactly on it, so lip sync swaps one layer over an unchanged face.
#include <array>

#include "tools/art/Canvas.h"

namespace Art {

constexpr int AvatarSize = 256;
constexpr int AvatarStyles = 6;

struct AvatarImages {
    Canvas face{AvatarSize, AvatarSize};
    std::array<Canvas, 4> mouths{Canvas(AvatarSize, AvatarSize), Canvas(AvatarSize, AvatarSize),
                                 Canvas(AvatarSize, AvatarSize), Canvas(AvatarSize, AvatarSize)};
};

AvatarImages DrawAvatar(int style);

}  // namespace Art
