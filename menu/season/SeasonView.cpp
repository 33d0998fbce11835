/*
 * Fills the season screen from one season record. SeasonView::OnStart looks the season up once,
 * keeps it in currentSeason and hands it to the status, rewards, progress and leaders panels, so a
 * missing season reaches them as an empty optional. Rewards and progress both read the season's
 * rank list, which ties rank numbers to score ranges. The leaders come by another way: the panel
 * binds to a cached leaderboard overview and fills its rows when the callback runs. The full
 * leaderboard popup opens from the same stored season.
 */
#include "menu/season/SeasonView.h"

#include <algorithm>

#include "api/QzCoreAPI.h"
#include "app/state/AppState.h"
#include "app/state/GameServices.h"
#include "app/state/InfoPanel.h"
#include "app/state/UserState.h"
#include "menu/leaderboards/LeaderboardPopups.h"
#include "menu/leaderboards/LeaderboardRows.h"
#include "ui/text/Language.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

using namespace API::Contracts;
using L = Localizations;

namespace {
std::optional<int> OwnUserId() { return LeaderboardDisplayRows::LocalUserId(); }
// An unset label is skipped, so callers can pass optional labels without testing them first.
void SetText(const Engine::Ref<Engine::TextLabel>& label, std::string text) {
    if (Engine::TextLabel* l = label.Get()) LanguageExtensions::SetPreTranslatedText(*l, std::move(text));
}
}  // namespace

// Place 0 reads as 1 and place 41 as 42. An absent or negative place gives the unranked text
// instead of a number.
std::string OwnRankText(const std::optional<std::int64_t>& zeroBasedRank) {
    const std::string place = zeroBasedRank && *zeroBasedRank >= 0 ? std::to_string(*zeroBasedRank + 1) : L::Season::Unranked().Translate();
    return L::Season::MyRank().Translate() + ": " + place;
}

// ---- SeasonRewardCell

void SeasonRewardCell::OnCreate() {
    Element::OnCreate();
    // The handler captures a bare this, so OnTeardown has to end the subscription before the cell
    // goes away.
    if (rewardButton) click_ = rewardButton->onClick.Subscribe([this] { OnRewardProductClicked(); });
}

void SeasonRewardCell::OnTeardown() {
    click_.Unsubscribe();
    Element::OnTeardown();
}

// Fills a score up to five characters with fully transparent zeros, which take up room without
// being seen. "250" padded before becomes two hidden zeros and then 250. Padding the lower score
// before and the upper one after keeps both next to the dash, so ranges of different lengths line
// up from row to row. Scores of five or more characters pass through unpadded.
std::string SeasonRewardCell::FormatRewardsLabel(const std::string& score, bool isPaddingBefore) {
    constexpr std::size_t kWidth = 5;
    if (score.size() >= kWidth) return score;
    const std::string padding = "<color=#00000000>" + std::string(kWidth - score.size(), '0') + "</color>";
    return isPaddingBefore ? padding + score : score + padding;
}

// A reward can span several ranks: the lower score comes from its minRank and the upper from its
// maxRank. With rank 2 at 100 to 199 and rank 3 at 200 to 299, a reward for ranks 2 to 3 shows 100
// and 299. The two lookups are separate, so one end may be "?" while the other is known. If a rank
// is listed twice, the first entry counts.
std::string SeasonRewardCell::RangeText(const RankReward& reward, const RankCollection& ranks) {
    std::string lower = "?", upper = "?";
    for (const auto& r : ranks.ranks)
        if (r.rank == reward.minRank) {
            lower = std::to_string(r.minScore);
            break;
        }
    for (const auto& r : ranks.ranks)
        if (r.rank == reward.maxRank) {
            upper = std::to_string(r.maxScore);
            break;
        }
    return FormatRewardsLabel(lower, true) + " - " + FormatRewardsLabel(upper, false);
}

