#pragma once
// The small picture of the last completed trick: one mini card per table position, index 0 in front
// of the local player, then in seat order.
#include <array>
#include <memory>
#include <vector>

#include "engine/Graphics.h"
#include "rules/zorva/ZorvaTrick.h"
#include "table/seats/ZorvaUIPlayer.h"

namespace Velmo::Frontend {

class UICard;

class PreviousRoundCards : public Engine::Component {
public:
    std::shared_ptr<const ZorvaMiniCardSpriteConfig> miniCardSprites;
    std::array<Engine::Ref<Engine::Image>, 4> cardImages;

    void Show(bool shouldShow) { node().SetActive(shouldShow); }
    // Clears the four pictures, then shows each played card at its seat's screen position.
    void Initialize(const ZorvaUIPlayerHandler& players, const Game::Zorva::ZorvaTrick& trick);
    // The pile's cards by screen position; pictures without a card view that holds a card are kept.
    void Initialize(const ZorvaUIPlayerHandler& players, const std::vector<UICard*>& cards);

private:
    void SetPicture(std::size_t index, const Game::Common::Card& card);
};

}  // namespace Velmo::Frontend
