/*
 * Builds ready-made interface parts by adding images, buttons, labels and layout components to kit
 * nodes. The plates are drawn at run time as gradients, rounded rectangles or circles, sized from
 * the caller's arguments, and each button takes its plate as target graphic. The mirroring helpers
 * add a component to a node that already exists and hand it the label or grid it acts on.
 */
#include "menu/support/ScreenParts.h"

#include "media/Sprites.h"
#include "ui/text/LocalizeLabel.h"

namespace Velmo::Frontend::ScreenParts {

Engine::Image& Background(Kit::B on) {
    return Kit::Image(on, {.sprite = Media::MakeSprite(Media::Shapes::Gradient(
                               64, 256, {0x1E / 255.0f, 0x2A / 255.0f, 0x44 / 255.0f, 1},
                               {0x12 / 255.0f, 0x1A / 255.0f, 0x2B / 255.0f, 1})),
                           .raycastTarget = true});
}

Engine::Image& Plate(Kit::B on, Engine::Vec2 size, Engine::Color fill, float radius) {
    // The sprite's border is the radius plus 2, so the rounded corners and the thin outline stay
    // outside the part that slicing stretches: a radius of 24 gives a border of 26. A plate
    // resized later therefore keeps its corner shape.
    auto texture = Media::Shapes::RoundedRect(static_cast<int>(size.x), static_cast<int>(size.y), radius, fill, 1, kBorder);
    return Kit::Image(on, {.sprite = Media::MakeSprite(texture, {}, radius + 2), .type = Engine::ImageType::Sliced});
}

TextButton& Pill(Kit::B parent, const std::string& name, Engine::Vec2 size, bool primary, float captionSize) {
    Kit::B root = parent.Child(name).Size(size);
    // The corner radius is half the height, which makes the ends full half circles: a height of 96
    // gives a radius of 48. This plate is not sliced, so stretching the node to another shape
    // would distort the ends.
    auto& plate = Kit::Image(root, {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(
                                        static_cast<int>(size.x), static_cast<int>(size.y), size.y / 2,
                                        primary ? kGold : kBorder))});
    auto& button = root.Add<TextButton>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&plate);
    button.imageComponent = Engine::Ref<Engine::Image>(&plate);
    button.animateScale = 0.96f;
    // The caption starts empty; the caller fills it through textComponent or binds it to a key.
    auto& caption = Kit::Label(root.Child("Caption").Stretch(12, 0, 12, 0), "",
                               {.size = captionSize, .color = primary ? kOnGold : kText, .bold = true, .wrap = false});
    button.textComponent = Engine::Ref<Engine::TextLabel>(&caption);
    return button;
}

void BindKey(Engine::TextLabel& label, const std::string& group, const std::string& term) {
    auto& binding = label.node().AddComponent<LocalizeLabel>();
    binding.label = Engine::Ref<Engine::TextLabel>(&label);
    binding._group = group;
    binding._term = term;
}

LocalizedLayout& Mirror(Kit::B on) { return on.Add<LocalizedLayout>(); }

LocalizedTextLayout& MirrorText(Kit::B on) {
    auto& layout = on.Add<LocalizedTextLayout>();
    // The label is looked up once, here, so it must already be on the node when this is called.
    layout.text = Engine::Ref<Engine::TextLabel>(on->GetComponent<Engine::TextLabel>());
    return layout;
}

// Swaps left and right and keeps the upper or lower half, so UpperLeft becomes UpperRight and a
// second call restores it. The grid has to be marked dirty because its cells are placed by a
// layout pass.
void MirroredGrid::FlipLayout() {
    Engine::GridLayoutGroup* g = grid.Get();
    if (!g) return;
    using C = Engine::GridLayoutGroup::Corner;
    switch (g->startCorner) {
        case C::UpperLeft: g->startCorner = C::UpperRight; break;
        case C::UpperRight: g->startCorner = C::UpperLeft; break;
        case C::LowerLeft: g->startCorner = C::LowerRight; break;
        case C::LowerRight: g->startCorner = C::LowerLeft; break;
    }
    g->SetDirty();
}

MirroredGrid& MirrorGrid(Kit::B on, Engine::GridLayoutGroup& grid) {
    auto& mirrored = on.Add<MirroredGrid>();
    mirrored.grid = Engine::Ref<Engine::GridLayoutGroup>(&grid);
    return mirrored;
}

Engine::Button& IconButton(Kit::B parent, const std::string& name, float size, const std::string& glyph, Engine::Color fill,
                           Engine::Color glyphColor) {
    Kit::B root = parent.Child(name).Size({size, size});
    auto& plate = Kit::Image(root, {.sprite = Media::MakeSprite(Media::Shapes::Circle(static_cast<int>(size), fill))});
    auto& button = root.Add<Engine::Button>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&plate);
    // The glyph is half as large as the button: a size of 80 gives a glyph of 40.
    Kit::Label(root.Child("Glyph").Stretch(), glyph, {.size = size * 0.5f, .color = glyphColor, .bold = true, .wrap = false});
    return button;
}

}  // namespace Velmo::Frontend::ScreenParts