void SeasonRewardCell::SetReward(const RankReward& reward, const RankCollection& ranks) {
    // Kept because the click handler builds the bubble's text from it later.
    rankReward = reward;
    if (Engine::Image* badge = rankImage.Get()) badge->SetSprite(GameAssets::StaticAssets.rankBadges.GetBadgeSprite(reward.minRank));
    SetText(rankLabel, L::Season::RankX().WithArgs(reward.minRank).Translate());
    SetText(goldenCardsRangeLabel, RangeText(reward, ranks));
    const Reward& r = reward.reward;
    const bool hasCurrency = r.currency && !r.currency->IsEmpty();
    // Text and image label are alternatives. Cells are reused from a pool and may last have shown
    // the other one, so showing one also hides the other; the item branch below does the reverse.
    const auto showText = [this](std::string text) {
        if (Engine::TextLabel* t = rewardText.Get()) {
            t->node().SetActive(true);
            LanguageExtensions::SetPreTranslatedText(*t, std::move(text));
        }
        if (LabelImageContainer* c = rewardWithImage.Get()) c->Hide();
    };
    // An item together with currency goes into one text line. Only an item on its own gets the
    // image label.
    if (r.gameItemId && hasCurrency) {
        showText(TextUtility::MakeRewardText(r, false, false, " "));
    } else if (r.gameItemId) {
        std::optional<VirtualGameItem> item;
        // The item stays empty when there is no API or the lookup finds nothing. The sprite is
        // then requested for no type and the label is left blank.
        if (auto* api = GameServices::API()) item = api->GameItems().GetGameItem(*r.gameItemId);
        if (Engine::TextLabel* t = rewardText.Get()) t->node().SetActive(false);
        if (LabelImageContainer* c = rewardWithImage.Get()) {
            c->Show();
            const auto sprite = GameAssets::StaticAssets.gameItemTypeSprites.GetSpriteForItemType(item ? std::optional(item->type) : std::nullopt);
            // The name is escaped so that markup characters in it show as text and don't format
            // the label.
            c->SetImageAndLabel(sprite, item ? TextUtility::EscapeRichText(item->name.en.value_or("")) : std::string());
        }
    } else if (hasCurrency) {
        // A price shows one currency; a reward of coins and gems shows both.
        const bool both = r.currency->coins > 0 && r.currency->gems > 0;
        showText(both ? TextUtility::MakeRewardText(r, Language::IsRight2Left(), true, " ")
                      : TextUtility::MakeCurrencyText(*r.currency, Language::IsRight2Left(), true));
    }
}

void SeasonRewardCell::OnRewardProductClicked() {
    Engine::Button* b = rewardButton.Get();
    const auto& panelTemplate = GameAssets::Templates.Shared.InfoPanel;
    // rankReward is empty until SetReward has run, so an unfilled cell ignores clicks, as does one
    // whose bubble template isn't registered in this world.
    if (!b || !rankReward || !panelTemplate || !world().HasTemplate(panelTemplate.name())) return;
    InfoPanel& panel = panelTemplate.Instantiate(world(), &b->node());
    if (Engine::TextLabel* label = panel.label.Get())
        LanguageExtensions::SetPreTranslatedText(
            *label, L::Season::RankRewardInfoLabel()
                        .WithArgs(TextUtility::MakeRewardText(rankReward->reward, Language::IsRight2Left(), true, "   "))
                        .Translate());
    // The bubble is placed over the button first, because KeepBubbleInside corrects the position
    // it already has. Outside a SeasonView the bubble stays where this call put it.
    panel.ShowAtTransform(b->node(), InfoPanel::DisplayPosition::Over, true);
    // The bubble leaves the rewards list, whose mask and neighbouring panels would cut it, for the
    // season view itself, and stays inside that view.
    if (auto* view = node().GetComponentInParent<SeasonView>()) KeepBubbleInside(panel.node(), view->node());
}

// Moves the bubble sideways only; its height on the screen is left alone.
void SeasonRewardCell::KeepBubbleInside(Engine::Node& bubble, Engine::Node& host) {
    // The label text was set just before, so the layout is rebuilt now. Otherwise the corners read
    // below could belong to the bubble's old size.
    world().layout().ForceRebuildImmediate(bubble);
    bubble.SetParent(&host, true);
    bubble.SetAsLastSibling();
    Engine::Vec3 b[4], h[4];
    bubble.rect().GetWorldCorners(b);
    host.rect().GetWorldCorners(h);
    // Corner 0 supplies the left edge and corner 2 the right edge, for host and bubble alike.
    const float left = h[0].x + kBubbleMargin, right = h[2].x - kBubbleMargin;
    float shift = 0;
    // With a host from 0 to 1000 the limits are 48 and 952. A bubble from 900 to 1100 gets a shift
    // of -148 and ends up at 752 to 952. The left test comes second and includes the first shift,
    // so a bubble too wide for both limits is aligned to the left one and runs over on the right.
    if (b[2].x > right) shift = right - b[2].x;
    if (b[0].x + shift < left) shift = left - b[0].x;
    if (shift == 0) return;
    Engine::Vec3 at = bubble.rect().position();
    at.x += shift;
    bubble.rect().SetPosition(at);
}

