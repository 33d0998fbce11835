/*
 * Drives the table's score header: it places and hides the panel, slides it in, writes both teams'
 * scores and shows the settled winning bid. Initialize readies the labels and leaves the panel
 * transparent; PlayIntroAnimation or ShowImmediately then makes it visible. The resting position
 * is captured once and shared by the reset and intro paths, and the intro tweens carry this object
 * as their id so that they can be killed together. Refresh settles which team is local before it
 * writes scores, because a change of side swaps the elements the scores go to.
 */
#include "table/widgets/ZorvaRoundScoreIndicator.h"

#include <utility>

#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "table/widgets/ZorvaBidIndicator.h"
#include "table/widgets/ZorvaLabels.h"
#include "table/widgets/ZorvaMiniCards.h"
#include "ui/text/LanguageExtensions.h"

namespace Velmo::Frontend {

using Game::Zorva::ZorvaBidType;
using Game::Zorva::ZorvaGameState;

// Keeps the first position seen, so a later call made in the middle of the slide cannot take a
// displaced position for the resting one.
void ZorvaRoundScoreIndicator::CacheRestPosition() {
    if (!restPosition_) restPosition_ = rectTransform().anchoredPosition();
}

void ZorvaRoundScoreIndicator::Initialize(int maxWinScore) {
    CacheRestPosition();
    if (maxWinScoreLabel) LanguageExtensions::SetPreTranslatedText(*maxWinScoreLabel, std::to_string(maxWinScore));
    for (auto& e : teamElements)
        if (e.totalScoreLabel) e.totalScoreLabel->node().SetActive(false);
    SetRoundScores(0, 0);
    HideWinningBid();
    PrepareForBidPhase();
}

void ZorvaRoundScoreIndicator::ResetToRest(float alpha) {
    CacheRestPosition();
    // Tweens go first: one left running would write its own position and alpha over the values set
    // below.
    world().tweens().Kill(this, true);
    rectTransform().SetAnchoredPosition(*restPosition_);
    if (canvasGroup) canvasGroup->alpha = alpha;
}

void ZorvaRoundScoreIndicator::PrepareForBidPhase() { ResetToRest(0); }

void ZorvaRoundScoreIndicator::ShowImmediately() { ResetToRest(1); }

void ZorvaRoundScoreIndicator::PlayIntroAnimation() {
    // Starts only from a hidden panel, so a call made once the header is visible does nothing.
    if (!canvasGroup || canvasGroup->alpha > 0.01f) return;
    CacheRestPosition();
    auto& rt = rectTransform();
    const Engine::Vec2 rest = *restPosition_;
    // Starts one panel width to the right: with a rest x of 20 and a width of 300 it slides from
    // 320 to 20.
    rt.SetAnchoredPosition({rest.x + rt.rect().width, rest.y});
    Engine::Tweens::AnchorPos(rt, rest, IntroMoveSeconds).SetEase(Engine::Ease::OutExpo).SetId(this);
    Engine::Tweens::Fade(*canvasGroup, 1, IntroFadeSeconds).SetId(this);
}

void ZorvaRoundScoreIndicator::SetLocalTeam(int localTeamIndex) {
    const int local = localTeamIndex > 0 ? 1 : 0;
    // The method ends in a swap, so without this return a repeated call with the same team would
    // put the two elements back.
    if (local == currentLocalTeamIndex) return;
    currentLocalTeamIndex = local;
    if (teamElements.size() < 2) return;
    const auto colors = ZorvaTeamColors::Current();
    for (int t = 0; t < 2; ++t) {
        auto& element = teamElements[static_cast<std::size_t>(t)];
        const int c = Game::Common::Team::GetTeamColorIndex(t, local);
        // The cast turns a negative index into a huge one, so one comparison covers both ends of
        // the range.
        if (element.scorePanel && static_cast<std::size_t>(c) < teamScorePanelSprites.size() &&
            teamScorePanelSprites[static_cast<std::size_t>(c)])
            element.scorePanel->SetSprite(teamScorePanelSprites[static_cast<std::size_t>(c)]);
        Engine::Color color = Engine::Color::White();
        if (colors && static_cast<std::size_t>(c) < colors->labelColors.size()) color = colors->labelColors[static_cast<std::size_t>(c)];
        if (element.roundScoreLabel) element.roundScoreLabel->color = color;
        if (element.totalScoreLabel) element.totalScoreLabel->color = color;
    }
    // Index i must keep meaning team i. When the local team goes from 0 to 1, the panel that
    // showed team 0 shows team 1 from here on.
    std::swap(teamElements[0], teamElements[1]);
}

void ZorvaRoundScoreIndicator::Refresh(const Game::Zorva::IZorvaOperations* game, int localTeamIndex) {
    if (!game) return;
    SetLocalTeam(localTeamIndex);
    const auto scores = game->teamTotalScores();
    SetRoundScores(scores[0], scores[1]);
}

void ZorvaRoundScoreIndicator::SetRoundScores(int team0Score, int team1Score) {
    if (teamElements.size() < 2) return;
    if (auto& l = teamElements[0].roundScoreLabel) LanguageExtensions::SetPreTranslatedText(*l, std::to_string(team0Score));
    if (auto& l = teamElements[1].roundScoreLabel) LanguageExtensions::SetPreTranslatedText(*l, std::to_string(team1Score));
}

void ZorvaRoundScoreIndicator::RefreshWinningBid(const Game::Zorva::IZorvaOperations* game, bool bidJustFinalized) {
    if (!bidRoot.Get() || !game) return;
    const auto& tracker = game->bidTracker();
    const ZorvaBidType bid = tracker.currentWinningBid;
    const ZorvaGameState state = game->state();
    // bidJustFinalized lets the caller show the bid while the state still reads Bidding.
    const bool settled = bidJustFinalized || (state != ZorvaGameState::Bidding && state != ZorvaGameState::StartingNewHand);
    if (bid != ZorvaBidType::Pass && tracker.currentWinningBidder && settled) {
        if (bid == ZorvaBidType::Hokum) {
            const bool choosing = state == ZorvaGameState::PickingTrumpSuit && !bidJustFinalized;
            // A Hokum bid is shown together with its suit; until one is chosen, control falls
            // through to HideWinningBid.
            if (!choosing && game->currentTrumpSuit()) {
                ShowWinningBid(ZorvaLabels::GetLocalizedBidLabel(bid), game->currentTrumpSuit());
                return;
            }
        } else if (bid == ZorvaBidType::San || bid == ZorvaBidType::Ashkal) {
            ShowWinningBid(ZorvaLabels::GetLocalizedBidLabel(bid), std::nullopt);
            return;
        }
    }
    HideWinningBid();
}

void ZorvaRoundScoreIndicator::ShowWinningBid(const std::string& text, std::optional<CardSuit> suit) {
    if (auto* root = bidRoot.Get()) root->SetActive(true);
    if (bidLabel) LanguageExtensions::SetPreTranslatedText(*bidLabel, text);
    // Without a suit the previous sprite stays assigned, but the lines below switch the image off.
    if (bidSuitImage && suit) bidSuitImage->SetSprite(SuitIconSprite(*suit));
    if (auto* s = bidSuitRoot.Get()) s->SetActive(suit.has_value());
    if (bidSuitImage) bidSuitImage->node().SetActive(suit.has_value());
}

void ZorvaRoundScoreIndicator::HideWinningBid() {
    if (auto* root = bidRoot.Get()) root->SetActive(false);
}

bool ZorvaRoundScoreIndicator::IsWinningBidShown() const {
    const auto* root = bidRoot.Get();
    return root && root->activeSelf();
}

void ZorvaRoundScoreIndicator::OnTeardown() {
    // The intro tweens act on this element's transform and canvas group, so they must end before
    // the element is torn down.
    world().tweens().Kill(this, true);
    Element::OnTeardown();
}

}  // namespace Velmo::Frontend
