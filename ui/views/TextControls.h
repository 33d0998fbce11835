#pragma once
// Thin label components used by every screen.
#include <memory>
#include <string>

#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "ui/views/ButtonEx.h"

namespace Velmo::Frontend {

// The client's own text label.
class Text : public Engine::TextLabel {};

class TextButton : public ButtonEx {
public:
    Engine::Ref<Engine::TextLabel> textComponent;
    Engine::Ref<Engine::Image> imageComponent;

    std::string Text() const { return textComponent ? textComponent->text() : std::string(); }
    void SetText(std::string text) {
        if (textComponent) textComponent->SetText(std::move(text));
    }
    std::shared_ptr<Engine::Sprite> Sprite() const { return imageComponent ? imageComponent->sprite() : nullptr; }
    void SetSprite(std::shared_ptr<Engine::Sprite> sprite) {
        if (imageComponent) imageComponent->SetSprite(std::move(sprite));
    }
    Engine::TextLabel* TextComponent() const { return textComponent.Get(); }
    Engine::Image* ImageComponent() const { return imageComponent.Get(); }
};

class TextToggle : public Engine::Toggle {
public:
    Engine::Ref<Velmo::Frontend::Text> textComponent;

    std::string Text() const { return textComponent ? textComponent->text() : std::string(); }
    void SetText(std::string text) {
        if (textComponent) textComponent->SetText(std::move(text));
    }
    Velmo::Frontend::Text* TextComponent() const { return textComponent.Get(); }
};

}  // namespace Velmo::Frontend
