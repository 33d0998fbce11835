/*
 * Works out what a finished game pays, writes it into a wallet and profile, and counts it up on
 * screen. ResolveGameOverRewards and ApplyGameOverRewards are plain functions over the data they
 * are given, while the panel only displays amounts. Within the panel, AnimateRewards prepares the
 * three counters, Start launches their number and bar tweens, and SetProgress moves a bar and
 * notices a crossed level or rank. PlayStepUp then pauses the running tweens, shows a card and
 * resumes them. Build must have filled the counters first, and the level list passed in must stay
 * alive while they run.
 */
#include "table/popups/GameOverRewards.h"

#include <algorithm>

#include "app/state/GameAssets.h"
#include "app/state/UserState.h"
#include "core/Format.h"
#include "core/Log.h"
#include "engine/TweenShortcuts.h"
#include "table/popups/ZorvaResultStyle.h"
#include "ui/widgets/UIKit.h"
#include "ui/text/Language.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/text/Term.h"

namespace Velmo::Frontend {

using namespace API::Contracts;
using namespace ZorvaResultStyle;

namespace {
const Core::Logger kGameOverRewardsLog("");

// kCountsAt is measured from AnimateRewards, so when the popup calls that at 3 s the numbers run
// from 4 s to 6 s, plus the time a card holds them up.
constexpr double kCountSeconds = 2.0, kCountsAt = 1.0;
// The reward label's return in grey: out at 2.5 s, back in 0.25 s later.
constexpr double kGreyAt = 2.5, kGreyFade = 0.2, kGreyBackAfter = 0.25;

void ShowRank(GameOverRewardsPanel::Counter& counter, int rank) {
    if (counter.stepLabel) counter.stepLabel->SetText(Core::Format(Term("Games/Zorva/Online", "RankX").Translate(), rank));
    if (Engine::Image* badge = counter.rankImage.Get()) {
        const auto sprite = GameAssets::StaticAssets.rankBadges.GetBadgeSprite(rank);
        // A rank without a badge sprite hides the image instead of leaving the previous rank's
        // badge or an empty box.
        badge->SetSprite(sprite);
        badge->node().SetActive(sprite != nullptr);
    }
}

// The level whose threshold is the highest one at or below xp (the lowest level below them all).
const Level* LevelFor(const std::vector<Level>& levels, int xp) {
    // Scans the whole list, so the levels need not be sorted. With thresholds 0, 100 and 300, an
    // xp of 250 picks the level at 100. Null comes back only for an empty list.
    const Level* best = nullptr;
    for (const Level& l : levels)
        if (l.minXP <= xp && (!best || l.minXP > best->minXP)) best = &l;
    if (!best)
        for (const Level& l : levels)
            if (!best || l.minXP < best->minXP) best = &l;
    return best;
}

// The lowest threshold strictly above xp, or null at the top level. With thresholds 0, 100 and
// 300, an xp of exactly 100 already counts as reached and gives the level at 300.
const Level* NextLevel(const std::vector<Level>& levels, int xp) {
    const Level* next = nullptr;
    for (const Level& l : levels)
        if (l.minXP > xp && (!next || l.minXP < next->minXP)) next = &l;
    return next;
}

}  // namespace

// Both bounds are inclusive and the first match in list order wins. A score in a gap or outside
// every range gives null, which callers must handle. The pointer refers into the given season and
// lives no longer than it does.
const Rank* RankForScore(const Season& season, int score) {
    for (const Rank& r : season.ranks.ranks)
        if (r.minScore <= score && score <= r.maxScore) return &r;
    return nullptr;
}

GameOverRewards ResolveGameOverRewards(const Venue* venue, bool didWin, const std::optional<Season>& activeSeason,
                                       const UserProfile* profile) {
    GameOverRewards out;
    if (!venue) return out;
    OutcomePtr outcome = didWin ? OutcomePtr(std::make_shared<WinOutcome>()) : OutcomePtr(std::make_shared<LossOutcome>());
    // Kept aside because outcome may be swapped for a finishing place below, while rank increments
    // may still be listed under plain win or loss.
    OutcomePtr plain = outcome;
    std::optional<Reward> reward = venue->rewards.GetReward(*outcome);
    // A positional venue may list its prizes by finishing place, so a win is looked up as place 1
    // and a loss as place 2. This is tried only when the win or loss entry is missing or carries
    // no currency, and if no place entry exists either, the first result stands.
    if ((!reward || !reward->currency) && venue->outcomeType == VenueOutcomeType::Positional) {
        auto finish = std::make_shared<FinishOutcome>(didWin ? 1 : 2);
        if (auto positional = venue->rewards.GetReward(*finish)) {
            reward = positional;
            outcome = finish;
        }
    }
    if (venue->rankStyle == VenueRankStyle::Ranked && activeSeason) {
        // A player without season score information is treated as being in rank 1.
        const int rankNumber = profile && profile->activeScoreInfo ? profile->activeScoreInfo->rank : 1;
        for (const Rank& rank : activeSeason->ranks.ranks) {
            if (rank.rank != rankNumber) continue;
            // The outcome that produced the reward is tried first, then plain win or loss. Without
            // an increment for either, the season score reward stays unset.
            auto increment = rank.outcomeRankIncrements.GetRankIncrement(*outcome);
            if (!increment) increment = rank.outcomeRankIncrements.GetRankIncrement(*plain);
            if (increment) out.seasonScoreReward = *increment;
            break;
        }
    }
    if (reward) {
        // An amount left unset hides its counter in the panel. Experience of 0 is therefore not
        // stored, while coins are taken whenever the reward has a currency.
        if (reward->currency) out.coins = reward->currency->coins;
        if (reward->xp != 0) out.xp = reward->xp;
    }
    return out;
}

// Changes the given wallet and profile in place and returns the gems earned from levels. Either
// pointer may be null, and the parts that need it are skipped. Without a level list the experience
// is still added, but the level stays as it was.
int ApplyGameOverRewards(const GameOverRewards& rewards, Wallet* wallet, UserProfile* profile, const std::optional<Season>& activeSeason,
                         const std::vector<Level>* levels) {
    int levelGems = 0;
    if (rewards.coins && wallet) wallet->balance.coins += *rewards.coins;
    if (rewards.xp && profile) {
        // The old experience is needed after the addition to tell which thresholds were crossed.
        const int before = profile->xp;
        profile->xp += *rewards.xp;
        if (levels && !levels->empty()) {
            const Level* reached = LevelFor(*levels, profile->xp);
            if (reached) profile->level = reached->level;
            // Every level crossed gives its gems, as the back end credits them.
            for (const Level& l : *levels)
                if (l.minXP > before && l.minXP <= profile->xp) levelGems += l.rewardInGems;
        }
        if (wallet) wallet->balance.gems += levelGems;
    }
    if (rewards.seasonScoreReward && profile) {
        // A first season score starts from an empty record, which then receives the season and
        // rank below.
        if (!profile->activeScoreInfo) profile->activeScoreInfo = SeasonScoreInfo{};
        SeasonScoreInfo& info = *profile->activeScoreInfo;
        info.score += *rewards.seasonScoreReward;
        if (activeSeason) {
            info.seasonId = activeSeason->id;
            const Rank* rank = RankForScore(*activeSeason, info.score);
            // A score that no rank covers falls back to rank 1, the same default that
            // ResolveGameOverRewards uses.
            info.rank = rank ? rank->rank : 1;
        } else {
            info.seasonId = 0;
            info.rank = 1;
        }
    }
    return levelGems;
}

// ---- the panel

namespace {

// Four fades of 0.25 s and a hold of 0.5 s make one card last 1.5 s.
constexpr double kStepFade = 0.25, kStepHold = 0.5;

// Builds one column. Without progress it returns early and leaves the bar, step labels and card
// references empty, which is why the animation code tests each reference before using it. upTerm
// is both the card's text key and the switch that adds the gems line or the rank badge.
GameOverRewardsPanel::Counter BuildCounter(Kit::B parent, const char* name, float x, const char* term, Engine::Color accent,
                                           bool progress, const char* upTerm = "") {
    GameOverRewardsPanel::Counter c;
    Kit::B cell = parent.Child(name).Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Pos({x, 0}).Size({400, 300});
    Kit::Image(cell, {.color = kCell, .raycastTarget = false}).cornerRadius = 24;
    cell->AddComponent<LocalizedLayout>();
    c.root = cell->Handle();
    KeyLabel(cell.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -16}).Size({-30, 44}), "Games/Zorva/Online", term,
             {.size = 30, .color = kMuted, .bold = true, .autoSize = true, .minSize = 18, .maxSize = 30});
    // The values and the bar fade as one while a level-up or rank-up card is on.
    Kit::B values = cell.Child("Values").Stretch();
    auto& valuesGroup = values.Add<Engine::CanvasGroup>();
    values->AddComponent<LocalizedLayout>();
    Kit::B current = values.Child("Current").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -66}).Size({-30, 84});
    auto& currentText = Kit::Label(current, "0", {.size = 64, .color = kText, .bold = true, .wrap = false});
    auto& currentAnimator = current.Add<TextNumberAnimator>();
    currentAnimator.textField = currentText;
    c.currentAmountLabel = currentAnimator;
    Kit::B reward = values.Child("Reward").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -150}).Size({-30, 54});
    auto& rewardText = Kit::Label(reward, "+0", {.size = 40, .color = accent, .bold = true, .wrap = false});
    auto& rewardAnimator = reward.Add<TextNumberAnimator>();
    rewardAnimator.textField = rewardText;
    rewardAnimator.alwaysShowSign = true;
    c.rewardAmountLabel = rewardAnimator;
    if (!progress) return c;
    // Set only for counters with a bar, and PlayStepUp refuses to run without it.
    c.valuesAndSliderCanvasGroup = valuesGroup;
    Kit::B bar = values.Child("Bar").Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 54}).Size({330, 20});
    Kit::Image(bar, {.color = {0, 0, 0, 0.35f}, .raycastTarget = false}).cornerRadius = 10;
    bar->AddComponent<LocalizedLayout>();
    Kit::B fill = bar.Child("Fill").Stretch();
    Engine::Image& fillImage = Kit::Image(fill, {.color = accent, .raycastTarget = false});
    fillImage.cornerRadius = 10;
    c.progressFill = fillImage;
    c.stepLabel = Kit::Label(values.Child("Step").Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 10}).Size({330, 40}), "",
                             {.size = 26, .color = kMuted, .align = Engine::HorizontalAlignment::Left, .wrap = false});
    c.maxAmountLabel = Kit::Label(values.Child("Max").Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 10}).Size({330, 40}), "",
                                  {.size = 26, .color = kMuted, .align = Engine::HorizontalAlignment::Right, .wrap = false});
    // The card that takes the values' place for a moment.
    Kit::B up = cell.Child("StepUp").Stretch();
    auto& upGroup = up.Add<Engine::CanvasGroup>();
    upGroup.alpha = 0;
    // The card spends most of its time at alpha 0 and must not catch clicks then.
    upGroup.blocksRaycasts = false;
    c.upCanvasGroup = upGroup;
    c.upLabel = KeyLabel(up.Child("Title").Anchors({0, 0.5f}, {1, 0.5f}).Pivot({0.5f, 0.5f}).Pos({0, 10}).Size({-30, 70}),
                         "Games/Zorva/Online", upTerm, {.size = 52, .color = kGold, .bold = true, .autoSize = true, .minSize = 28, .maxSize = 52});
    if (std::string(upTerm) == "LevelUp")
        c.levelGemsLabel = Kit::Label(up.Child("Gems").Anchors({0, 0.5f}, {1, 0.5f}).Pivot({0.5f, 0.5f}).Pos({0, -60}).Size({-30, 54}), "",
                                      {.size = 40, .color = kText, .bold = true, .wrap = false});
    if (std::string(upTerm) == "RankUp") {
        // Hung on the cell itself, so the badge stays visible while the values fade for the card.
        Kit::B badge = cell.Child("Badge").Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Pos({18, -14}).Size({64, 64});
        c.rankImage = Kit::Image(badge, {.color = Engine::Color::White(), .raycastTarget = false, .preserveAspect = true});
    }
    return c;
}

