/*
 * Shows the current season on the menu button and keeps it in step with the server clock, the
 * player's profile and the language. SeasonButton picks the season and switches the panels, then
 * passes it to the status line. While the season runs, it also has the active panel bind to the
 * cached profile. Each profile delivery updates the rank label at once and the badge and bar in a
 * coroutine, which may have to fetch the season first.
 */
#include "menu/season/SeasonButton.h"

#include "api/QzCoreAPI.h"
#include "api/client/NetworkTime.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "core/Log.h"
#include "menu/main/MenuHooks.h"
#include "ui/text/Language.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/MainMenuNavigation.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

using namespace API::Contracts;
using API::Client::NetworkTime;
using L = Localizations;

// ---- SeasonStatusPanel

void SeasonStatusPanel::OnCreate() {
    Element::OnCreate();
    // On return from a pause the remaining time is worked out afresh, because a countdown started
    // before it may no longer match the server clock.
    pause_ = world().OnApplicationPause.Subscribe([this](bool paused) {
        if (!paused && season) SetSeason(season);
    });
}

void SeasonStatusPanel::OnTeardown() {
    pause_.Unsubscribe();
    Element::OnTeardown();
}

void SeasonStatusPanel::SetSeason(const std::optional<Season>& s) {
    // On the resume path the argument is this very member, so the line assigns it to itself and
    // the value stays.
    season = s;
    std::optional<Core::TimeSpan> countdown;
    Term prefix = L::Misc::Ended();
    // The start is tested first, because a season still to come has a future end date as well and
    // would otherwise read as ending. With both dates past, or no season, the prefix stays at
    // ended and no countdown is set.
    if (s && NetworkTime::IsFutureDate(s->startDate)) {
        prefix = L::Misc::StartsIn();
        countdown = NetworkTime::GetTimeUntilDate(s->startDate);
    } else if (s && NetworkTime::IsFutureDate(s->endDate)) {
        prefix = L::Misc::EndsIn();
        countdown = NetworkTime::GetTimeUntilDate(s->endDate);
    }
    if (Engine::TextLabel* p = prefixLabel.Get()) LanguageExtensions::SetTranslationTerm(*p, prefix);
    if (Engine::Node* icon = timeIcon.Get()) icon->SetActive(countdown.has_value());
    if (TimeLabelIndicator* time = timeLabel.Get()) {
        time->node().SetActive(countdown.has_value());
        if (countdown) time->SetCountdown(*countdown);
        else time->StopCountdown();
    }
}

// ---- ActiveSeasonPanel

void ActiveSeasonPanel::OnCreate() {
    Element::OnCreate();
    SetRankLabel(rank);
}

void ActiveSeasonPanel::OnEnable() {
    Element::OnEnable();
    // The rank text is set already translated, so a language change has to build it again from the
    // stored rank.
    language_ = Language::OnLanguageChanged().Subscribe([this] { SetRankLabel(rank); });
}

// Hiding the panel ends the profile updates as well. Enabling it restores only the language
// subscription; the profile is bound again by SetSeason.
void ActiveSeasonPanel::OnDisable() {
    language_.Unsubscribe();
    Unbind();
    Element::OnDisable();
}

void ActiveSeasonPanel::OnTeardown() {
    language_.Unsubscribe();
    Unbind();
    Element::OnTeardown();
}

void ActiveSeasonPanel::Unbind() {
    // The facade may have been rebuilt meanwhile (the environment switch); its objects are then gone.
    if (profileCallback_ && boundApi_ && GameServices::API() == boundApi_) UserState::Profile().Unbind(profileCallback_);
    // Cleared even when the unbinding was skipped, so a second call, as when teardown follows
    // disabling, does nothing.
    profileCallback_ = nullptr;
    boundApi_ = nullptr;
}

void ActiveSeasonPanel::SetRankLabel(int r) {
    rank = r;
    if (Engine::TextLabel* label = rankLabel.Get()) LanguageExtensions::SetPreTranslatedText(*label, L::Season::RankX().WithArgs(r).Translate());
}

