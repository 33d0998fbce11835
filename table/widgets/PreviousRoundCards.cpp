/*
 * Fills four mini card images, either from a finished trick placed by each player's seat or from
 * cards already in screen order, with both paths ending in SetPicture.
 */
#include "table/widgets/PreviousRoundCards.h"

#include "core/Format.h"
#include "core/Log.h"
#include "table/cards/UICard.h"

namespace Velmo::Frontend {

void PreviousRoundCards::SetPicture(std::size_t index, const Game::Common::Card& card) {
    auto& image = cardImages[index];
    if (!image) return;
    std::shared_ptr<Engine::Sprite> sprite;
    if (!miniCardSprites || !miniCardSprites->TryGetPreviousRoundSprite(card, sprite))
        Core::Log::Warning(Core::Format("Missing previous-round mini card sprite for {0}.", card.ToString()));
    // Runs after a failed lookup too: a null sprite with alpha 0 removes the card shown before.
    image->SetSprite(sprite);
    image->color.a = sprite ? 1.0f : 0.0f;
}

void PreviousRoundCards::Initialize(const ZorvaUIPlayerHandler& players, const Game::Zorva::ZorvaTrick& trick) {
    for (auto& image : cardImages)
        if (image) {
            image->SetSprite(nullptr);
            image->color.a = 0;
        }
    if (players.Count() == 0) return;
    for (std::size_t i = 0; i < trick.cards.size() && i < trick.players.size(); ++i) {
        if (!trick.players[i]) continue;
        // A negative UI index becomes a huge unsigned value here, so the one bound check below
        // rejects it as well.
        const auto index = static_cast<std::size_t>(players.SeatToUIIndex(trick.players[i]->seatingIndex));
        if (index < cardImages.size()) SetPicture(index, trick.cards[i]);
    }
}

void PreviousRoundCards::Initialize(const ZorvaUIPlayerHandler& players, const std::vector<UICard*>& cards) {
    // The shortest of the three limits the loop: 4 players, 3 cards and 4 images fill positions 0
    // to 2 and leave image 3 as it was.
    const std::size_t n = std::min({static_cast<std::size_t>(players.Count()), cards.size(), cardImages.size()});
    for (std::size_t i = 0; i < n; ++i)
        if (cards[i] && cards[i]->card) SetPicture(i, *cards[i]->card);
}

}  // namespace Velmo::Frontend