void ShowLevel(GameOverRewardsPanel::Counter& counter, const Level& level) {
    if (counter.stepLabel) counter.stepLabel->SetText(Core::Format(Term("Games/Zorva/Online", "LevelX").Translate(), level.level));
}

void ShowMaximum(GameOverRewardsPanel::Counter& counter) {
    if (counter.maxAmountLabel) counter.maxAmountLabel->SetText(std::to_string(counter.maximum));
}

}  // namespace

GameOverRewardsPanel& GameOverRewardsPanel::Build(Kit::B parent) {
    Kit::B root = parent.Child("Rewards").Stretch();
    auto& group = root.Add<Engine::CanvasGroup>();
    auto& panel = root.Add<GameOverRewardsPanel>();
    panel.canvasGroup = group;
    // Columns of width 400 at -440, 0 and 440 leave 40 between them. Coins have no levels to fill,
    // so they get no bar or card.
    panel.coinReward = BuildCounter(root, "Coins", -440, "Coins", kGold, false);
    panel.xpReward = BuildCounter(root, "Experience", 0, "Experience", TableStyle::kBlue, true, "LevelUp");
    panel.rankReward = BuildCounter(root, "SeasonScore", 440, "SeasonScore", kSuccess, true, "RankUp");
    return panel;
}

