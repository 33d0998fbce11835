/*
 * Shows one venue as a cell that switches between an overview, an expanded and a locked panel, and
 * starts play from it. SetVenue fills the panels, derives the lock from the player's level and
 * resets the cell to collapsed; SetExpanded later swaps overview and active panel for an unlocked
 * venue that is not friendly. The width change and the panel fades share the cell's tween id, so
 * they can be finished or killed together. The active panel also binds to a cached leaderboard and
 * keeps a closure that undoes the binding.
 */
#include "menu/play/VenueCell.h"

#include "app/state/AppState.h"
#include "ui/views/SceneState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "menu/leaderboards/LeaderboardPopups.h"
#include "menu/play/PlayFlow.h"
#include "menu/play/VenueRules.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

using L = Localizations;

// Without a loaded profile the level is 0, so a venue with a minimum level of 1 or more reads as
// locked.
int VenueCell::PlayerLevel() {
    const auto& profile = UserState::Profile().value();
    return profile ? profile->level : 0;
}

// ---- panels

bool VenueCellPanel::IsShown() const {
    // A panel in the middle of a fade does not count as shown, so Show acts on it again. Without a
    // canvas group only the node's active state decides.
    return node().activeSelf() && (!canvasGroup || canvasGroup->alpha >= 1.0f);
}

void VenueCellPanel::Show(VenueCell& parentCell, bool animated) {
    if (IsShown()) return;
    node().SetActive(true);
    if (!canvasGroup) return;
    if (!animated) {
        canvasGroup->alpha = 1;
        return;
    }
    canvasGroup->alpha = 0;
    // The delay equals the 0.125 that Hide takes to fade out, so the new panel starts to appear as
    // the old one is gone. The whole swap takes 0.375.
    Engine::Tweens::Fade(*canvasGroup, 1.0f, 0.25).SetDelay(0.125).SetId(parentCell.TweenId());
}

void VenueCellPanel::Hide(VenueCell& parentCell, bool animated) {
    // Nothing to do for a panel that is inactive or already fully transparent.
    if (!node().activeSelf() || (canvasGroup && canvasGroup->alpha <= 0)) return;
    // Without a canvas group there is nothing to fade, so the panel is switched off at once even
    // when animation was asked for.
    if (!animated || !canvasGroup) {
        if (canvasGroup) canvasGroup->alpha = 0;
        node().SetActive(false);
        return;
    }
    Engine::Ref<VenueCellPanel> self(this);
    // The node is deactivated only when the fade is over; doing it earlier would cut the fade off.
    // The checked reference covers a panel destroyed meanwhile.
    Engine::Tweens::Fade(*canvasGroup, 0.0f, 0.125).SetId(parentCell.TweenId()).OnComplete([self] {
        if (self) self->node().SetActive(false);
    });
}

void VenueCellPanel::SetShown(bool shown, VenueCell& parentCell, bool animated) {
    if (shown) Show(parentCell, animated);
    else Hide(parentCell, animated);
}

void VenueCellOverviewPanel::SetVenue(const API::Contracts::Venue& venue) {
    // The reward is worked out from the venue by VenueRules, while the cost is shown as the venue
    // gives it.
    if (rewardLabel) rewardLabel->SetText(TextUtility::MakeCurrencyText(VenueRules::WinReward(venue)));
    if (costLabel) costLabel->SetText(TextUtility::MakeCurrencyText(venue.cost));
}

void VenueCellActivePanel::OnCreate() {
    VenueCellPanel::OnCreate();
    // The handler reads onClick at the time of the press, so this one subscription serves whatever
    // callback the latest SetVenue stored.
    if (playButton) clicks_ += playButton->onClick.Subscribe([this] {
        if (onClick) onClick();
    });
    if (leaderboardButton) clicks_ += leaderboardButton->onClick.Subscribe([this] { OnLeaderboardClicked(); });
}

void VenueCellActivePanel::OnTeardown() {
    clicks_.Clear();
    // The exchange clears the member before the closure runs, so it cannot be called twice.
    if (unbindOverview_) std::exchange(unbindOverview_, nullptr)();
    VenueCellPanel::OnTeardown();
}

