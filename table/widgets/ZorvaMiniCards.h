#pragma once
// The small card pictures of the table (the previous trick and declared combinations), the naming
// rule of their sprite files, and the per-team colours and sprites of the score widgets.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Graphics.h"
#include "rules/common/Card.h"
#include "ui/views/SerializedDictionary.h"

namespace Velmo::Frontend {

class CardFrontsGameItem;

using MiniCardDictionary = SerializedDictionary<std::int16_t, std::shared_ptr<Engine::Sprite>>;

class ZorvaMiniCardSpriteConfig {
public:
    using Card = Game::Common::Card;
    std::optional<MiniCardDictionary> previousRoundCards = MiniCardDictionary{};
    std::optional<MiniCardDictionary> projectCards = MiniCardDictionary{};

    // False (and no sprite) without the dictionary, without a card, or when the code has no entry or an
    // empty one.
    bool TryGetPreviousRoundSprite(const std::optional<Card>& card, std::shared_ptr<Engine::Sprite>& sprite) const;
    bool TryGetProjectSprite(const std::optional<Card>& card, std::shared_ptr<Engine::Sprite>& sprite) const;
    std::shared_ptr<Engine::Sprite> GetPreviousRoundSprite(const std::optional<Card>& card) const;
    std::shared_ptr<Engine::Sprite> GetProjectSprite(const std::optional<Card>& card) const;

    // Before the asset is stored: each dictionary writes its entries, by ascending code, to its arrays.
    void OnBeforeSerialize();

    // Both dictionaries filled with the faces of the 32-card deck of a card-front set (the small
    // pictures are the faces drawn small).
    static ZorvaMiniCardSpriteConfig FromCardFronts(const CardFrontsGameItem& fronts);
    // Both dictionaries filled from the PNG files of a folder whose names follow the mini-card rule
    // ("10_hearts.png"); files with other names are skipped.
    static ZorvaMiniCardSpriteConfig FromFolder(const std::filesystem::path& folder);
    // The mini cards of the table: the shipped pictures (Static/MiniCards of the asset folder, read
    // once per folder), else the faces of the catalogue's first card-front set drawn small; none
    // when neither exists.
    static std::shared_ptr<const ZorvaMiniCardSpriteConfig> ForTable();
    static constexpr const char* ShippedFolder = "Static/MiniCards";

private:
    static bool TryGet(const std::optional<MiniCardDictionary>& dictionary, const std::optional<Card>& card,
                       std::shared_ptr<Engine::Sprite>& sprite);
};

struct ZorvaMiniCardSpriteNaming {
    // "10_hearts" → (8, 0), "a_Spades" → (12, 1); seven to ace of the four suits only. rank and suit
    // are −1 when the name does not parse.
    static bool TryParse(std::string_view spriteName, int& rank, int& suit);
};

struct ZorvaTeamColors {
    std::vector<Engine::Color> labelColors;
    std::vector<std::shared_ptr<Engine::Sprite>> circleSprites, sliderFillSprites, placeholderSprites;

    // The configuration the score widgets read (the game's template configuration); none until set.
    static std::shared_ptr<ZorvaTeamColors>& Current();
};

}  // namespace Velmo::Frontend