// ---- SeasonRewardsPanel

void SeasonRewardsPanel::SetSeason(const std::optional<Season>& season) {
    // Cells go back to the pool before the season is tested, so a missing season leaves the list
    // empty instead of showing old rewards.
    rewardCellPool.PoolAll();
    if (!season) return;
    for (const auto& reward : season->rankRewards.rankRewards) {
        SeasonRewardCell& cell = rewardCellPool.Get();
        // The pool may hand out cells in any sibling order; moving each to the end makes the rows
        // follow the order of rankRewards.
        cell.node().SetAsLastSibling();
        cell.SetReward(reward, season->ranks);
    }
}

// ---- SeasonRewardProgressCell

ActiveSeasonPanel::Bands SeasonRewardProgressCell::BandsOf(const Season& season, int score) {
    ActiveSeasonPanel::Bands bands = ActiveSeasonPanel::BandsOf(season, score);
    // A score outside the bands still needs something to show. If rank 1 starts at 100 and the
    // score is 40, rank 1 becomes the current band and the one after it the next. With an empty
    // rank list current stays empty, and SetScore then stops early.
    if (!bands.current) {
        for (const auto& r : season.ranks.ranks)
            if (!bands.current || r.rank < bands.current->rank) bands.current = r;
        if (bands.current) bands.next = ActiveSeasonPanel::BandAfter(season, *bands.current);
    }
    return bands;
}

void SeasonRewardProgressCell::SetScore(const std::optional<Season>& season, const std::optional<SeasonScoreInfo>& info) {
    // A player without score info is shown with a score of 0.
    const int score = info ? info->score : 0;
    node().SetActive(true);
    if (!season) return;
    const auto bands = BandsOf(*season, score);
    if (!bands.current) return;
    const auto& badges = GameAssets::StaticAssets.rankBadges;
    if (Engine::Image* badge = rankBadge.Get()) badge->SetSprite(badges.GetBadgeSprite(bands.current->rank));
    if (Engine::Image* next = nextRankImage.Get()) {
        // In the last band there is no next rank, so its image is hidden. It is switched on again
        // when a later call finds one.
        next->node().SetActive(bands.next.has_value());
        if (bands.next) next->SetSprite(badges.GetBadgeSprite(bands.next->rank));
    }
    SetText(rankLabel, L::Season::RankX().WithArgs(bands.current->rank).Translate());
    if (Engine::Slider* slider = progressSlider.Get()) {
        // The slider runs in raw scores, not fractions. In a band of 100 to 199 a score of 150
        // sets the range 100 to 199 and the value 150, with "150" and "199" on the labels.
        slider->minValue = static_cast<float>(bands.current->minScore);
        slider->maxValue = static_cast<float>(bands.current->maxScore);
        slider->SetValueWithoutNotify(static_cast<float>(score));
    }
    SetText(currentProgressLabel, std::to_string(score));
    SetText(maxProgressLabel, std::to_string(bands.current->maxScore));
}

// ---- SeasonTopLeadersPanel

void SeasonTopLeadersPanel::Initialize(const std::optional<Season>& season, SeasonMode mode, int count) {
    // Stored because OnOverviewLoaded must cut the rows to the same count that is requested here.
    numCellsToShow = count;
    const bool current = mode == SeasonMode::CurrentSeason;
    if (Engine::TextLabel* h = headerLabel.Get())
        LanguageExtensions::SetTranslationTerm(*h, current ? L::Season::SeasonLeaders() : L::Season::PreviousSeasonLeaders());
    if (Engine::TextLabel* n = noContentLabel.Get())
        LanguageExtensions::SetTranslationTerm(*n, current ? L::Season::NoLeaders() : L::Season::NoLeadersPreviousSeason());
    auto* api = GameServices::API();
    const auto user = OwnUserId();
    // The request needs the season's id and the player's own id; without either, or without the
    // API, the no-content note takes the list's place.
    if (!season || !api || !user) {
        SetNoContent();
        return;
    }
    // The callback holds a Ref and tests it, so an overview that arrives after the panel is gone
    // is dropped.
    Engine::Ref<SeasonTopLeadersPanel> self(this);
    api->SeasonLeaderboards().GetCachedSeasonLeaderboardOverview(season->id, *user, numCellsToShow).Bind(
        *this,
        API::Client::CachedObject<SeasonLeaderboardOverview>::MakeCallback([self](const SeasonLeaderboardOverview& o) {
            if (self) self->OnOverviewLoaded(o);
        }),
        API::Client::BindCallbackOptions::NewObjectOnly);
}