// May be called again with another venue. The copy kept here is what OnLeaderboardClicked later
// passes to the popup.
void VenueCellActivePanel::SetVenue(const API::Contracts::Venue& v, bool isLocked, std::function<void()> click) {
    venue = v;
    onClick = std::move(click);
    if (rewardLabel) rewardLabel->SetText(TextUtility::MakeCurrencyText(VenueRules::WinReward(v)));
    if (costLabel) costLabel->SetText(TextUtility::MakeCurrencyText(v.cost));
    // The venue leaderboard popup belongs to the leaderboards; the button shows once it exists.
    // Without it the play button alone takes the middle of the panel.
    const bool leaderboards = static_cast<bool>(GameAssets::Templates.MainMenu.VenueLeaderboardPopup);
    if (leaderboardButton) leaderboardButton->node().SetActive(leaderboards);
    if (playButton && !leaderboards) {
        Engine::RectTransform& rt = playButton->node().rect();
        // Only x changes; the height set by the layout is kept.
        rt.SetAnchoredPosition({0, rt.anchoredPosition().y});
    }
    // A locked cell does not show this panel, so no leaderboard is requested for it.
    if (!isLocked) LoadCurrentVenueLeaders(v);
}

// Turns on exactly one of three states and the others off: 0 is the leader list, 1 the no-content
// notice, 2 the loading sign. Another index would hide all three.
void VenueCellActivePanel::ShowContent(int index) {
    const Engine::NodeHandle objects[] = {leadersObject, noContentObject, loadingObject};
    for (int i = 0; i < 3; ++i)
        if (Engine::Node* n = objects[i].Get()) n->SetActive(i == index);
}

// The loading state is set first, so that a callback run during Bind can replace it. The earlier
// binding is dropped before a new one is made, or a late answer for the previous venue could
// overwrite this one.
void VenueCellActivePanel::LoadCurrentVenueLeaders(const API::Contracts::Venue& v) {
    ShowContent(2);
    if (unbindOverview_) std::exchange(unbindOverview_, nullptr)();
    auto* api = GameServices::API();
    const auto& profile = UserState::Profile().value();
    // The request needs the user's id, so without a service or a profile the panel shows the
    // no-content notice.
    if (!api || !profile) {
        ShowContent(1);
        return;
    }
    auto& overview = api->VenueLeaderboards().GetCachedVenueLeaderboardOverview(v.id, profile->userId, 3);
    Engine::Ref<VenueCellActivePanel> self(this);
    auto callback = API::Client::CachedObject<API::Contracts::VenueLeaderboardOverview>::MakeCallback(
        [self](const API::Contracts::VenueLeaderboardOverview& o) {
            if (self) self->OnOverviewLoaded(o);
        });
    overview.Bind(*this, callback, API::Client::BindCallbackOptions::NewObjectOnly);
    // The facade may be rebuilt meanwhile (the environment switch); its objects are then gone.
    unbindOverview_ = [api, &overview, callback] {
        if (GameServices::API() == api) overview.Unbind(callback);
    };
}

// Only the daily scores are used; an overview with none leads to the no-content notice.
void VenueCellActivePanel::OnOverviewLoaded(const API::Contracts::VenueLeaderboardOverview& overview) {
    if (overview.daily.topScores.empty()) ShowContent(1);
    else SetTopLeaders(overview.daily.topScores);
}

// Pairs scores with cells by position. With three cells and two scores, cells 0 and 1 are filled
// and cell 2 is hidden; scores beyond the number of cells are dropped.
void VenueCellActivePanel::SetTopLeaders(const std::vector<API::Contracts::UserLeaderboardScore>& scores) {
    ShowContent(0);
    std::size_t shown = 0;
    for (std::size_t i = 0; i < leaderboardCells.size(); ++i) {
        LeaderboardCell* cell = leaderboardCells[i].Get();
        if (!cell) continue;
        if (i >= scores.size()) {
            cell->SetHidden();
            continue;
        }
        cell->SetLeaderboardScore(scores[i], static_cast<int>(i), false);
        ++shown;
    }
    // Covers a panel with no usable cells, where the list would otherwise be shown empty.
    if (shown == 0) ShowContent(1);
}

void VenueCellActivePanel::OnLeaderboardClicked() {
    const TemplateRef& popup = GameAssets::Templates.MainMenu.VenueLeaderboardPopup;
    SceneState* host = AppState::scene();
    if (!popup || !host || !host->currentScene()) return;
    auto& shown = host->currentScene()->ShowPopup(Template<BaseView>(popup));
    // The popup is opened as a BaseView, so its real type is checked before it is given the venue.
    // The venue is empty until SetVenue has run.
    if (auto* board = dynamic_cast<VenueLeaderboardPopup*>(&shown); board && venue) board->InitializeVenueLeaderboard(*venue);
}

