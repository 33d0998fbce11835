/*
 * Runs the season's end on the main menu. ShowOnMainMenu asks the season API what is due and shows
 * the claim popup, the season-started popup, or the first with the second following once it has
 * hidden. Claiming sends the request, then refetches cached user state while the chest sequence
 * plays, and the claim button turns into OK when the rewards have faded in. Confirming a new
 * season sends the reset and then writes the new score into the cached profile. Both popups need
 * Initialize after ShowPopup, and their coroutines test a Ref to the popup after each await.
 */
#include "menu/season/SeasonPopups.h"

#include <algorithm>
#include <vector>

#include "api/QzCoreAPI.h"
#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "core/Log.h"
#include "engine/TweenShortcuts.h"
#include "ui/text/Language.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

using namespace API::Contracts;
using L = Localizations;

namespace {
std::shared_ptr<PopUpTransition> PopupTransition() {
    return std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
}
void Record(std::string value, std::string message) {
    if (auto* d = GameServices::Diagnostics()) d->AddEvent("SeasonReward", std::move(value), std::move(message));
}
// Goes to the current scene, not the popup; with no scene the message is dropped.
void ShowError(const Term& message) {
    if (SceneState* host = AppState::scene()) SceneStateExtensions::ShowMessage(*host, L::General::Error(), message);
}
template <class T>
void SetShown(const Engine::Ref<T>& r, bool shown) {
    if (T* c = r.Get()) c->node().SetActive(shown);
}
}  // namespace

// ---- ClaimSeasonRewardPopup

void ClaimSeasonRewardPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = PopupTransition();
    if (TextButton* claim = claimRewardButton.Get()) claim->SetAsyncOnClickListener([this] { return OnClaimReward(); });
    if (closeButton) close_ = closeButton->onClick.Subscribe([this] { HideIfVisible(); });
    // Hidden with its subscription already in place, so a failed claim has no more to do than show
    // it.
    SetShown(closeButton, false);
}

void ClaimSeasonRewardPopup::OnTeardown() {
    close_.Unsubscribe();
    // The chest sequence, the fades and the plain delay all carry this address as their id, so one
    // call stops whatever still runs on the popup's nodes.
    world().tweens().Kill(static_cast<Engine::TweenKey>(this));
    Popup::OnTeardown();
}

// Sorts a copy of the bands by falling minRank and takes the first one the rank reaches. With
// bands at 1, 5 and 10 and a final rank of 7, 10 is passed over and 5 is taken; a rank of 0
// reaches none and earns the empty reward. The sort is stable, so of two bands with the same
// minRank the one listed first wins.
Reward ClaimSeasonRewardPopup::ChooseReward(const std::optional<Season>& season, int finalRank) {
    if (!season) return Reward{CurrencyAmount{}, 0, std::nullopt};
    std::vector<RankReward> ordered = season->rankRewards.rankRewards;
    std::stable_sort(ordered.begin(), ordered.end(), [](const RankReward& a, const RankReward& b) { return a.minRank > b.minRank; });
    for (const auto& r : ordered)
        if (r.minRank <= finalRank) return r.reward;
    return Reward{CurrencyAmount{}, 0, std::nullopt};
}

// Reads what is already cached and starts no fetch: with no cached seasons, or none with the
// score's id, the reward is empty. Without score info no season is looked up either, so the
// fallback rank of 1 picks no band.
void ClaimSeasonRewardPopup::Initialize() {
    const auto& profile = UserState::Profile().value();
    const std::optional<SeasonScoreInfo> info = profile ? profile->activeScoreInfo : std::nullopt;
    std::optional<Season> season;
    if (auto* api = GameServices::API(); api && info)
        if (const auto& seasons = api->Seasons().Seasons().value())
            for (const auto& s : *seasons)
                if (s.id == info->seasonId) season = s;
    Initialize(info, ChooseReward(season, info ? info->rank : 1));
}