void ActiveSeasonPanel::SetSeason() {
    if (Engine::Slider* slider = rankSlider.Get()) slider->SetValueWithoutNotify(slider->minValue);
    // Drops the earlier binding first, so calling this repeatedly does not leave several callbacks
    // updating one panel.
    Unbind();
    if (!GameServices::API()) return;
    // The callback holds a reference it can test instead of a bare pointer, since a profile may
    // arrive after the panel is gone.
    Engine::Ref<ActiveSeasonPanel> self(this);
    profileCallback_ = API::Client::CachedObject<UserProfile>::MakeCallback([self](const UserProfile& profile) {
        if (self) self->UpdateSeasonScoreInfo(profile);
    });
    boundApi_ = GameServices::API();
    UserState::Profile().Bind(*this, profileCallback_, API::Client::BindCallbackOptions::ExpiredAndNewObject);
}

void ActiveSeasonPanel::UpdateSeasonScoreInfo(const UserProfile& profile) {
    SetRankLabel(profile.activeScoreInfo ? profile.activeScoreInfo->rank : 1);
    Core::FireAndForget(UpdateRankImageAndSlider(profile.activeScoreInfo), "season rank bar");
}

// Both bounds are inclusive. With bands 0 to 100 and 100 to 200, a score of 100 belongs to
// whichever is listed first.
ActiveSeasonPanel::Bands ActiveSeasonPanel::BandsOf(const Season& season, int score) {
    Bands bands;
    for (const auto& r : season.ranks.ranks)
        if (r.minScore <= score && score <= r.maxScore) {
            bands.current = r;
            break;
        }
    if (bands.current) bands.next = BandAfter(season, *bands.current);
    return bands;
}

// Goes by the band's number and not its place in the list, so the list need not be sorted; the
// highest band has no successor.
std::optional<Rank> ActiveSeasonPanel::BandAfter(const Season& season, const Rank& band) {
    for (const auto& r : season.ranks.ranks)
        if (r.rank == band.rank + 1) return r;
    return std::nullopt;
}

// Takes the score by value, because the coroutine can go on after the caller's profile reference
// has ended.
Core::Task<void> ActiveSeasonPanel::UpdateRankImageAndSlider(std::optional<SeasonScoreInfo> info) {
    auto* api = GameServices::API();
    if (!api) co_return;
    if (!info) {
        const auto active = api->Seasons().GetActiveSeason();
        if (!active) co_return;
        // A player without a score in the running season is treated as having score 0 at rank 1,
        // so the bar still gets a range.
        info = SeasonScoreInfo{active->id, 0, 1};
    }
    std::optional<Season> season;
    if (const auto& loaded = api->Seasons().Seasons().value())
        for (const auto& s : *loaded)
            if (s.id == info->seasonId) season = s;
    Engine::Ref<ActiveSeasonPanel> self(this);
    if (!season) {
        // Reached only when the loaded list lacks the season. A failed fetch is logged and leaves
        // the bar and badge as they were.
        auto fetching = api->Seasons().Get(info->seasonId);
        auto fetched = co_await fetching;
        if (fetched.IsError()) {
            Core::Log::Warning("Could not fetch season " + std::to_string(info->seasonId) + " for the rank bar");
            co_return;
        }
        season = fetched.Value();
    }
    // The panel may have been destroyed during the wait, so members are reached through the tested
    // reference from here on.
    if (!self) co_return;
    Engine::Slider* slider = self->rankSlider.Get();
    const Bands bands = BandsOf(*season, info->score);
    // A score outside all bands empties the bar and leaves the badge unchanged.
    if (!bands.current) {
        if (slider) slider->SetValueWithoutNotify(slider->minValue);
        co_return;
    }
    if (slider) {
        // The filled share is saved before the range changes and put back after. A bar half full
        // on 0 to 100 becomes 200 on 100 to 300, so it does not jump before it runs to the score.
        const float normalized = slider->normalizedValue();
        slider->minValue = static_cast<float>(bands.current->minScore);
        slider->maxValue = static_cast<float>(bands.current->maxScore);
        slider->SetNormalizedValue(normalized);
        Engine::Ref<Engine::Slider> bar(slider);
        // A newer profile may come while the bar still moves; without this, two tweens would drive
        // the same slider.
        self->world().tweens().Kill(static_cast<Engine::TweenKey>(slider));
        self->world()
            .tweens()
            .To([bar] { return bar ? bar->value() : 0.0f; },
                [bar](float v) {
                    // The tween can outlast the slider, so both its functions test the reference.
                    if (bar) bar->SetValue(v);
                },
                static_cast<float>(info->score), 0.5)
            .SetDelay(0.2)
            .SetId(static_cast<Engine::TweenKey>(slider));
    }
    // The badge is that of the band the bar is heading for: in band 3 it shows badge 4, and in the
    // last band its own.
    if (Engine::Image* image = self->rankImage.Get())
        image->SetSprite(GameAssets::StaticAssets.rankBadges.GetBadgeSprite(bands.next ? bands.next->rank : bands.current->rank));
}

