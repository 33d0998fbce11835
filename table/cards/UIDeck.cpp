/*
 * Builds the dictionary of card faces for the user's selected set and looks faces up by short
 * code. Without an API, a profile or a matching catalogue item nothing is replaced, so lookups go
 * on with the set already in use.
 */
#include "table/cards/UIDeck.h"

#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"

namespace Velmo::Frontend {

void UIDeckConfig::LoadSelectedCardFronts() {
    if (!GameServices::API()) return;
    const auto& profile = UserState::Profile().value();
    if (!profile) return;
    if (const auto item = GameItemCatalog::Shared().GetCardFrontGameItem(profile->cardFrontId)) LoadCardFronts(*item);
}

UICardDictionary UIDeckConfig::MakeDictionary(const CardFrontsGameItem& item) {
    UICardDictionary loaded;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 0; rank < CardFrontsGameItem::RanksPerSuit; ++rank)
            loaded.Set(Card::ToShort(static_cast<CardRank>(rank), static_cast<CardSuit>(suit)),
                       item.GetCardSprite(suit, rank));
    // The jokers are ranks 0 and 1 of their own suit, and their sprites come from index 4, after
    // the four suits 0 to 3.
    loaded.Set(Card::ToShort(static_cast<CardRank>(0), CardSuit::Jokers), item.GetCardSprite(4, 0));
    loaded.Set(Card::ToShort(static_cast<CardRank>(1), CardSuit::Jokers), item.GetCardSprite(4, 1));
    return loaded;
}

const std::shared_ptr<Engine::Sprite>& UIDeckConfig::GetCardSprite(const Card& card) const {
    return ActiveDictionary()[card.ToShort()];
}

}  // namespace Velmo::Frontend