void ClaimSeasonRewardPopup::Initialize(const std::optional<SeasonScoreInfo>& activeScoreInfo, const Reward& r) {
    // Kept beyond the display, because RefetchAfterClaim decides from it which caches to read
    // again.
    reward = r;
    if (activeScoreInfo) seasonId_ = activeScoreInfo->seasonId;
    if (RankPanel* panel = rankPanel.Get()) panel->Set(activeScoreInfo);
    const CurrencyAmount currency = r.currency.value_or(CurrencyAmount{});
    bool any = false;
    // A row is shown for an amount above zero and then counts as a reward. 50 coins and 0 gems
    // show the coin row, hide the gem row and set `any`, which hides the no-reward text below.
    const auto amount = [&any](const Engine::Ref<LabelContainer>& container, int value, const std::string& text) {
        if (LabelContainer* c = container.Get()) {
            c->SetText(text);
            c->SetActive(value > 0);
            any = any || value > 0;
        }
    };
    amount(coinRewardContainer, currency.coins, std::to_string(currency.coins));
    amount(gemRewardContainer, currency.gems, std::to_string(currency.gems));
    if (LabelImageContainer* item = gameItemRewardContainer.Get()) {
        // An id the catalog does not resolve is treated like no item: the row is hidden and does
        // not count towards `any`.
        const auto gameItem = r.gameItemId ? GameItemCatalog::Shared().GetGameItem(*r.gameItemId) : nullptr;
        item->SetActive(gameItem != nullptr);
        if (gameItem) {
            item->SetImageAndLabel(GameAssets::StaticAssets.gameItemTypeSprites.GetSpriteForItemType(gameItem->type()), "");
            if (Engine::TextLabel* label = item->label.Get()) LanguageExtensions::SetTranslation(*label, gameItem->name());
            any = true;
        }
    }
    if (Engine::Node* none = noRewardContainer.Get()) none->SetActive(!any);
}

Core::Task<void> ClaimSeasonRewardPopup::OnClaimReward() {
    auto* api = GameServices::API();
    if (chestOpen_ || claiming_) co_return;
    claiming_ = true;
    // Taken away while the request runs, also on a second try after a failure had shown it.
    SetShown(closeButton, false);
    Engine::Ref<ClaimSeasonRewardPopup> self(this);
    const std::string season = std::to_string(seasonId_.value_or(0));
    bool claimed = false;
    if (api) {
        auto claiming = api->Seasons().ClaimSeasonRewards(CancellationToken());
        auto result = co_await claiming;
        if (!self) co_return;
        claimed = result.IsSuccess();
        if (!claimed) Core::Log::Warning("Season reward claim failed: " + result.Error()->ToString());
    }
    // Opens the way for another try. After a success both flags are false until the chest opens;
    // in between, swapping the listeners below keeps the button from sending a second claim.
    claiming_ = false;
    if (!claimed) {
        // The reward stays on the server; the player may try again or come back later.
        Record(season, "Season reward claim failed");
        if (api) UserState::Profile().SetDirty(true);
        ShowError(L::Season::ClaimRewardFailed());
        SetShown(closeButton, true);
        co_return;
    }
    Record(season, "Season reward claimed");
    if (TextButton* claim = claimRewardButton.Get()) {
        claim->RemoveAllListeners();
        // The async listener is held apart from the list cleared above and would run OnClaimReward
        // again on the OK click. Dropping it does not disturb this coroutine, whose frame has its
        // own `this` and uses nothing of the lambda.
        claim->asyncOnClickListener = nullptr;
        claim->AddListener([self] {
            if (self) self->HideIfVisible();
        });
    }
    RefetchAfterClaim();
    // The button stays disabled until the reward part has come in; it then reads OK and closes.
    Core::Task<void> chest = PlayChestAnimation().AwaitCompletion();
    co_await chest;
    if (!self) co_return;
    // OnChestOpened sets rewardsIn_ in the middle of the chest sequence, so it can be read only
    // after that sequence was awaited. The punch ends 0.8 s after the opening and the fade 1.2 s
    // after it, which leaves about 0.4 s to wait here.
    Core::Task<void> in = self->rewardsIn_.AwaitCompletion();
    co_await in;
    if (!self) co_return;
    if (TextButton* claim = self->claimRewardButton.Get()) claim->SetText(L::General::OK().Translate());
}

