/*
 * Builds the shared visual parts by adding components to builder nodes and returning references,
 * so the caller can keep adjusting or store what it gets. Keyed layers a LocalizeLabel over the
 * label that Text makes, and Pill refines a button built by ShellStyle. Mirrored attaches the
 * component whose FlipLayout also swaps a label's left and right alignment.
 */
#include "menu/store/EconomyStyle.h"

#include "app/shell/ShellStyle.h"
#include "ui/text/LocalizeLabel.h"

namespace Velmo::Frontend::EconomyStyle {

Engine::Image& Panel(Kit::B on, Engine::Color color, float radius, bool shadow) {
    auto& image = Kit::Image(on, {.color = color});
    image.cornerRadius = radius;
    image.outlineWidth = 1;
    image.outlineColor = kBorder;
    if (shadow) image.shadow = Engine::ShadowStyle{Engine::Color{0, 0, 0, 0.35f}, {0, -8}, 24, 0};
    return image;
}

Engine::TextLabel& Text(Kit::B on, float size, Engine::Color color, bool bold, Engine::HorizontalAlignment align) {
    // The requested size is also the upper limit: long text may shrink from it down to 18, so a
    // size below 18 would put the minimum above the maximum.
    return Kit::Label(on, "", {.size = size, .color = color, .align = align, .bold = bold, .wrap = true, .autoSize = true,
                               .minSize = 18, .maxSize = size});
}

Engine::TextLabel& Keyed(Kit::B on, const Term& term, float size, Engine::Color color, bool bold, Engine::HorizontalAlignment align) {
    auto& label = Text(on, size, color, bold, align);
    auto& localize = on.Add<LocalizeLabel>();
    localize.label = Engine::Ref<Engine::TextLabel>(&label);
    localize._group = term.group();
    localize._term = term.term();
    return label;
}

TextButton& Pill(Kit::B parent, const std::string& name, Engine::Vec2 size, Engine::Vec2 pos, bool primary, float captionSize) {
    TextButton& button = ShellStyle::BuildTextButton(parent.world(), &parent.node(), name.c_str(), size, primary, captionSize);
    button.node().rect().SetAnchoredPosition(pos);
    if (auto* caption = button.TextComponent()) {
        caption->autoSize = true;
        caption->fontSizeMin = 18;
        caption->fontSizeMax = captionSize;
        caption->SetMargins(12, 0, 12, 0);
    }
    return button;
}

Engine::Image& CurrencyIcon(Kit::B on, bool gem) {
    auto& disc = Kit::Image(on, {.color = gem ? Hex(0x1E88B5) : Hex(0xB8862B), .raycastTarget = false});
    // The huge radius rounds a coin fully at the sizes used here, while a gem keeps small corners.
    disc.cornerRadius = gem ? 8 : 1000;
    Kit::B face = on.Child("Face").Stretch(5);
    auto& inner = Kit::Image(face, {.color = gem ? kGem : kCoin, .raycastTarget = false});
    inner.cornerRadius = gem ? 6 : 1000;
    // Turning the node itself carries the inner face along, which makes the square a diamond.
    if (gem) on->rect().SetLocalEulerAngles({0, 0, 45});
    return disc;
}

void MirroredLayout::FlipLayout() {
    LocalizedLayout::FlipLayout();
    if (auto* label = node().GetComponent<Engine::TextLabel>()) {
        using H = Engine::HorizontalAlignment;
        // The swap undoes itself on a second flip, and centred text stays centred.
        if (label->horizontalAlignment == H::Left) label->horizontalAlignment = H::Right;
        else if (label->horizontalAlignment == H::Right) label->horizontalAlignment = H::Left;
    }
}

Kit::B Mirrored(Kit::B on) {
    on.Add<MirroredLayout>();
    return on;
}

}  // namespace Velmo::Frontend::EconomyStyle
