#include "app/shell/ShellStyle.h"

#include "media/Sprites.h"

namespace Velmo::Frontend::ShellStyle {

Engine::TextLabel& AddLabel(Engine::Node& node, float size, Engine::Color color, bool bold) {
    auto& label = node.AddComponent<Engine::TextLabel>();
    label.SetFontSize(size);
    label.color = color;
    label.bold = bold;
    label.horizontalAlignment = Engine::HorizontalAlignment::Center;
    label.verticalAlignment = Engine::VerticalAlignment::Middle;
    label.raycastTarget = false;
    return label;
}

TextButton& BuildTextButton(Engine::World& world, Engine::Node* parent, const char* name, Engine::Vec2 size, bool primary,
                            float captionSize) {
    Engine::Node& root = world.CreateNode(name, parent);
    root.rect().SetSizeDelta(size);
    auto& plate = root.AddComponent<Engine::Image>();
    plate.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(static_cast<int>(size.x), static_cast<int>(size.y),
                                                                  size.y * 0.28f, primary ? kGold : kSecondary)));
    auto& button = root.AddComponent<TextButton>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&plate);
    button.imageComponent = Engine::Ref<Engine::Image>(&plate);
    Engine::Node& caption = world.CreateNode("Caption", &root);
    caption.rect().StretchToParent();
    button.textComponent = Engine::Ref<Engine::TextLabel>(&AddLabel(caption, captionSize, primary ? kDarkText : kText, true));
    return button;
}

}  // namespace Velmo::Frontend::ShellStyle