void GameOverRewardsPanel::OnCreate() {
    if (canvasGroup) canvasGroup->alpha = 0;
}

void GameOverRewardsPanel::OnTeardown() {
    if (sequence_.IsActive()) sequence_.Kill();
    if (stepUp_.IsActive()) stepUp_.Kill();
    // What a card on screen held waits no longer.
    ResumeAfterStepUp();
}

void GameOverRewardsPanel::AnimateRewards(const GameOverRewards& rewards, int currentCoins, int currentXp, int currentSeasonScore,
                                          const std::vector<Level>* levels, const std::optional<Season>& season) {
    // Only the pointer is kept. SetProgress reads the list again on every step of the count, so it
    // has to stay valid until the count is over.
    levels_ = levels;
    season_ = season;
    // Prepares a counter for a new run and clears its once-per-run flags. An unset amount hides
    // the column and returns early, leaving the old amounts in place, so later steps must check
    // active before using them.
    auto setup = [](Counter& c, const std::optional<int>& amount, int current) {
        c.active = amount.has_value();
        c.didStepUp = false;
        c.warnedNoRank = false;
        if (Engine::Node* r = c.root.Get()) r->SetActive(c.active);
        if (!c.active) return;
        c.currentAmount = current;
        c.rewardAmount = *amount;
        if (c.currentAmountLabel) c.currentAmountLabel->Set(current);
        if (c.rewardAmountLabel) c.rewardAmountLabel->Set(*amount);
    };
    setup(coinReward, rewards.coins, currentCoins);
    setup(xpReward, rewards.xp, currentXp);
    setup(rankReward, rewards.seasonScoreReward, currentSeasonScore);
    // The bars' bounds: the current level's span, and the current rank's.
    xpReward.nextThreshold.reset();
    levelGems_ = 0;
    if (xpReward.active && levels && !levels->empty()) {
        const Level* at = LevelFor(*levels, currentXp);
        const Level* next = NextLevel(*levels, currentXp);
        xpReward.minimum = at ? at->minXP : 0;
        // The last value of the current level. With thresholds 100 and 300, an xp of 150 gives
        // bounds of 100 and 299. At the top level both bounds are equal, which SetProgress draws
        // as a full bar.
        xpReward.maximum = next ? next->minXP - 1 : xpReward.minimum;
        if (next) xpReward.nextThreshold = next->minXP;
        if (at) ShowLevel(xpReward, *at);
        // Summed in advance over all levels the reward will cross, because the single card shows
        // the whole amount even if several are passed.
        for (const Level& l : *levels)
            if (l.minXP > currentXp && l.minXP <= currentXp + xpReward.rewardAmount) levelGems_ += l.rewardInGems;
    }
    ShowMaximum(xpReward);
    if (rankReward.active && season) {
        const Rank* rank = RankForScore(*season, currentSeasonScore);
        rankReward.minimum = rank ? rank->minScore : 0;
        rankReward.maximum = rank ? rank->maxScore : 0;
        if (rank) ShowRank(rankReward, rank->rank);
    }
    ShowMaximum(rankReward);
    // Places the bars at the old amounts before the panel fades in, so they do not jump when the
    // count begins.
    SetProgress(xpReward, currentXp);
    SetProgress(rankReward, currentSeasonScore);
    if (sequence_.IsActive()) sequence_.Kill();
    sequence_ = world().tweens().NewSequence();
    sequence_.SetTarget(node());
    if (canvasGroup) sequence_.Insert(0, Engine::Tweens::Fade(*canvasGroup, 1, 0.25));
    Engine::NodeHandle self = node().Handle();
    sequence_.InsertCallback(kCountsAt, [self] {
        auto* p = self.Get() ? self.Get()->GetComponent<GameOverRewardsPanel>() : nullptr;
        if (!p) return;
        // Hidden counters are skipped, since their amounts may be left from an earlier run.
        for (Counter* c : {&p->coinReward, &p->xpReward, &p->rankReward})
            if (c->active) p->Start(*c, c->currentAmount, c->currentAmount + c->rewardAmount);
    });
}

