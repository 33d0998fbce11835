#pragma once
// The look shared by the store, wallet, mission and reward screens: the menu's panel, cell and text
// colours, the coin and gem colours, and the few parts those screens are built from.
#include <string>

#include "engine/Graphics.h"
#include "kit/Builder.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/text/Term.h"
#include "ui/views/TextControls.h"

namespace Velmo::Frontend::EconomyStyle {

constexpr Engine::Color Hex(unsigned rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

inline constexpr Engine::Color kPanel = Hex(0x222B3D);
inline constexpr Engine::Color kCell = Hex(0x2B3550);
inline constexpr Engine::Color kBorder = Hex(0x3A4663);
inline constexpr Engine::Color kText = Hex(0xF4F1EA);
inline constexpr Engine::Color kMuted = Hex(0xA9B2C3);
inline constexpr Engine::Color kGold = Hex(0xE8B54A);
inline constexpr Engine::Color kOnGold = Hex(0x1C1C1C);
inline constexpr Engine::Color kSecondary = Hex(0x3A4663);
inline constexpr Engine::Color kCoin = Hex(0xF2C14E);
inline constexpr Engine::Color kGem = Hex(0x4CC9F0);
inline constexpr Engine::Color kSuccess = Hex(0x34B57A);
inline constexpr Engine::Color kDanger = Hex(0xE5484D);
inline constexpr Engine::Color kBackdrop = Hex(0x121A2B);

// A rounded panel (radius 24, lighter border, soft shadow) filling `on`.
Engine::Image& Panel(Kit::B on, Engine::Color color = kPanel, float radius = 24, bool shadow = true);
// A label filling `on`.
Engine::TextLabel& Text(Kit::B on, float size, Engine::Color color = kText, bool bold = false,
                        Engine::HorizontalAlignment align = Engine::HorizontalAlignment::Center);
// The same, showing a text key (translated now and on language changes).
Engine::TextLabel& Keyed(Kit::B on, const Term& term, float size, Engine::Color color, bool bold,
                         Engine::HorizontalAlignment align = Engine::HorizontalAlignment::Center);
// A pill button placed at `pos` (anchored at the parent's centre) with a caption.
TextButton& Pill(Kit::B parent, const std::string& name, Engine::Vec2 size, Engine::Vec2 pos, bool primary,
                 float captionSize = 30);
// A coin or gem disc drawn in the currency's colours, filling `on`.
Engine::Image& CurrencyIcon(Kit::B on, bool gem);

// Mirrors its node for right-to-left languages, and the side its label's text keeps to.
class MirroredLayout : public LocalizedLayout {
protected:
    void FlipLayout() override;
};
// Adds the mirroring to `on` and returns it.
Kit::B Mirrored(Kit::B on);

}  // namespace Velmo::Frontend::EconomyStyle
