/*
 * Turns bids, dealer state and declared projects into what one seat displays. Bid calls go to
 * bidIndicator, either directly or through RefreshBidIndicator, which hides a visible bubble and
 * runs the caller's show function after a short gap. The single id refreshRoutine_ ties that blink
 * to StopRefresh, so a new refresh, ClearBidStatus or disabling the widget cancels a pending show.
 * Declared projects go through a Slot, a bundle of raw pointers built afresh per call, so both
 * slots share ShowOnSlot and ClearSlot.
 */
#include "table/seats/ZorvaUIPlayer.h"

#include <algorithm>
#include <vector>

#include "core/Format.h"
#include "core/Log.h"
#include "engine/World.h"
#include "ui/text/LanguageExtensions.h"

namespace Velmo::Frontend {

void ZorvaUIPlayer::ShowBid(ZorvaBidType bid, std::optional<CardSuit> trumpSuit, ZorvaDoublingType doubling) {
    if (!bidIndicator.bidIndicator.Get()) return;
    if (bid == ZorvaBidType::Pass) return bidIndicator.ShowPass();
    const std::string label = FormatBidLabelWithDoubling(bid, doubling);
    // Gahwa is passed on as a separate flag besides being part of the label input.
    const bool gahwa = doubling == ZorvaDoublingType::Gahwa;
    if (trumpSuit) bidIndicator.ShowBidTextAndSuit(label, *trumpSuit, gahwa);
    else bidIndicator.ShowBidText(label, gahwa);
}

void ZorvaUIPlayer::ShowBidStatus(const std::string& text) { bidIndicator.ShowBidText(text); }

void ZorvaUIPlayer::ClearBidStatus() {
    StopRefresh();
    bidIndicator.HideBid();
}

void ZorvaUIPlayer::RefreshBidIndicator(std::function<void()> show) {
    if (!show) return;
    // Cancelling first keeps at most one show pending; the show function of an interrupted refresh
    // is dropped, not run.
    StopRefresh();
    // The blink needs something visible to hide and an active widget to run the routine; otherwise
    // show runs at once, before this call returns.
    if (bidIndicator.IsVisible() && isActiveAndEnabled()) {
        refreshRoutine_ = Engine::StartRoutine(*this, Refresh(std::move(show)));
        return;
    }
    show();
}

Engine::Routine ZorvaUIPlayer::Refresh(std::function<void()> show) {
    bidIndicator.HideBid();
    co_await Engine::WaitFrame{};
    co_await Engine::WaitSeconds{BidIndicatorRefreshGapSeconds};
    // The id is cleared before show runs, so a show that calls StopRefresh or RefreshBidIndicator
    // does not try to stop the routine it is running in.
    refreshRoutine_ = 0;
    show();
}

void ZorvaUIPlayer::StopRefresh() {
    if (refreshRoutine_) world().routines().Stop(refreshRoutine_);
    refreshRoutine_ = 0;
}

void ZorvaUIPlayer::OnDisable() { StopRefresh(); }

void ZorvaUIPlayer::SetDealerIndicatorVisible(bool visible) {
    if (auto* n = dealerIndicator.Get()) n->SetActive(visible);
}

bool ZorvaUIPlayer::IsDealerIndicatorVisible() const {
    const auto* n = dealerIndicator.Get();
    return n && n->activeSelf();
}

ZorvaUIPlayer::Slot ZorvaUIPlayer::FirstSlot() {
    return {firstDeclaredProject.Get(), firstProjectBgPanel.Get(), firstProjectTypeText.Get(), firstProjectCardsRoot.Get(),
            &firstProjectCardImages};
}

ZorvaUIPlayer::Slot ZorvaUIPlayer::SecondSlot() {
    return {secondDeclaredProject.Get(), secondProjectBgPanel.Get(), secondProjectTypeText.Get(),
            secondProjectCardsRoot.Get(), &secondProjectCardImages};
}

// Root, background, text and card root may each be null and are then skipped, but slot.images must
// point to an array. Images are matched to cards by index: with 3 cards and 5 images, images 0 to
// 2 are shown and 3 and 4 hidden. With showCards false the type label still appears and every
// assigned image is hidden.
void ZorvaUIPlayer::ShowOnSlot(Slot slot, const ZorvaProject& project, bool showCards) {
    if (slot.root) slot.root->SetActive(true);
    if (slot.background) slot.background->SetActive(true);
    if (slot.text) LanguageExtensions::SetPreTranslatedText(*slot.text, GetLocalizedProjectTypeLabel(project.type));
    if (slot.cards) slot.cards->SetActive(showCards);
    for (std::size_t i = 0; i < slot.images->size(); ++i) {
        auto& image = (*slot.images)[i];
        if (!image) continue;
        const bool shown = showCards && project.cards.size() > i;
        image->node().SetActive(shown);
        if (!shown) continue;
        std::shared_ptr<Engine::Sprite> sprite;
        if (!miniCardSprites || !miniCardSprites->TryGetProjectSprite(project.cards[i], sprite))
            Core::Log::Warning(Core::Format("Missing project mini card sprite for {0}.", project.cards[i].ToString()));
        // Assigned even after a failed lookup, which only logs, so the image does not simply keep
        // the picture of an earlier project.
        image->SetSprite(sprite);
    }
}

void ZorvaUIPlayer::ClearSlot(Slot slot) {
    if (slot.text) slot.text->SetText("");
    if (slot.cards) slot.cards->SetActive(false);
    for (auto& image : *slot.images)
        if (image) image->node().SetActive(false);
    if (slot.root) slot.root->SetActive(false);
}

// Falls through four sources in order of preference; the last is the widget's own transform, so
// there is a result even when none of the optional parts is assigned.
Engine::Vec3 ZorvaUIPlayer::GetDealOriginWorldPosition() const {
    if (cardLayout) return cardLayout->GetLayoutWorldCenter();
    if (const auto* mark = dealerIndicator.Get()) return mark->rect().position();
    if (playerPanelImage) return playerPanelImage->rectTransform().position();
    return rectTransform().position();
}

void ZorvaUIPlayer::ApplyMultiSelectionLocksForDeclaredProjects(const Game::Zorva::ZorvaPlayer& zorvaPlayer) {
    if (!cardLayout) return;
    std::vector<Game::Common::Card> locked;
    for (const auto& p : zorvaPlayer.projects) locked.insert(locked.end(), p.cards.begin(), p.cards.end());
    // The predicate owns a copy of the card list, so it stays valid if the layout keeps it after
    // this method returns. With no projects the list is empty and no card is locked.
    cardLayout->ApplyMultiSelectionCardAvailability(
        [locked](const Game::Common::Card& c) { return std::find(locked.begin(), locked.end(), c) == locked.end(); });
}

void ZorvaUIPlayer::ShowDeclaredProjects(const Game::Zorva::ZorvaPlayer* zorvaPlayer, bool showCards) {
    if (!zorvaPlayer || zorvaPlayer->projects.empty()) return HideDeclaredProject();
    std::vector<const ZorvaProject*> shown;
    for (const auto& p : zorvaPlayer->projects)
        if (ZorvaProject::IsCommittedDeclaration(&p)) shown.push_back(&p);
    // Highest project type first; the stable sort keeps equal types in the player's own order.
    // With three committed projects of types 1, 3 and 3, the two of type 3 are displayed, in list
    // order, and the third gets no slot.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const ZorvaProject* a, const ZorvaProject* b) { return a->type > b->type; });
    if (shown.empty()) return HideDeclaredProject();
    ShowOnSlot(FirstSlot(), *shown[0], showCards);
    if (shown.size() > 1) ShowOnSlot(SecondSlot(), *shown[1], showCards);
    else ClearSlot(SecondSlot());
}

void ZorvaUIPlayer::ShowDeclaredProject(const ZorvaProject* project, bool showCards) {
    if (!project || project->type == ProjectType::None) return HideDeclaredProject();
    if (!firstDeclaredProject.Get()) return;
    ShowOnSlot(FirstSlot(), *project, showCards);
    ClearSlot(SecondSlot());
}

// Hides just the two roots; texts and images keep their content until the next ShowOnSlot or
// ClearSlot.
void ZorvaUIPlayer::HideDeclaredProject() {
    if (auto* n = firstDeclaredProject.Get()) n->SetActive(false);
    if (auto* n = secondDeclaredProject.Get()) n->SetActive(false);
}

}  // namespace Velmo::Frontend
