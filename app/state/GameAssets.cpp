#include "app/state/GameAssets.h"

#include <algorithm>

namespace Velmo::Frontend {

GameSpecificGameAssets GameAssets::GameSpecificAssets;
StaticGameAssets GameAssets::StaticAssets;
TemplateAssetsConfig GameAssets::Templates;
std::optional<GameSFX> GameAssets::SFX;
std::function<int(const API::Contracts::Venue&)> GameAssets::GetVenueMaxScore;

SpriteRef RankBadges::GetBadgeSprite(int rank) const {
    if (rankBadges.empty()) return nullptr;
    const long index = std::clamp<long>(static_cast<long>(rank) - 1, 0, static_cast<long>(rankBadges.size()) - 1);
    return rankBadges[static_cast<std::size_t>(index)];
}

SpriteRef GameItemTypeSprites::GetSpriteForItemType(std::optional<API::Contracts::VirtualGameItemType> type) const {
    if (!type) return nullptr;
    switch (*type) {
        case API::Contracts::VirtualGameItemType::Avatar: return avatarSprite;
        case API::Contracts::VirtualGameItemType::CardBack: return cardBackSprite;
        case API::Contracts::VirtualGameItemType::CardFront: return cardFrontSprite;
        case API::Contracts::VirtualGameItemType::Theme: return gameThemeSprite;
    }
    return nullptr;
}

void GameAssets::Initialize(GameAssetsConfig gameAssetConfig, GameSpecificGameAssets gameSpecificGameAssets,
                            TemplateAssetsConfig gameTemplateAssetConfig) {
    GameSpecificAssets = std::move(gameSpecificGameAssets);
    StaticAssets = std::move(gameAssetConfig.staticAssets);
    Templates = std::move(gameTemplateAssetConfig);
    SFX = std::move(gameAssetConfig.gameSFX);
}

void GameAssets::SetVenueMaxScoreResolver(std::function<int(const API::Contracts::Venue&)> resolver) {
    GetVenueMaxScore = std::move(resolver);
}

void GameAssets::Reset() {
    GameSpecificAssets = {};
    StaticAssets = {};
    Templates = {};
    SFX.reset();
}

}  // namespace Velmo::Frontend