// ---- SeasonButton

void SeasonButton::OnCreate() {
    Element::OnCreate();
    if (button) subscriptions_ += button->onClick.Subscribe([this] { OnSeasonButtonClicked(); });
    subscriptions_ += Language::OnLanguageChanged().Subscribe([this] { OnLanguageChanged(); });
}

void SeasonButton::OnStart() {
    Element::OnStart();
    Initialize();
}

void SeasonButton::OnTeardown() {
    subscriptions_.Clear();
    Element::OnTeardown();
}

void SeasonButton::Initialize() {
    auto* api = GameServices::API();
    // Offline, or without an API object, the button behaves as if there were no season.
    const std::optional<Season> shown = MenuHooks::IsOfflineMode() || !api ? std::nullopt : api->Seasons().GetActiveOrInactiveSeason();
    if (Engine::Image* bg = seasonBG.Get()) bg->node().SetActive(shown.has_value());
    if (Engine::Image* bg = noSeasonBG.Get()) bg->node().SetActive(!shown);
    if (Engine::Button* b = button.Get()) b->SetInteractable(shown.has_value());
    if (!shown) {
        if (ActiveSeasonPanel* active = activeSeasonPanel.Get()) active->node().SetActive(false);
        if (Engine::Node* inactive = inactiveSeasonPanel.Get()) inactive->SetActive(false);
        if (SeasonStatusPanel* status = seasonStatusPanel.Get()) status->node().SetActive(false);
        return;
    }
    season = shown;
    // Both tests must hold, so a season not yet started and one already over both show the
    // inactive panel.
    const bool active = NetworkTime::IsPastDate(shown->startDate) && NetworkTime::IsFutureDate(shown->endDate);
    if (ActiveSeasonPanel* panel = activeSeasonPanel.Get()) {
        panel->node().SetActive(active);
        // Comes after the activation, because disabling the panel drops its profile binding.
        if (active) panel->SetSeason();
    }
    if (Engine::Node* inactive = inactiveSeasonPanel.Get()) inactive->SetActive(!active);
    if (Engine::TextLabel* name = seasonNameLabel.Get()) LanguageExtensions::SetPreTranslatedText(*name, shown->name.value_or(""));
    if (SeasonStatusPanel* status = seasonStatusPanel.Get()) {
        status->node().SetActive(true);
        status->SetSeason(shown);
    }
}

void SeasonButton::OnSeasonButtonClicked() {
    SceneState* host = AppState::scene();
    // The tap does nothing when there is no current scene or it is not the main menu.
    if (auto* menu = host ? dynamic_cast<IMainMenuScene*>(host->currentScene()) : nullptr) menu->NavigateToTab(IMainMenuScene::NavigationTab::Season);
}

void SeasonButton::OnLanguageChanged() {
    // Setting the same season again rewrites the status line; the active panel refreshes its rank
    // label through its own subscription.
    if (season)
        if (SeasonStatusPanel* status = seasonStatusPanel.Get()) status->SetSeason(season);
}

}  // namespace Velmo::Frontend
