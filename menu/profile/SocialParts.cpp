/*
 * Builds small widget trees on nodes the caller supplies and wires the new labels, images and
 * buttons into the components that drive them later. The player panel combines AvatarWithLevel
 * with a name, an optional badge and an optional button, while the chip, ring and tick disc stand
 * alone. Sizes come from the arguments or from the node's sizeDelta, which is read once, so such a
 * node must be sized before the call.
 */
#include "menu/profile/SocialParts.h"

#include "engine/World.h"
#include "media/Sprites.h"
#include "menu/main/MenuStyle.h"

namespace Velmo::Frontend::SocialParts {

using namespace MenuStyle;

void SetSpriteOrHide(Engine::Image& image, std::shared_ptr<Engine::Sprite> sprite) {
    // The null test must come before the move, which leaves sprite empty.
    image.node().SetActive(sprite != nullptr);
    image.SetSprite(std::move(sprite));
}

AvatarParts AvatarWithLevel(Engine::Node& parent, float a) {
    Engine::Node& face = Place(parent, "AvatarArea", {0, 0.5f}, {0, 0}, {a, a});
    Mirrored(face);
    StaticAvatar& avatar = Avatar(face, "Avatar", {0.5f, 0.5f}, {0, 0}, a);
    // The disc is 0.4 of the avatar but at least 34: an avatar of 96 gives 38.4, one of 60 gives
    // 34 rather than 24.
    const float disc = std::max(34.0f, a * 0.4f);
    Engine::Node& level = Place(face, "Level", {1, 0}, {disc * 0.25f, -disc * 0.1f}, {disc, disc});
    auto& levelPlate = level.AddComponent<Engine::Image>();
    levelPlate.SetSprite(Media::MakeSprite(Media::Shapes::Circle(static_cast<int>(disc), kGold), "LevelDisc"));
    levelPlate.raycastTarget = false;
    return {avatar, Label(level, disc * 0.55f, Engine::Color{0.11f, 0.11f, 0.11f, 1}, true)};
}

PlayerPanel& BuildPlayerPanel(Engine::Node& node, const PlayerPanelSpec& spec) {
    auto& panel = node.AddComponent<PlayerPanel>();
    FillPlayerPanel(panel, node, spec);
    return panel;
}

void FillPlayerPanel(PlayerPanel& panel, Engine::Node& node, const PlayerPanelSpec& spec) {
    const float a = spec.avatarSize;
    AvatarParts parts = AvatarWithLevel(node, a);
    panel.avatar = Engine::Ref<StaticAvatar>(&parts.avatar);
    panel.levelText = Engine::Ref<Engine::TextLabel>(&parts.level);
    Engine::Node& name = Place(node, "Name", {0, 0.5f}, {a + 24, 0}, {spec.nameWidth, spec.nameSize * 1.5f});
    Mirrored(name);
    panel.playerNameText = Engine::Ref<Engine::TextLabel>(&Label(name, spec.nameSize, kText, true, Engine::HorizontalAlignment::Left));
    if (spec.rankBadge) {
        // With the default spec the badge sits at x = 96 + 24 + 420 + 12 = 552, which is 12 past
        // the end of the name box, and is 67.2 square.
        Engine::Node& badge = Place(node, "Rank", {0, 0.5f}, {a + 24 + spec.nameWidth + 12, 0}, {a * 0.7f, a * 0.7f});
        Mirrored(badge);
        auto& image = badge.AddComponent<Engine::Image>();
        image.preserveAspect = true;
        image.raycastTarget = false;
        panel.rankBadge = Engine::Ref<Engine::Image>(&image);
    }
    if (spec.button) {
        // The clear image gives the button a graphic on the node itself without painting over the
        // panel.
        auto& hit = node.AddComponent<Engine::Image>();
        hit.color = Engine::Color::Clear();
        auto& button = node.AddComponent<Engine::Button>();
        button.targetGraphic = Engine::Ref<Engine::Graphic>(&hit);
        panel.openProfileButton = Engine::Ref<Engine::Button>(&button);
    }
}

PlayerStatusIndicator& BuildStatusChip(Engine::Node& node, float textSize) {
    auto& indicator = node.AddComponent<PlayerStatusIndicator>();
    // For a text size of 26, d is 18 (18.2 cut to an int), the text starts at x = 30 and takes the
    // node's width less 30.
    const int d = static_cast<int>(textSize * 0.7f);
    indicator.greenChipSprite = Media::MakeSprite(Media::Shapes::Circle(d, indicator.greenColor), "ChipGreen");
    indicator.yellowChipSprite = Media::MakeSprite(Media::Shapes::Circle(d, indicator.yellowColor), "ChipYellow");
    indicator.redChipSprite = Media::MakeSprite(Media::Shapes::Circle(d, indicator.redColor), "ChipRed");
    Engine::Node& chip = Place(node, "Chip", {0, 0.5f}, {0, 0}, {static_cast<float>(d), static_cast<float>(d)});
    Mirrored(chip);
    auto& chipImage = chip.AddComponent<Engine::Image>();
    chipImage.raycastTarget = false;
    indicator.playerStatusChipImage = Engine::Ref<Engine::Image>(&chipImage);
    const Engine::Vec2 size = node.rect().sizeDelta();
    Engine::Node& text = Place(node, "Text", {0, 0.5f}, {static_cast<float>(d) + 12, 0}, {size.x - static_cast<float>(d) - 12, size.y});
    Mirrored(text);
    indicator.playerStatusLabel = Engine::Ref<Engine::TextLabel>(&Label(text, textSize, kMuted, false, Engine::HorizontalAlignment::Left));
    // Comes last, once the sprites, image and label of the indicator are assigned; the chip starts
    // as Offline.
    indicator.SetPlayerStatus(PlayerOnlineStatus::Offline);
    return indicator;
}

Engine::Image& WaitRing(Engine::Node& node) {
    const Engine::Vec2 size = node.rect().sizeDelta();
    auto& image = node.AddComponent<Engine::Image>();
    // A ring with a gap shows the turning: the gap is drawn as a darker arc over it.
    image.SetSprite(Media::MakeSprite(Media::Shapes::Ring(static_cast<int>(size.x), size.x * 0.12f, kGold), "WaitRing"));
    image.raycastTarget = false;
    // A plain ring looks the same at every angle; this dot on the top edge is a child of the node,
    // so it travels round when the node turns. At a width of 100 the ring is 12 thick and the dot
    // 22 wide.
    Engine::Node& dot = Place(node, "Dot", {0.5f, 1}, {0, 0}, {size.x * 0.22f, size.x * 0.22f});
    auto& dotImage = dot.AddComponent<Engine::Image>();
    dotImage.SetSprite(Media::MakeSprite(Media::Shapes::Circle(static_cast<int>(size.x * 0.22f), kText), "WaitDot"));
    dotImage.raycastTarget = false;
    return image;
}

Engine::Image& TickDisc(Engine::Node& node) {
    const Engine::Vec2 size = node.rect().sizeDelta();
    auto& image = node.AddComponent<Engine::Image>();
    image.SetSprite(Media::MakeSprite(Media::Shapes::Circle(static_cast<int>(size.x), kSuccess), "JoinedDisc"));
    image.raycastTarget = false;
    // The tick gets a child node of its own, as this node already holds the disc's image; at a
    // width of 100 its text size is 60.
    Engine::Node& tick = node.world().CreateNode("Tick", &node);
    tick.rect().StretchToParent();
    Label(tick, size.x * 0.6f, kText, true).SetText("\u2713");
    return image;
}

}  // namespace Velmo::Frontend::SocialParts
