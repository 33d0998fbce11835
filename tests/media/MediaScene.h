#pragma once
// A small screen used by the picture tests, the window test and the frame benchmark: a table
// background, an English and an Arabic label, a rich-text price with a coin, a picture, a rotated
// card and a popup over a fade layer. Canvas units are 1920 × 1080 on a 1280 × 720 screen.
#include <memory>
#include <string>

#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/World.h"
#include "media/Sprites.h"
#include "media/TextLayout.h"
#include "media/TextShaper.h"

namespace MediaTest {

inline const Engine::Color kTable{0.10f, 0.40f, 0.20f, 1};
inline const Engine::Color kPanel{0.20f, 0.30f, 0.80f, 1};
inline const Engine::Color kGold{1.0f, 0.80f, 0.0f, 1};
inline const std::string kArabicWord = "\xd8\xa8\xd9\x8a\xd8\xaa";  // "house": three letters that all join

inline Engine::Node& Place(Engine::World& world, const std::string& name, Engine::Node* parent, Engine::Vec2 position,
                           Engine::Vec2 size) {
    Engine::Node& n = world.CreateNode(name, parent);
    n.rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n.rect().SetAnchoredPosition(position);
    n.rect().SetSizeDelta(size);
    return n;
}

inline Engine::Node& Stretch(Engine::World& world, const std::string& name, Engine::Node* parent) {
    Engine::Node& n = world.CreateNode(name, parent);
    n.rect().SetAnchors({0, 0}, {1, 1});
    n.rect().SetSizeDelta({0, 0});
    n.rect().SetAnchoredPosition({0, 0});
    return n;
}

inline Engine::TextLabel& AddLabel(Engine::Node& n, const std::string& text, float size,
                                   Engine::HorizontalAlignment align = Engine::HorizontalAlignment::Left) {
    auto& label = n.AddComponent<Engine::TextLabel>();
    label.SetText(text);
    label.SetFontSize(size);
    label.horizontalAlignment = align;
    label.verticalAlignment = Engine::VerticalAlignment::Middle;
    return label;
}

inline Engine::Node& MakeRootCanvas(Engine::World& world) {
    Engine::Node& root = world.CreateNode("Canvas");
    root.AddComponent<Engine::Canvas>();
    auto& scaler = root.AddComponent<Engine::CanvasScaler>();
    scaler.referenceResolution = {1920, 1080};
    scaler.matchWidthOrHeight = 0;
    return root;
}

// Builds the scene; `picture` is the sprite of the image (a red square in the tests).
inline void BuildScene(Engine::World& world, Media::SpriteLibrary& sprites, std::shared_ptr<Engine::Sprite> picture) {
    sprites.Register("coin", Media::MakeSprite(Media::Shapes::Circle(64, kGold), "coin"));
    Engine::Node& root = MakeRootCanvas(world);
    Stretch(world, "Table", &root).AddComponent<Engine::Image>().color = kTable;
    // The popup layer comes early in the tree: its sorting override must still put it in front.
    Engine::Node& layer = Stretch(world, "PopupLayer", &root);
    auto& canvas = layer.AddComponent<Engine::Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = 10;
    Stretch(world, "Fade", &layer).AddComponent<Engine::Image>().color = Engine::Color{0, 0, 0, 0.5f};
    Engine::Node& panel = Place(world, "Panel", &layer, {500, -250}, {400, 200});
    panel.AddComponent<Engine::Image>().color = kPanel;
    AddLabel(Place(world, "Ok", &panel, {0, 0}, {100, 60}), "OK", 40, Engine::HorizontalAlignment::Center);


    AddLabel(Place(world, "English", &root, {-600, 350}, {500, 100}), "Hello table", 60).color = Engine::Color::White();
    auto& arabic = AddLabel(Place(world, "Arabic", &root, {500, 350}, {500, 120}),
                            Media::TextShaper::Shape(kArabicWord), 80, Engine::HorizontalAlignment::Right);
    arabic.rightToLeft = true;
    AddLabel(Place(world, "Price", &root, {-600, 150}, {500, 100}), "<sprite name=coin> 250", 60);

    Place(world, "Picture", &root, {-600, -150}, {200, 200}).AddComponent<Engine::Image>().SetSprite(std::move(picture));

    Engine::Node& card = Place(world, "Card", &root, {0, -150}, {180, 255});
    card.rect().SetLocalEulerAngles({0, 0, 30});
    card.AddComponent<Engine::Image>().SetSprite(
        Media::MakeSprite(Media::Shapes::RoundedRect(120, 170, 4, Engine::Color::White()), "card"));

}

// Canvas units (from the centre, y up) to screen pixels (from the top-left).
inline Engine::Vec2 CanvasToScreen(Engine::Vec2 c) { return {640 + c.x * 2.0f / 3.0f, 360 - c.y * 2.0f / 3.0f}; }

}  // namespace MediaTest
