#pragma once
// The menus' look: the colours of the art direction and the few parts every menu template is made
// of (rounded panels, labels, pill buttons, count badges). Buttons are the shell's own.
#include <string>

#include "engine/Graphics.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "ui/text/Term.h"
#include "ui/views/TextControls.h"
#include "ui/widgets/Avatars.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend::MenuStyle {

inline constexpr Engine::Color kPanel{0x22 / 255.0f, 0x2B / 255.0f, 0x3D / 255.0f, 1};
inline constexpr Engine::Color kCell{0x2B / 255.0f, 0x35 / 255.0f, 0x50 / 255.0f, 1};
inline constexpr Engine::Color kBorder{0x3A / 255.0f, 0x46 / 255.0f, 0x63 / 255.0f, 1};
inline constexpr Engine::Color kText{0xF4 / 255.0f, 0xF1 / 255.0f, 0xEA / 255.0f, 1};
inline constexpr Engine::Color kMuted{0xA9 / 255.0f, 0xB2 / 255.0f, 0xC3 / 255.0f, 1};
inline constexpr Engine::Color kGold{0xE8 / 255.0f, 0xB5 / 255.0f, 0x4A / 255.0f, 1};
inline constexpr Engine::Color kDanger{0xE5 / 255.0f, 0x48 / 255.0f, 0x4D / 255.0f, 1};
inline constexpr Engine::Color kSuccess{0x34 / 255.0f, 0xB5 / 255.0f, 0x7A / 255.0f, 1};

// The root of a screen or popup template: a node filling `parent`.
Engine::Node& FullScreen(Engine::World& world, Engine::Node* parent, const std::string& name);
// A new node under `parent`, anchored at `anchor` (pivot the same), placed and sized.
Engine::Node& Place(Engine::Node& parent, const std::string& name, Engine::Vec2 anchor, Engine::Vec2 pos, Engine::Vec2 size);
// A rounded plate on the node, sized to it.
Engine::Image& Plate(Engine::Node& node, Engine::Color fill, float radius = 24, bool border = true);
// A label filling the node.
Engine::TextLabel& Label(Engine::Node& node, float size, Engine::Color color = kText, bool bold = false,
                        Engine::HorizontalAlignment align = Engine::HorizontalAlignment::Center);
// The same, showing a text key (translated now and on language changes).
Engine::TextLabel& KeyText(Engine::Node& node, const Term& term, float size, Engine::Color color = kText, bool bold = false,
                           Engine::HorizontalAlignment align = Engine::HorizontalAlignment::Center);
// A pill button with a caption key; `primary` is gold.
TextButton& Pill(Engine::Node& parent, const std::string& name, Engine::Vec2 anchor, Engine::Vec2 pos, Engine::Vec2 size,
                 const Term& caption, bool primary, float captionSize = 34);
// A red count bubble at the node's top-right corner, hidden.
LabelImageContainer& Badge(Engine::Node& on, const std::string& name = "Badge");
// Shows `count` in the badge, or hides it for 0 and below.
void SetBadge(LabelImageContainer& badge, int count);
// A still avatar (face with its mouth over it) on a disc, placed like Place.
StaticAvatar& Avatar(Engine::Node& parent, const std::string& name, Engine::Vec2 anchor, Engine::Vec2 pos, float size);
// The catalogue avatar of an id (the first avatar for an unknown id), else a drawn face.
AvatarRefPtr AvatarOf(int avatarId);
// Mirrors the node's place for right-to-left languages.
void Mirrored(Engine::Node& node);

}  // namespace Velmo::Frontend::MenuStyle
