#pragma once
// The bid bubble of a seat: a bid text, optionally a suit icon, a pass mark and a Gahwa mark. A plain
// part of the seat widget; every part is optional.
#include <optional>
#include <string>

#include "engine/Graphics.h"
#include "engine/Node.h"
#include "rules/common/Card.h"

namespace Velmo::Frontend {

struct ZorvaBidIndicator {
    using CardSuit = Game::Common::CardSuit;
    Engine::NodeHandle bidIndicator;
    Engine::Ref<Engine::TextLabel> bidLabel;
    Engine::NodeHandle bidSuitRoot;
    Engine::Ref<Engine::Image> bidSuitImage;
    Engine::NodeHandle passIndicatorRoot;
    Engine::Ref<Engine::Image> passImage;
    Engine::NodeHandle gahwaRoot;

    // `labelText` is already translated.
    void ApplyDisplay(bool showPass, bool showLabel, const std::string& labelText, bool showSuit,
                      std::optional<CardSuit> suit, bool showGahwa);
    void ShowPass() { ApplyDisplay(true, false, {}, false, std::nullopt, false); }
    void ShowBidText(const std::string& text, bool showGahwa = false) {
        ApplyDisplay(false, true, text, false, std::nullopt, showGahwa);
    }
    void ShowBidTextAndSuit(const std::string& text, CardSuit suit, bool showGahwa = false) {
        ApplyDisplay(false, true, text, true, suit, showGahwa);
    }
    bool IsVisible() const;
    void HideBid();
    void SetGahwaVisible(bool visible);
    void SetPassVisible(bool visible);
    void SetBidSuitVisible(bool visible);
};

// The suit icon of the static assets (none when they hold no icon for the suit).
std::shared_ptr<Engine::Sprite> SuitIconSprite(Game::Common::CardSuit suit);

}  // namespace Velmo::Frontend