void VenueCellLockedPanel::SetVenue(const API::Contracts::Venue& venue) {
    if (venueNameLabel) LanguageExtensions::SetTranslation(*venueNameLabel, venue.name);
    if (unlockLevelLabel) unlockLevelLabel->SetText(std::to_string(venue.minimumLevel));
    // The level is passed as an argument to the translated phrase, so its place in the sentence is
    // up to the translation.
    if (unlockLevelDescLabel) LanguageExtensions::SetTranslationTermFormat(*unlockLevelDescLabel, L::Venue::UnlockAtX(), venue.minimumLevel);
}

// ---- cell

void VenueCell::OnCreate() {
    Element::OnCreate();
    if (button) click_ = button->onClick.Subscribe([this] {
        if (onClicked) onClicked(*this);
    });
}

// Tweens still running under the cell's id are killed, since they would go on changing panels and
// a layout that are being torn down.
void VenueCell::OnTeardown() {
    click_.Unsubscribe();
    world().tweens().Kill(TweenId());
    Element::OnTeardown();
}

// Can be called again to reuse the cell. Everything is set without animation, and an expanded cell
// returns to collapsed.
void VenueCell::SetVenue(const API::Contracts::Venue& v, ClickHandler handler) {
    venue = v;
    onClicked = std::move(handler);
    const bool friendly = v.rankStyle == API::Contracts::VenueRankStyle::Friendly;
    if (panelImage) panelImage->SetSprite(friendly ? friendlyPanelSprite : rankedPanelSprite);
    if (venueNameLabel) LanguageExtensions::SetTranslation(*venueNameLabel, v.name);
    // Reaching the minimum level is enough: at level 5 a venue that needs 5 is open and one that
    // needs 6 is locked. The result is stored, so a later level change shows only after another
    // SetVenue.
    isLocked = PlayerLevel() < v.minimumLevel;
    if (button) button->SetInteractable(!isLocked && static_cast<bool>(onClicked));
    Engine::Ref<VenueCell> self(this);
    if (overviewPanel) overviewPanel->SetVenue(v);
    if (activePanel) activePanel->SetVenue(v, isLocked, [self] {
        if (self) self->OnPlayClicked();
    });
    if (lockedPanel) lockedPanel->SetVenue(v);
    // Running tweens go first, or they would keep moving the width and alpha away from the values
    // set below.
    world().tweens().Kill(TweenId());
    if (overviewPanel) overviewPanel->SetShown(!isLocked, *this, false);
    if (activePanel) activePanel->SetShown(false, *this, false);
    if (lockedPanel) lockedPanel->SetShown(isLocked, *this, false);
    isExpanded = false;
    if (layoutElement) layoutElement->SetPreferredWidth(CollapsedWidth);
}

// Friendly and locked cells do not expand, and asking for the current state does nothing.
void VenueCell::SetExpanded(bool expanded, bool animated) {
    if (venue.rankStyle == API::Contracts::VenueRankStyle::Friendly || isLocked || isExpanded == expanded) return;
    isExpanded = expanded;
    const float width = expanded ? ExpandedWidth : CollapsedWidth;
    if (layoutElement) {
        if (animated) {
            // Finishes the previous swap before a new one starts. A hide still pending under this
            // id could otherwise switch off a panel that has just been shown again.
            world().tweens().Complete(TweenId());
            Engine::Ref<Engine::LayoutElement> le = layoutElement;
            world()
                .tweens()
                .To([le] { return le ? Engine::Vec2{le->preferredWidthValue, 0} : Engine::Vec2{}; },
                    [le](Engine::Vec2 v) {
                        if (le) le->SetPreferredWidth(v.x);
                    },
                    Engine::Vec2{width, 0}, 0.25)
                .SetEase(Engine::Ease::OutExpo)
                .SetId(TweenId());
        } else {
            layoutElement->SetPreferredWidth(width);
        }
    }
    // Expanding goes from overview to active panel, collapsing the other way round. Either may be
    // missing, hence the checks below.
    VenueCellPanel* from = expanded ? static_cast<VenueCellPanel*>(overviewPanel.Get()) : activePanel.Get();
    VenueCellPanel* to = expanded ? static_cast<VenueCellPanel*>(activePanel.Get()) : overviewPanel.Get();
    if (from) from->Hide(*this, animated);
    if (to) to->Show(*this, animated);
}

// Only a ranked venue goes through the matchmaking flow; for another kind the press is handed to
// the same handler as a click on the cell.
void VenueCell::OnPlayClicked() {
    if (venue.rankStyle != API::Contracts::VenueRankStyle::Ranked) {
        if (onClicked) onClicked(*this);
        return;
    }
    // Play takes the venue by value, so the flow does not depend on this cell staying alive.
    Core::FireAndForget(PlayFlow::Play(venue), "play flow");
}

}  // namespace Velmo::Frontend
