#pragma once
// The look and texts shared by the result popups of the table: team colours, panels, labels, the
// bid captions and the avatars of seated players.
#include <string>

#include "app/shell/ShellStyle.h"
#include "engine/Graphics.h"
#include "kit/Builder.h"
#include "rules/zorva/ZorvaPlayer.h"
#include "rules/zorva/ZorvaTypes.h"
#include "table/scene/TableTemplates.h"
#include "ui/widgets/Avatars.h"

namespace Velmo::Frontend::ZorvaResultStyle {

// The table's own colours, and the popups' panel and cell.
inline constexpr Engine::Color kPanel{0x22 / 255.f, 0x2B / 255.f, 0x3D / 255.f, 1};
inline constexpr Engine::Color kCell{0x2B / 255.f, 0x35 / 255.f, 0x50 / 255.f, 1};
inline constexpr Engine::Color kBorder = TableStyle::kSecondary;
inline constexpr Engine::Color kText = TableStyle::kText;
inline constexpr Engine::Color kMuted = TableStyle::kMuted;
inline constexpr Engine::Color kGold = TableStyle::kGold;
inline constexpr Engine::Color kSuccess{0x34 / 255.f, 0xB5 / 255.f, 0x7A / 255.f, 1};
inline constexpr Engine::Color kDanger{0xE5 / 255.f, 0x48 / 255.f, 0x4D / 255.f, 1};

// By team index: team 0 (the single player's) blue, team 1 coral.
Engine::Color TeamColor(int teamIndex);
Engine::Color TeamColorDark(int teamIndex);

// A rounded panel with the border and shadow of the art direction.
Engine::Image& Panel(Kit::B on, Engine::Color fill = kPanel, float radius = 24);

// A label whose text is the key's, following language changes.
using ShellStyle::KeyLabel;

// "Hokum", "San", "Ashkal" or the pass caption, in the current language.
std::string BidLabel(Game::Zorva::ZorvaBidType bid);
// The bid with its doubling step ("Hokum 2x", "Hokum Gahwa"); the bid alone when not doubled.
std::string BidLabelWithDoubling(Game::Zorva::ZorvaBidType bid, Game::Zorva::ZorvaDoublingType doubling);
// A suit as its symbol (♥ ♠ ♦ ♣) and the colour it is printed in.
std::string SuitSymbol(Game::Common::CardSuit suit);
Engine::Color SuitColor(Game::Common::CardSuit suit);

// The avatar of the catalogue item (the first avatar when the id is unknown; a drawn face without any).
AvatarRefPtr AvatarOf(int avatarId);
// Shows the avatar on a face/mouth pair: item mouths cover the whole face, the drawn stand-in's
// mouth sits in the lower middle.
void ShowAvatar(StaticAvatar& avatar, int avatarId);
// A human seat's name, or the localized name of a computer seat's avatar character.
std::string SeatName(const Game::Zorva::ZorvaPlayer& player);

}  // namespace Velmo::Frontend::ZorvaResultStyle