void GameOverRewardsPanel::Start(Counter& counter, int from, int to) {
    // The experience count stops at the highest level's threshold, the season score at the top
    // rank's upper bound.
    if (&counter == &xpReward && levels_ && !levels_->empty()) {
        // With a highest threshold of 300, a count from 250 to 350 stops at 300. Taking the larger
        // of cap and from keeps a player who already stands at 400 at 400, where the cap alone
        // would make the number run backwards.
        int cap = 0;
        for (const Level& l : *levels_) cap = std::max(cap, l.minXP);
        to = std::min(to, std::max(cap, from));
    }
    if (&counter == &rankReward && season_ && !season_->ranks.ranks.empty()) {
        // The top rank is found by its number, so the order of the list does not matter. A score
        // already beyond its bound is held in place, as with experience.
        const Rank* top = &season_->ranks.ranks.front();
        for (const Rank& r : season_->ranks.ranks)
            if (r.rank > top->rank) top = &r;
        to = std::min(to, std::max(top->maxScore, from));
    }
    const int reward = counter.rewardAmount;
    if (counter.rewardAmountLabel) {
        // The reward runs down to 0 while the current amount runs up, as if one were poured into
        // the other. It uses the full reward even when the total was capped above.
        counter.rewardAmountLabel->Animate(reward, 0, true, kCountSeconds);
        // Counted in, the reward fades out and comes back in grey as what was added.
        if (Engine::TextLabel* text = counter.rewardAmountLabel->TextField()) {
            Engine::Ref<TextNumberAnimator> label = counter.rewardAmountLabel;
            Engine::Sequence grey = world().tweens().NewSequence();
            grey.SetTarget(text->node());
            grey.Insert(kGreyAt, Engine::Tweens::Fade(*text, 0, kGreyFade).OnComplete([label, reward] {
                if (!label) return;
                // The text is changed between the fades, while it is invisible: out from 2.5 s to
                // 2.7 s, back from 2.75 s. The grey is set with alpha 0 so the label does not
                // flash before fading in.
                label->Set(reward);
                if (Engine::TextLabel* t = label->TextField()) t->color = {0.5f, 0.5f, 0.5f, 0};
            }));
            grey.Insert(kGreyAt + kGreyBackAfter, Engine::Tweens::Fade(*text, 1, kGreyFade));
        }
    }
    // Counted up, the wallet's displays are told to read the balance again.
    if (counter.currentAmountLabel)
        counter.currentAmountLabel->Animate(from, to, true, kCountSeconds).OnComplete([] { UserState::Wallet().TriggerValueChanged(); });
    // The coin counter ends here, having no bar to move.
    if (!counter.progressFill) return;
    Engine::NodeHandle self = node().Handle();
    // Points at a member of the panel, so it is valid exactly as long as the panel is. The
    // callback checks the panel through its handle before using it.
    Counter* which = &counter;
    world().tweens().VirtualFloat(static_cast<float>(from), static_cast<float>(to), kCountSeconds, [self, which](float v) {
        // The cast cuts off the fraction, so 299.9 still counts as 299 and a threshold of 300 is
        // crossed only once it is fully reached.
        if (auto* p = self.Get() ? self.Get()->GetComponent<GameOverRewardsPanel>() : nullptr) p->SetProgress(*which, static_cast<int>(v));
    }).SetEase(Engine::Ease::OutQuad).SetTarget(node());
}

