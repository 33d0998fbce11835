#pragma once
// The parts the social screens' templates share: a player block (avatar with its level disc, name,
// rank badge), the presence chip, the turning wait mark and the badge setter that hides an image
// when there is no badge to show.
#include <memory>

#include "engine/Graphics.h"
#include "engine/Node.h"
#include "menu/friends/FriendsUtilities.h"
#include "menu/profile/PlayerPanel.h"

namespace Velmo::Frontend::SocialParts {

struct PlayerPanelSpec {
    float avatarSize = 96;
    float nameSize = 34;
    float nameWidth = 420;
    bool rankBadge = true;
    bool button = true;
};

struct AvatarParts {
    StaticAvatar& avatar;
    Engine::TextLabel& level;
};
// An avatar of `size` at the start side of `parent` with its level on a gold disc at its corner.
AvatarParts AvatarWithLevel(Engine::Node& parent, float size);
// Gives `panel` its parts in `node`: the avatar at the start side, the name beside it.
void FillPlayerPanel(PlayerPanel& panel, Engine::Node& node, const PlayerPanelSpec& spec = {});
// A player panel filling `node`.
PlayerPanel& BuildPlayerPanel(Engine::Node& node, const PlayerPanelSpec& spec = {});
// A presence chip (disc and text) filling `node`.
PlayerStatusIndicator& BuildStatusChip(Engine::Node& node, float textSize = 26);
// A gold ring that can turn, filling `node`.
Engine::Image& WaitRing(Engine::Node& node);
// A green disc with a tick, filling `node`.
Engine::Image& TickDisc(Engine::Node& node);
// Shows the sprite, or hides the image when there is none (no white square).
void SetSpriteOrHide(Engine::Image& image, std::shared_ptr<Engine::Sprite> sprite);

}  // namespace Velmo::Frontend::SocialParts
