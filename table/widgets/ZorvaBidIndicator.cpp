/*
 * Shows a seat's bid by switching optional nodes on and off; ApplyDisplay first clears the marks
 * and then sets them from its flags, so no mark of an earlier bid carries over.
 */
#include "table/widgets/ZorvaBidIndicator.h"

#include "app/state/GameAssets.h"
#include "engine/Layout.h"
#include "engine/World.h"
#include "ui/text/LanguageExtensions.h"

namespace Velmo::Frontend {

std::shared_ptr<Engine::Sprite> SuitIconSprite(Game::Common::CardSuit suit) {
    const auto& suits = GameAssets::StaticAssets.cardSuits;
    // The unsigned cast lets one bound check reject negative as well as too large suit values.
    const auto index = static_cast<std::size_t>(suit);
    return index < suits.size() ? suits[index] : nullptr;
}

void ZorvaBidIndicator::ApplyDisplay(bool showPass, bool showLabel, const std::string& labelText, bool showSuit,
                                     std::optional<CardSuit> suit, bool showGahwa) {
    if (auto* root = bidIndicator.Get()) root->SetActive(true);
    SetPassVisible(false);
    SetBidSuitVisible(false);
    SetGahwaVisible(false);
    if (bidLabel) {
        if (showLabel && !labelText.empty()) {
            LanguageExtensions::SetPreTranslatedText(*bidLabel, labelText);
            // The parent is rebuilt when there is one, so that its layout takes in the new text at
            // once; a label without a parent rebuilds itself.
            bidLabel->node().world().layout().ForceRebuildImmediate(bidLabel->node().parent() ? *bidLabel->node().parent()
                                                                                              : bidLabel->node());
        }
        bidLabel->node().SetActive(showLabel);
    }
    // The icon needs both the flag and a value: with showSuit true and no suit it stays hidden.
    const bool suitShown = showSuit && suit.has_value();
    if (suitShown && bidSuitImage) bidSuitImage->SetSprite(SuitIconSprite(*suit));
    SetBidSuitVisible(suitShown);
    SetPassVisible(showPass);
    SetGahwaVisible(showGahwa);
}

// Without a root this is false, even if single marks are switched on.
bool ZorvaBidIndicator::IsVisible() const {
    const auto* root = bidIndicator.Get();
    return root && root->activeSelf();
}

void ZorvaBidIndicator::HideBid() {
    SetGahwaVisible(false);
    if (auto* root = bidIndicator.Get()) root->SetActive(false);
}

void ZorvaBidIndicator::SetGahwaVisible(bool visible) {
    if (auto* n = gahwaRoot.Get()) n->SetActive(visible);
}

void ZorvaBidIndicator::SetPassVisible(bool visible) {
    if (auto* n = passIndicatorRoot.Get()) n->SetActive(visible);
    if (passImage) passImage->node().SetActive(visible);
}

void ZorvaBidIndicator::SetBidSuitVisible(bool visible) {
    // With a suit root only the root is switched; the image's own node is the fallback when there
    // is none.
    if (auto* n = bidSuitRoot.Get()) n->SetActive(visible);
    else if (bidSuitImage) bidSuitImage->node().SetActive(visible);
}

}  // namespace Velmo::Frontend