// Called for the starting amount and then for each step of the bar's tween. Crossing a bound first
// asks for a card and then moves the bounds to the new span, so the bar below is drawn against the
// level or rank that holds the value now.
void GameOverRewardsPanel::SetProgress(Counter& counter, int value) {
    if (&counter == &xpReward && levels_ && counter.nextThreshold && value >= *counter.nextThreshold) {
        // Into the next level: the bar starts over in the new level's span.
        if (!counter.didStepUp) PlayStepUp(counter);
        // Looked up from the value and not by stepping to the next level, because one frame may
        // jump over several thresholds.
        const Level* at = LevelFor(*levels_, value);
        const Level* next = NextLevel(*levels_, value);
        counter.minimum = at ? at->minXP : counter.minimum;
        counter.maximum = next ? next->minXP - 1 : counter.minimum;
        // Empty at the top level, which ends the check for further level-ups.
        counter.nextThreshold = next ? std::optional<int>(next->minXP) : std::nullopt;
        if (at) ShowLevel(counter, *at);
        ShowMaximum(counter);
    }
    if (&counter == &rankReward && season_ && counter.active && value > counter.maximum) {
        const Rank* rank = RankForScore(*season_, value);
        if (!rank) {
            // The tween would repeat the warning on each step, so it is logged once per run.
            if (!counter.warnedNoRank)
                kGameOverRewardsLog.Warning("No rank was found for the score " + std::to_string(value) + " when updating reward progress");
            counter.warnedNoRank = true;
            return;  // the bar stays where it stood
        }
        if (!counter.didStepUp) PlayStepUp(counter);
        counter.minimum = rank->minScore;
        counter.maximum = rank->maxScore;
        ShowRank(counter, rank->rank);
        ShowMaximum(counter);
    }
    if (!counter.progressFill) return;
    const int span = counter.maximum - counter.minimum;
    // With bounds 100 and 299, a value of 150 gives 50 / 199, about a quarter. Values outside the
    // span are clamped, and an empty span counts as full, which also avoids dividing by zero.
    const float share = span > 0 ? std::clamp(static_cast<float>(value - counter.minimum) / static_cast<float>(span), 0.f, 1.f) : 1.f;
    // The bar fills in the reading direction.
    const bool rtl = Language::IsRight2Left();
    // The fill is sized by its anchors. A share of 0.25 covers 0 to 0.25 from the left, or 0.75 to
    // 1 when the language reads from the right.
    counter.progressFill->rectTransform().SetAnchorMin({rtl ? 1 - share : 0, 0});
    counter.progressFill->rectTransform().SetAnchorMax({rtl ? 1 : share, 1});
}