namespace {
// Stale from now on, and read again by a forced fetch: a read already under way may have been answered
// before the claim, and sharing it would keep the value from before the reward.
template <class T>
Core::Task<void> ReadAfterClaim(API::Client::CachedObject<T>& object) {
    // The reference is held across the await, so the object has to outlive the popup; the callers
    // pass the caches of UserState.
    object.SetDirty(false);
    auto read = object.Fetch(true);
    co_await read;
}
}  // namespace

// Reads the profile in every case, the wallet for a currency that is not empty and the items for
// an item id: 50 coins alone refresh profile and wallet. The tasks do not touch the popup, so they
// may end after it closed.
void ClaimSeasonRewardPopup::RefetchAfterClaim() {
    Core::FireAndForget(ReadAfterClaim(UserState::Profile()), "season reward: profile");
    if (reward.currency && !reward.currency->IsEmpty()) Core::FireAndForget(ReadAfterClaim(UserState::Wallet()), "season reward: wallet");
    if (reward.gameItemId) Core::FireAndForget(ReadAfterClaim(UserState::UserItems()), "season reward: items");
}

// Shakes the closed chest for 1.4 s, swaps the sprite and starts the fades in a callback, then
// punches the open chest. The tweens move the image's parent; without one the callback still runs,
// so the rewards appear all the same.
Engine::Sequence ClaimSeasonRewardPopup::PlayChestAnimation() {
    Engine::Image* chest = chestImage.Get();
    Engine::Node* holder = chest ? chest->node().parent() : nullptr;
    Engine::Sequence sequence = world().tweens().NewSequence();
    sequence.SetId(static_cast<Engine::TweenKey>(this));
    Engine::Ref<ClaimSeasonRewardPopup> self(this);
    if (holder) sequence.Append(Engine::Tweens::ShakeAnchorPos(holder->rect(), 1.4, {6, 2}, 16, 19, false, false));
    sequence.AppendCallback([self] {
        if (!self) return;
        if (Engine::ParticleSystem* particles = self->chestParticles.Get()) {
            particles->shape.radius = 3.77f;
            particles->shape.position = {-0.82f, 4.04f, 0};
            particles->shape.scale = {2.9384f, 0.44f, 0};
        }
        if (Engine::Image* image = self->chestImage.Get()) image->SetSprite(self->openChestSprite);
        self->OnChestOpened();
    });
    if (holder) sequence.Append(Engine::Tweens::PunchScale(holder->rect(), {0.16f, 0.16f, 0}, 0.8, 0, 1));
    return sequence;
}

void ClaimSeasonRewardPopup::OnChestOpened() {
    // Blocks further claims, and tells ShowOnMainMenu on hiding that the reward was paid.
    chestOpen_ = true;
    const Engine::TweenKey id = static_cast<Engine::TweenKey>(this);
    if (Engine::CanvasGroup* rank = rankRootCanvas.Get()) TweenExtensions::DOFadeOutAndMoveUp(*rank, 120, 0.8).SetId(id);
    if (Engine::CanvasGroup* rewards = rewardsRootCanvas.Get()) {
        rewards->node().SetActive(true);
        // The fade waits 0.4 s, so the part must be transparent before it starts.
        rewards->alpha = 0;
        rewardsIn_ = TweenExtensions::DOFadeInAndMoveUp(*rewards, 120, 0.8);
        rewardsIn_.SetDelay(0.4).SetId(id);
    } else {
        // With no rewards part to fade, an empty delay of the same length, 0.4 + 0.8 = 1.2 s,
        // gives OnClaimReward something to await.
        rewardsIn_ = world().tweens().DelayedCall(1.2, [] {}, false);
        rewardsIn_.SetId(id);
    }
}

// ---- SeasonStartedPopup

void SeasonStartedPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = PopupTransition();
    if (TextButton* confirm = confirmButton.Get()) confirm->SetAsyncOnClickListener([this] { return OnConfirm(); });
    if (closeButton) close_ = closeButton->onClick.Subscribe([this] { HideIfVisible(); });
    SetShown(closeButton, false);
}

