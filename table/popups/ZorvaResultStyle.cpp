/*
 * Supplies the result popups with their shared colours, panel plate, captions, suit symbols and
 * avatars. The functions keep no state: they turn a team, bid, suit or avatar id into something to
 * display. The captions come back already translated, so a caller that keeps one on screen has to
 * ask again when the language changes. ShowAvatar builds on AvatarOf and also fits the mouth to
 * the kind of art in use.
 */
#include "table/popups/ZorvaResultStyle.h"

#include "app/state/GameItemCatalog.h"
#include "table/seats/UIPlayer.h"
#include "ui/widgets/GeneratedArt.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/Term.h"

namespace Velmo::Frontend::ZorvaResultStyle {

using Game::Zorva::ZorvaBidType;
using Game::Zorva::ZorvaDoublingType;

// Only index 1 is coral; any other value, including a negative index for no team, gives blue.
// TeamColorDark splits the same way.
Engine::Color TeamColor(int teamIndex) {
    return teamIndex == 1 ? TableStyle::kCoral : TableStyle::kBlue;
}

Engine::Color TeamColorDark(int teamIndex) {
    return teamIndex == 1 ? Engine::Color{0x5A / 255.f, 0x2E / 255.f, 0x2A / 255.f, 1}
                          : Engine::Color{0x22 / 255.f, 0x3A / 255.f, 0x66 / 255.f, 1};
}

Engine::Image& Panel(Kit::B on, Engine::Color fill, float radius) {
    Engine::Image& image = Kit::Image(on, {.color = fill});
    image.cornerRadius = radius;
    image.outlineWidth = 1;
    image.outlineColor = kBorder;
    // Positive y points up, so the offset of -8 drops the shadow below the panel.
    image.shadow = {.color = {0, 0, 0, 0.35f}, .offset = {0, -8}, .blur = 24};
    return image;
}

std::string BidLabel(ZorvaBidType bid) {
    switch (bid) {
        case ZorvaBidType::Hokum: return Term("Games/Zorva/Bid", "Hokum").Translate();
        case ZorvaBidType::San: return Term("Games/Zorva/Bid", "San").Translate();
        case ZorvaBidType::Ashkal: return Term("Games/Zorva/Bid", "Ashkal").Translate();
        // Pass leaves the switch and shares the final return, so a value outside the enumeration
        // also reads as a pass.
        case ZorvaBidType::Pass: break;
    }
    return Term("Games/Zorva/Bid", "PassLabel").Translate();
}

std::string BidLabelWithDoubling(ZorvaBidType bid, ZorvaDoublingType doubling) {
    std::string step;
    switch (doubling) {
        case ZorvaDoublingType::Double: step = Term("Games/Zorva/Bid", "2x").Translate(); break;
        case ZorvaDoublingType::Triple: step = Term("Games/Zorva/Bid", "3x").Translate(); break;
        case ZorvaDoublingType::Quad: step = Term("Games/Zorva/Bid", "4x").Translate(); break;
        case ZorvaDoublingType::Gahwa: step = Term("Games/Zorva/Doubling", "Gahwa").Translate(); break;
        case ZorvaDoublingType::None: break;
    }
    const std::string label = BidLabel(bid);
    // Without a step the bid stands alone, which avoids a trailing space. Hokum with Double gives
    // "Hokum 2x" where the terms translate that way.
    return step.empty() ? label : label + " " + step;
}

std::string SuitSymbol(Game::Common::CardSuit suit) {
    switch (suit) {
        case Game::Common::CardSuit::Hearts: return "\u2665";
        case Game::Common::CardSuit::Spades: return "\u2660";
        case Game::Common::CardSuit::Diamonds: return "\u2666";
        case Game::Common::CardSuit::Clubs: return "\u2663";
        default: return "";
    }
}

Engine::Color SuitColor(Game::Common::CardSuit suit) {
    // Hearts and diamonds are red; every other value gets the near-black colour.
    const bool red = suit == Game::Common::CardSuit::Hearts || suit == Game::Common::CardSuit::Diamonds;
    return red ? Engine::Color{0xC6 / 255.f, 0x28 / 255.f, 0x28 / 255.f, 1} : Engine::Color{0x1D / 255.f, 0x1D / 255.f, 0x1F / 255.f, 1};
}

AvatarRefPtr AvatarOf(int avatarId) {
    // Without the item's content (no catalogue yet) a drawn face stands in.
    if (AvatarRefPtr ref = UIPlayer::AvatarOf(avatarId)) return ref;
    return GeneratedArt::Avatar(avatarId, 128);
}

void ShowAvatar(StaticAvatar& avatar, int avatarId) {
    std::shared_ptr<AvatarGameItem> item = GameItemCatalog::Shared().GetAvatarGameItem(avatarId);
    // An item without a face sprite counts as drawn too, just like a missing item.
    const bool drawn = !item || !item->avatarReference().faceSprite;
    avatar.SetAvatar(AvatarOf(avatarId));
    if (Engine::Image* mouth = avatar.mouthImage.Get()) {
        Engine::RectTransform& rect = mouth->node().rect();
        // Both cases set the anchors, so an avatar reused for another player loses the earlier
        // layout. On a face 112 units square the drawn mouth is 44.8 wide and 33.6 high. The zero
        // offsets below make the mouth fill exactly the anchored part.
        rect.SetAnchors(drawn ? Engine::Vec2{0.3f, 0.12f} : Engine::Vec2{0, 0}, drawn ? Engine::Vec2{0.7f, 0.42f} : Engine::Vec2{1, 1});
        rect.SetOffsetMin({0, 0});
        rect.SetOffsetMax({0, 0});
    }
}

std::string SeatName(const Game::Zorva::ZorvaPlayer& player) { return UIPlayerNamePanel::DisplayName(player); }

}  // namespace Velmo::Frontend::ZorvaResultStyle