void GameOverRewardsPanel::PlayStepUp(Counter& counter) {
    // One card at a time; every other count waits for it, so no second one can start meanwhile.
    if (stepUp_.IsActive() || !counter.valuesAndSliderCanvasGroup || !counter.upCanvasGroup) return;
    if (counter.levelGemsLabel) {
        counter.levelGemsLabel->SetText(TextUtility::MakeGenericCurrencyAmount("+" + std::to_string(levelGems_), "Gem", Language::IsRight2Left()));
        // Hidden when the crossed levels pay nothing, so the card does not announce +0.
        counter.levelGemsLabel->node().SetActive(levelGems_ > 0);
    }
    // Must come before the card's own sequence is created, or the card would be paused along with
    // the rest and nothing would resume them.
    heldForStepUp_ = world().tweens().PausePlaying();
    stepUp_ = world().tweens().NewSequence();
    stepUp_.SetTarget(node());
    stepUp_.Append(Engine::Tweens::Fade(*counter.valuesAndSliderCanvasGroup, 0, kStepFade));
    stepUp_.Append(Engine::Tweens::Fade(*counter.upCanvasGroup, 1, kStepFade));
    stepUp_.AppendInterval(kStepHold);
    stepUp_.Append(Engine::Tweens::Fade(*counter.upCanvasGroup, 0, kStepFade));
    stepUp_.Append(Engine::Tweens::Fade(*counter.valuesAndSliderCanvasGroup, 1, kStepFade));
    Engine::NodeHandle self = node().Handle();
    Counter* which = &counter;
    stepUp_.OnComplete([self, which] {
        auto* p = self.Get() ? self.Get()->GetComponent<GameOverRewardsPanel>() : nullptr;
        if (!p) return;
        // Marked only at the end of the card, just before the held tweens go on and SetProgress
        // can be called again.
        which->didStepUp = true;
        p->ResumeAfterStepUp();
    });
}

void GameOverRewardsPanel::ResumeAfterStepUp() {
    // The list is emptied before anything is played, so the held tweens are resumed once. A second
    // call, such as the one at teardown after a finished card, finds it empty and does nothing.
    std::vector<Engine::Tween> held;
    held.swap(heldForStepUp_);
    for (Engine::Tween& t : held) t.Play();
}

}  // namespace Velmo::Frontend
