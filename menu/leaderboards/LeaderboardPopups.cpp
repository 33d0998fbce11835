/*
 * Shows leaderboards in popups. The base class clears and fills the rows, while the season and
 * venue variants bind a cached overview to themselves and build rows from it when it arrives. The
 * venue popup keeps its overview, so changing the period tab refills the list without another
 * request.
 */
#include "menu/leaderboards/LeaderboardPopups.h"

#include "api/QzCoreAPI.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "menu/leaderboards/LeaderboardRows.h"
#include "menu/season/SeasonView.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

using namespace API::Contracts;
using L = Localizations;

namespace {
std::optional<int> OwnUserId() { return LeaderboardDisplayRows::LocalUserId(); }
}  // namespace

// ---- LeaderboardPopup

void LeaderboardPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    if (closeButton) close_ = closeButton->onClick.Subscribe([this] { HideIfVisible(); });
}

void LeaderboardPopup::OnTeardown() {
    close_.Unsubscribe();
    Popup::OnTeardown();
    cancelTokenSource.Cancel();
    // Fill is given this same scroll rect, which also serves as the tween key; killing by that key
    // leaves no tween working on it after teardown.
    if (Engine::ScrollRect* s = scrollRect.Get()) world().tweens().Kill(static_cast<Engine::TweenKey>(s));
}

void LeaderboardPopup::SetLeaderboards(const std::vector<UserLeaderboardScore>& scores, std::optional<int> highlightedUserId) {
    if (Engine::TextLabel* none = noContentLabel.Get()) none->node().SetActive(false);
    if (Engine::Node* spinner = loadingSpinner.Get()) spinner->SetActive(true);
    // Old rows are pooled before the empty check, so an empty result clears the list and does not
    // leave earlier scores under the note.
    leaderboardCellPool.PoolAll();
    if (Engine::Node* spinner = loadingSpinner.Get()) spinner->SetActive(false);
    if (scores.empty()) {
        if (Engine::TextLabel* none = noContentLabel.Get()) none->node().SetActive(true);
        return;
    }
    LeaderboardDisplayRows::Fill(leaderboardCellPool, scores, highlightedUserId, scrollRect.Get());
}

void LeaderboardPopup::SetOwnRank(const std::optional<std::int64_t>& zeroBasedRank) {
    if (Engine::TextLabel* label = ownRankLabel.Get()) LanguageExtensions::SetPreTranslatedText(*label, OwnRankText(zeroBasedRank));
}

void LeaderboardPopup::LoadLeaderboards(API::Client::CachedObject<std::vector<UserLeaderboardScore>>& scores) {
    Engine::Ref<LeaderboardPopup> self(this);
    scores.Bind(*this,
                API::Client::CachedObject<std::vector<UserLeaderboardScore>>::MakeCallback([self](const std::vector<UserLeaderboardScore>& rows) {
                    // No user id is passed, so no row is highlighted as the player's own.
                    if (self) self->SetLeaderboards(rows, std::nullopt);
                }),
                API::Client::BindCallbackOptions::NewObjectOnly);
}

// ---- SeasonLeaderboardPopup

void SeasonLeaderboardPopup::InitializeSeasonLeaderboard(const Season& season) {
    if (Engine::TextLabel* header = headerLabel.Get()) LanguageExtensions::SetTranslationTerm(*header, L::Season::SeasonLeaders());
    auto* api = GameServices::API();
    const auto user = OwnUserId();
    // Without an API or a user id there is nothing to request, so the empty list is shown with its
    // note.
    if (!api || !user) {
        SetLeaderboards({}, std::nullopt);
        return;
    }
    Engine::Ref<SeasonLeaderboardPopup> self(this);
    api->SeasonLeaderboards().GetCachedSeasonLeaderboardOverview(season.id, *user, 10).Bind(
        *this,
        API::Client::CachedObject<SeasonLeaderboardOverview>::MakeCallback([self](const SeasonLeaderboardOverview& o) {
            if (self) self->OnOverviewLoaded(o);
        }),
        API::Client::BindCallbackOptions::NewObjectOnly);
}

void SeasonLeaderboardPopup::OnOverviewLoaded(const SeasonLeaderboardOverview& overview) {
    const auto user = OwnUserId();
    SetOwnRank(overview.scores.rank);
    // The user is looked up again when the data arrives. If the id is gone by then, Build gets 0
    // and the empty optional highlights nobody.
    SetLeaderboards(LeaderboardDisplayRows::Build(overview.scores, user.value_or(0), 10), user);
}

// ---- VenueLeaderboardPopup

void VenueLeaderboardPopup::OnCreate() {
    LeaderboardPopup::OnCreate();
    if (leaderboardPeriodTabs) tabs_ = leaderboardPeriodTabs->OnTabSelected.Subscribe([this](int index) { OnLeaderboardPeriodSelected(index); });
}

void VenueLeaderboardPopup::InitializeVenueLeaderboard(const Venue& v) {
    // Stored before binding, because LoadSelectedPeriod does nothing without a venue, even if the
    // callback were to run during Bind.
    venue = v;
    if (Engine::TextLabel* header = headerLabel.Get())
        LanguageExtensions::SetTranslationTermFormat(*header, L::Venue::VenueLeaderboardsHeader(), LanguageExtensions::GetTranslationText(v.name));
    auto* api = GameServices::API();
    const auto user = OwnUserId();
    if (!api || !user) return;
    Engine::Ref<VenueLeaderboardPopup> self(this);
    api->VenueLeaderboards().GetCachedVenueLeaderboardOverview(v.id, *user, 10).Bind(
        *this,
        API::Client::CachedObject<VenueLeaderboardOverview>::MakeCallback([self](const VenueLeaderboardOverview& o) {
            if (self) self->OnOverviewLoaded(o);
        }),
        API::Client::BindCallbackOptions::NewObjectOnly);
}

void VenueLeaderboardPopup::OnOverviewLoaded(const VenueLeaderboardOverview& o) {
    // A copy of all three periods is kept, which later tab changes read from.
    overview = o;
    LoadSelectedPeriod();
}

void VenueLeaderboardPopup::OnLeaderboardPeriodSelected(int) { LoadSelectedPeriod(); }

void VenueLeaderboardPopup::LoadSelectedPeriod() {
    // A tab can be selected before the overview is there. Nothing happens then, and
    // OnOverviewLoaded calls this again, which picks up the tab selected by that time.
    if (!venue || !overview) return;
    const int index = leaderboardPeriodTabs ? leaderboardPeriodTabs->selectedTabIndex() : 0;
    const auto user = OwnUserId();
    // The reference points into the stored overview, so overview must not be replaced before the
    // rows are built.
    const TopScores& scores = GetPeriodScores(*overview, GetSelectedPeriod(index));
    SetOwnRank(scores.rank);
    SetLeaderboards(LeaderboardDisplayRows::Build(scores, user.value_or(0), 10), user);
}

Period VenueLeaderboardPopup::GetSelectedPeriod(int tabIndex) {
    if (tabIndex == 2) return Period::Monthly;
    if (tabIndex == 1) return Period::Weekly;
    // Index 0 and any index without a period of its own fall back to daily.
    return Period::Daily;
}

const TopScores& VenueLeaderboardPopup::GetPeriodScores(const VenueLeaderboardOverview& o, Period period) {
    switch (period) {
        case Period::Monthly: return o.monthly;
        case Period::Weekly: return o.weekly;
        // Daily leaves the switch for the shared return, so a value outside the enum also yields a
        // valid reference.
        case Period::Daily: break;
    }
    return o.daily;
}

}  // namespace Velmo::Frontend
