/*
 * Writes a season score into whichever of the score label, rank label and badge image are set, and
 * leaves out those that are not.
 */
#include "menu/season/RankPanel.h"

#include "app/state/GameAssets.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"

namespace Velmo::Frontend {

using L = Localizations;

// A score of 250 at rank 4 gives "250", the fourth badge and, by format, "4" or the translated
// rank text.
void RankPanel::Set(const std::optional<API::Contracts::SeasonScoreInfo>& info) {
    const int score = info ? info->score : 0;
    const int rank = info ? info->rank : 1;
    if (Engine::TextLabel* s = scoreLabel.Get()) s->SetText(std::to_string(score));
    if (Engine::TextLabel* r = rankLabel.Get()) {
        if (rankLabelFormat == RankLabelFormat::Text) LanguageExtensions::SetPreTranslatedText(*r, L::Season::RankX().WithArgs(rank).Translate());
        else r->SetText(std::to_string(rank));
    }
    if (Engine::Image* image = rankImage.Get()) image->SetSprite(GameAssets::StaticAssets.rankBadges.GetBadgeSprite(rank));
}

// Ignores rankLabelFormat, as there is no number to show; a later Set puts the rank back.
void RankPanel::SetUnranked() {
    if (Engine::TextLabel* s = scoreLabel.Get()) s->SetText("0");
    if (Engine::TextLabel* r = rankLabel.Get()) LanguageExtensions::SetPreTranslatedText(*r, L::Season::Unranked().Translate());
    if (Engine::Image* image = rankImage.Get()) image->SetSprite(GameAssets::StaticAssets.rankBadges.GetBadgeSprite(1));
}

}  // namespace Velmo::Frontend