void SeasonTopLeadersPanel::OnOverviewLoaded(const SeasonLeaderboardOverview& overview) {
    const int user = OwnUserId().value_or(0);
    const auto rows = LeaderboardDisplayRows::Build(overview.scores, user, numCellsToShow);
    // The own rank is written whether or not there are rows to list.
    SetText(ownRankLabel, OwnRankText(overview.scores.rank));
    if (rows.empty()) SetNoContent();
    else SetTopLeaders(rows, user);
}

void SeasonTopLeadersPanel::SetTopLeaders(const std::vector<UserLeaderboardScore>& rows, int localUserId) {
    if (Engine::Node* list = leadersObject.Get()) list->SetActive(true);
    if (Engine::Node* none = noContentObject.Get()) none->SetActive(false);
    LeaderboardDisplayRows::Fill(leaderboardCellPool, rows, localUserId, scrollRect.Get());
}

void SeasonTopLeadersPanel::SetNoContent() {
    if (Engine::Node* list = leadersObject.Get()) list->SetActive(false);
    if (Engine::Node* none = noContentObject.Get()) none->SetActive(true);
}

void SeasonTopLeadersPanel::OnTeardown() {
    // Tweens are keyed by the scroll rect's address, so they are ended here, before the base
    // teardown, and none goes on driving it.
    if (Engine::ScrollRect* s = scrollRect.Get()) world().tweens().Kill(static_cast<Engine::TweenKey>(s));
    Element::OnTeardown();
}

// ---- SeasonView

void SeasonView::OnStart() {
    View::OnStart();
    if (auto* analytics = GameServices::Analytics()) analytics->SendScreenView("SeasonView");
    if (leaderboardButton) leaderboard_ = leaderboardButton->onClick.Subscribe([this] { ShowLeaderboard(); });
    if (SeasonTopLeadersPanel* previous = previousSeasonLeadersPanel.Get()) previous->node().SetActive(false);
    auto* api = GameServices::API();
    // Without an API the season is empty, and the name label is blanked.
    currentSeason = api ? api->Seasons().GetActiveOrInactiveSeason() : std::nullopt;
    previousSeason.reset();
    SetText(seasonNameLabel, currentSeason ? TextUtility::EscapeRichText(currentSeason->name.value_or("")) : std::string());
    if (SeasonStatusPanel* status = statusPanel.Get()) status->SetSeason(currentSeason);
    if (SeasonRewardsPanel* rewards = rewardsPanel.Get()) rewards->SetSeason(currentSeason);
    // The profile may still be empty here; progress then starts from no score info. It is read
    // once, not observed.
    const auto& profile = UserState::Profile().value();
    if (SeasonRewardProgressCell* progress = rewardProgressCell.Get())
        progress->SetScore(currentSeason, profile ? profile->activeScoreInfo : std::nullopt);
    if (SeasonTopLeadersPanel* leaders = currentSeasonLeadersPanel.Get())
        leaders->Initialize(currentSeason, SeasonTopLeadersPanel::SeasonMode::CurrentSeason, 10);
}

void SeasonView::OnTeardown() {
    leaderboard_.Unsubscribe();
    View::OnTeardown();
}

void SeasonView::ShowLeaderboard() {
    const TemplateRef& popupTemplate = GameAssets::Templates.MainMenu.SeasonLeaderboardPopup;
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    // currentSeason is set in OnStart and may be empty, in which case the button does nothing. The
    // popup is shown first and receives its season afterwards.
    if (!currentSeason || !scene || !popupTemplate || !world().HasTemplate(popupTemplate.name())) return;
    auto& popup = scene->ShowPopup(Template<SeasonLeaderboardPopup>(popupTemplate));
    popup.InitializeSeasonLeaderboard(*currentSeason);
}

}  // namespace Velmo::Frontend
