/*
 * Builds the close button, frame and keyed captions for popups, and keeps one set of chest and
 * medal sprites for the whole program. RegisterArt fills that set from files, and Pictures fills
 * its gaps with drawn shapes when somebody asks for it. Pictures therefore also works before
 * RegisterArt, whose later call replaces the drawn sprites.
 */
#include "menu/season/CompetitionStyle.h"

#include <string>

#include "ui/text/LocalizeLabel.h"

namespace Velmo::Frontend::CompetitionStyle {

namespace S = EconomyStyle;

namespace {
Art& Loaded() {
    static Art art;
    return art;
}
}  // namespace

// Relies on a child node named "Caption"; a button without one is left unchanged.
void KeyedCaption(TextButton& button, const Term& term) {
    Engine::Node* caption = button.node().Find("Caption");
    if (!caption) return;
    auto& localize = caption->AddComponent<LocalizeLabel>();
    localize.label = Engine::Ref<Engine::TextLabel>(button.TextComponent());
    localize._group = term.group();
    localize._term = term.term();
}

Engine::Button& CloseButton(Kit::B frame) {
    Kit::B close = S::Mirrored(frame.Child("Close").Anchor({1, 1}).Pivot({0.5f, 0.5f}).Pos({-40, -40}).Size({88, 88}));
    auto& disc = Kit::Image(close, {.color = S::kSecondary});
    // Half of the 88 side, which turns the square into a circle.
    disc.cornerRadius = 44;
    Kit::Label(close.Child("X").Stretch(), "×", {.size = 56, .color = S::kText, .bold = true, .wrap = false});
    auto& button = close.Add<Engine::Button>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&disc);
    return button;
}

Kit::B PopupFrame(Kit::B root, Engine::Vec2 size) {
    Kit::B frame = root.Child("Frame").Size(size);
    S::Panel(frame, S::kPanel);
    return frame;
}

void RegisterArt(Media::SpriteLibrary& sprites, const std::filesystem::path& staticFolder) {
    Art& art = Loaded();
    art.chestClosed = sprites.Load(staticFolder, "chest-closed");
    art.chestOpen = sprites.Load(staticFolder, "chest-open");
    // Emptied first, so loading again does not append a second set. A medal that fails to load is
    // skipped and the later ones move up a place, so the list's positions are reliable only when
    // all three are there.
    art.medals.clear();
    for (int m = 1; m <= 3; ++m)
        if (auto medal = sprites.Load(staticFolder, "medal-" + std::to_string(m))) art.medals.push_back(medal);
}

const Art& Pictures() {
    Art& art = Loaded();
    if (!art.chestClosed) art.chestClosed = Media::MakeSprite(Media::Shapes::RoundedRect(256, 224, 28, S::Hex(0x8A5A2B), 6, S::kGold), "ChestClosed");
    if (!art.chestOpen) art.chestOpen = Media::MakeSprite(Media::Shapes::RoundedRect(256, 224, 28, S::kGold, 6, S::Hex(0x8A5A2B)), "ChestOpen");
    // With even one medal missing, all three are redrawn: if only the second fails, the loaded
    // first and third are dropped too. This keeps index 0 to 2 matched to first to third place.
    if (art.medals.size() < 3) {
        const Engine::Color metals[] = {S::kGold, S::Hex(0xC3CBD6), S::Hex(0xC7804A)};
        art.medals.clear();
        for (const auto& metal : metals) art.medals.push_back(Media::MakeSprite(Media::Shapes::Circle(128, metal), "Medal"));
    }
    return art;
}

}  // namespace Velmo::Frontend::CompetitionStyle
