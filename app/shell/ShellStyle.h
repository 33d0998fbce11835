#pragma once
// The shell's own look until the screen kit takes over: its colours, a centred label, and the rounded
// text button of dialogs and sign-in views.
#include "engine/Graphics.h"
#include "engine/World.h"
#include "ui/views/TextControls.h"

namespace Velmo::Frontend::ShellStyle {

inline constexpr Engine::Color kGold{0xE8 / 255.0f, 0xB5 / 255.0f, 0x4A / 255.0f, 1};
inline constexpr Engine::Color kText{0xF4 / 255.0f, 0xF1 / 255.0f, 0xEA / 255.0f, 1};
inline constexpr Engine::Color kDarkText{0x12 / 255.0f, 0x1A / 255.0f, 0x2B / 255.0f, 1};
inline constexpr Engine::Color kSecondary{0x3A / 255.0f, 0x46 / 255.0f, 0x5E / 255.0f, 1};
inline constexpr Engine::Color kPanel{0x1B / 255.0f, 0x24 / 255.0f, 0x38 / 255.0f, 1};
inline constexpr Engine::Color kField{0x24 / 255.0f, 0x2F / 255.0f, 0x47 / 255.0f, 1};

// A centred, non-interactive label on `node`.
Engine::TextLabel& AddLabel(Engine::Node& node, float size, Engine::Color color, bool bold);
// A rounded plate of `size` with a centred caption; `primary` is the gold look. The button's root is
// the new node, sized but not placed.
TextButton& BuildTextButton(Engine::World& world, Engine::Node* parent, const char* name, Engine::Vec2 size, bool primary,
                            float captionSize);

}  // namespace Velmo::Frontend::ShellStyle