void SeasonStartedPopup::OnTeardown() {
    close_.Unsubscribe();
    Popup::OnTeardown();
}

void SeasonStartedPopup::Initialize(const std::optional<SeasonScoreInfo>& activeScoreInfo, const SeasonScoreInfo& info) {
    newScoreInfo = info;
    // The template's columns change sides in right-to-left languages, so the arrow is flipped by a
    // negative x scale to keep pointing from old to new.
    if (Engine::Node* a = arrow.Get()) a->rect().SetLocalScale({Language::IsRight2Left() ? -1.0f : 1.0f, 1, 1});
    if (RankPanel* old = oldRankPanel.Get()) old->Set(activeScoreInfo);
    if (RankPanel* fresh = newRankPanel.Get()) fresh->Set(info);
}

Core::Task<void> SeasonStartedPopup::OnConfirm() {
    auto* api = GameServices::API();
    if (!api || !newScoreInfo) co_return;
    Engine::Ref<SeasonStartedPopup> self(this);
    auto resetting = api->Seasons().ResetSeasonScore(CancellationToken());
    auto result = co_await resetting;
    if (!self) co_return;
    if (result.IsError()) {
        // The old score stays until the back end has moved it; the player can try again.
        Core::Log::Warning("Season score reset failed: " + result.Error()->ToString());
        ShowError(L::Season::ResetScoreFailed());
        SetShown(closeButton, true);
        co_return;
    }
    auto& profile = UserState::Profile();
    if (const auto& held = profile.value()) {
        // The cached value is const here, so a changed copy replaces it; without a cached profile
        // there is nothing to update.
        UserProfile updated = *held;
        updated.activeScoreInfo = newScoreInfo;
        profile.OverrideValue(updated);
    }
    // The player's place on the new season's board has changed.
    api->SeasonLeaderboards().RefreshSeasonLeaderboards(api->Seasons().GetActiveSeason());
    HideIfVisible();
}

// ---- main menu

void SeasonPopups::ShowOnMainMenu(Scene& scene) {
    auto* api = GameServices::API();
    const auto& profile = UserState::Profile().value();
    if (!api || !profile) return;
    const UserProfile shown = *profile;
    const auto& templates = GameAssets::Templates.MainMenu;
    const auto available = [&scene](const TemplateRef& t) { return t && scene.world().HasTemplate(t.name()); };
    std::optional<SeasonScoreInfo> newScoreInfo;
    // ShouldResetSeasonScore fills newScoreInfo, so it must stay the first operand; the test of
    // newScoreInfo relies on it having run.
    const bool reset = api->Seasons().ShouldResetSeasonScore(shown, newScoreInfo) && newScoreInfo && available(templates.SeasonStartedPopup);
    Engine::Ref<Scene> host(&scene);
    const TemplateRef startedTemplate = templates.SeasonStartedPopup;
    // Everything is captured by value because this may run long after the function returned. The
    // old score is taken now, since a claim refetches the profile before the second popup shows.
    auto showStarted = [host, startedTemplate, old = shown.activeScoreInfo, info = newScoreInfo] {
        if (!host || !info) return;
        auto& popup = host->ShowPopup(Template<SeasonStartedPopup>(startedTemplate));
        popup.Initialize(old, *info);
    };
    if (api->Seasons().ShouldClaimSeasonReward(shown) && available(templates.ClaimSeasonRewardPopup)) {
        auto& claim = scene.ShowPopup(Template<ClaimSeasonRewardPopup>(templates.ClaimSeasonRewardPopup));
        claim.Initialize();
        // The reset retires the ended season's score, so it waits for a paid claim: a player who
        // closed the popup after a failed claim is offered the reward again next time.
        if (reset)
            claim.OnDidHide.Subscribe([showStarted](BaseView& view) {
                auto* hidden = dynamic_cast<ClaimSeasonRewardPopup*>(&view);
                if (hidden && hidden->IsChestOpen()) showStarted();
            }).Release();
        // Left even when a reset is due: the second popup then comes from the hide handler, not
        // from here.
        return;
    }
    if (reset) showStarted();
}

}  // namespace Velmo::Frontend
