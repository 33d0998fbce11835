#include "table/widgets/ZorvaMiniCards.h"

#include <cctype>
#include <string>

#include "app/state/GameItemCatalog.h"

namespace Velmo::Frontend {

using Game::Common::CardRank;
using Game::Common::CardSuit;

bool ZorvaMiniCardSpriteConfig::TryGet(const std::optional<MiniCardDictionary>& dictionary, const std::optional<Card>& card,
                                       std::shared_ptr<Engine::Sprite>& sprite) {
    sprite = nullptr;
    if (!dictionary || !card) return false;
    std::shared_ptr<Engine::Sprite> found;
    if (!dictionary->TryGetValue(card->ToShort(), found) || !found) return false;
    sprite = std::move(found);
    return true;
}

bool ZorvaMiniCardSpriteConfig::TryGetPreviousRoundSprite(const std::optional<Card>& card,
                                                          std::shared_ptr<Engine::Sprite>& sprite) const {
    return TryGet(previousRoundCards, card, sprite);
}

bool ZorvaMiniCardSpriteConfig::TryGetProjectSprite(const std::optional<Card>& card, std::shared_ptr<Engine::Sprite>& sprite) const {
    return TryGet(projectCards, card, sprite);
}

std::shared_ptr<Engine::Sprite> ZorvaMiniCardSpriteConfig::GetPreviousRoundSprite(const std::optional<Card>& card) const {
    std::shared_ptr<Engine::Sprite> s;
    TryGetPreviousRoundSprite(card, s);
    return s;
}

std::shared_ptr<Engine::Sprite> ZorvaMiniCardSpriteConfig::GetProjectSprite(const std::optional<Card>& card) const {
    std::shared_ptr<Engine::Sprite> s;
    TryGetProjectSprite(card, s);
    return s;
}

void ZorvaMiniCardSpriteConfig::OnBeforeSerialize() {
    if (previousRoundCards) previousRoundCards->OnBeforeSerialize();
    if (projectCards) projectCards->OnBeforeSerialize();
}

ZorvaMiniCardSpriteConfig ZorvaMiniCardSpriteConfig::FromCardFronts(const CardFrontsGameItem& fronts) {
    ZorvaMiniCardSpriteConfig config;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = static_cast<int>(CardRank::Num7); rank <= static_cast<int>(CardRank::Ace); ++rank) {
            auto sprite = fronts.GetCardSprite(suit, rank);
            if (!sprite) continue;
            const auto code = Card::ToShort(static_cast<CardRank>(rank), static_cast<CardSuit>(suit));
            config.previousRoundCards->Set(code, sprite);
            config.projectCards->Set(code, sprite);
        }
    return config;
}

bool ZorvaMiniCardSpriteNaming::TryParse(std::string_view spriteName, int& rank, int& suit) {
    rank = suit = -1;
    bool blank = true;
    for (char c : spriteName) blank = blank && std::isspace(static_cast<unsigned char>(c));
    if (blank) return false;
    const auto split = spriteName.rfind('_');
    if (split == std::string_view::npos || split == 0 || split + 1 == spriteName.size()) return false;
    std::string rankToken(spriteName.substr(0, split)), suitToken(spriteName.substr(split + 1));
    for (char& c : rankToken) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : suitToken) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int r = -1;
    if (rankToken == "10") r = 8;
    else if (rankToken.size() == 1) {
        switch (rankToken[0]) {
            case '7': r = 5; break;
            case '8': r = 6; break;
            case '9': r = 7; break;
            case 'J': r = 9; break;
            case 'Q': r = 10; break;
            case 'K': r = 11; break;
            case 'A': r = 12; break;
            default: break;
        }
    }
    if (r < 0) return false;
    int s = -1;
    if (suitToken == "hearts") s = 0;
    else if (suitToken == "spades") s = 1;
    else if (suitToken == "diamonds") s = 2;
    else if (suitToken == "clubs") s = 3;
    if (s < 0 || r < 5 || r > 12) return false;
    rank = r;
    suit = s;
    return true;
}

std::shared_ptr<ZorvaTeamColors>& ZorvaTeamColors::Current() {
    static std::shared_ptr<ZorvaTeamColors> current;
    return current;
}

}  // namespace Velmo::Frontend
