#pragma once
// The rewards of an online match at the game-over popup: what the venue's tables give for the
// outcome (coins, experience, season score), the three counters that count them up, and the change
// of the cached wallet and profile that the counters show. The back end credits the same amounts on
// its own (the match server reports the match); the cached values are for display until the next
// fetch, which is why the table marks them dirty.
#include <optional>

#include "api/contracts/ConfigContracts.h"
#include "api/contracts/ProfileContracts.h"
#include "api/contracts/SeasonContracts.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Tween.h"
#include "kit/Builder.h"
#include "ui/widgets/NumberWidgets.h"

namespace Velmo::Frontend {

struct GameOverRewards {
    std::optional<int> coins, xp, seasonScoreReward;
    bool any() const { return coins || xp || seasonScoreReward; }
};

// The amounts a venue gives for a win or a loss. `profile` supplies the rank whose increments
// apply (rank 1 without score info); `activeSeason` is none outside a running season.
GameOverRewards ResolveGameOverRewards(const API::Contracts::Venue* venue, bool didWin,
                                       const std::optional<API::Contracts::Season>& activeSeason,
                                       const API::Contracts::UserProfile* profile);

// The rank of a season whose bounds hold the score, or none.
const API::Contracts::Rank* RankForScore(const API::Contracts::Season& season, int score);

// Applies only the amounts that are present: coins to the wallet, experience (and its level) and
// season score (and its rank) to the profile. Absent amounts leave their fields exactly as they are.
// The level is looked up with `levelOf` when given. Returns the gems of the levels reached (the
// level-up bonus), which it also adds to the wallet.
int ApplyGameOverRewards(const GameOverRewards& rewards, API::Contracts::Wallet* wallet, API::Contracts::UserProfile* profile,
                         const std::optional<API::Contracts::Season>& activeSeason,
                         const std::vector<API::Contracts::Level>* levels);

// The three counters of the expanded game-over popup. Each counts its reward down and the current
// amount up over 2 s; the experience and rank counters move a bar between the bounds of the level
// (or rank) held. The first time the count passes into the next level (or rank) the counter plays
// its level-up (rank-up) card: the values and the bar fade out, the card fades in, stays 0.5 s and
// gives way to the values again (1.5 s), while every other animation waits.
class GameOverRewardsPanel : public Engine::Component {
public:
    struct Counter {
        Engine::NodeHandle root;
        Engine::Ref<TextNumberAnimator> rewardAmountLabel, currentAmountLabel;
        // Experience and rank only.
        Engine::Ref<Engine::CanvasGroup> valuesAndSliderCanvasGroup, upCanvasGroup;
        Engine::Ref<Engine::Image> progressFill;
        Engine::Ref<Engine::TextLabel> stepLabel;       // "Level 3" / "Rank 2"
        Engine::Ref<Engine::TextLabel> maxAmountLabel;  // the bar's upper bound
        Engine::Ref<Engine::TextLabel> upLabel;         // "Level up!" / "Rank up!"
        Engine::Ref<Engine::TextLabel> levelGemsLabel;  // the level-up's gems (experience only)
        Engine::Ref<Engine::Image> rankImage;           // the rank's badge (rank only)
        int currentAmount = 0, rewardAmount = 0;
        int minimum = 0, maximum = 0;
        std::optional<int> nextThreshold;  // experience: where the next level starts
        bool active = false;
        bool didStepUp = false;  // the level-up or rank-up has played
        bool warnedNoRank = false;
    };
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Counter coinReward, xpReward, rankReward;

    static GameOverRewardsPanel& Build(Kit::B parent);

    // Starts the counters from the values before the rewards; absent amounts hide their counter.
    // `levels` and `season` give the bars' bounds.
    void AnimateRewards(const GameOverRewards& rewards, int currentCoins, int currentXp, int currentSeasonScore,
                        const std::vector<API::Contracts::Level>* levels, const std::optional<API::Contracts::Season>& season);
    bool levelUpShown() const { return xpReward.didStepUp; }
    bool rankUpShown() const { return rankReward.didStepUp; }
    // A level-up or rank-up card is on.
    bool steppingUp() const { return stepUp_.IsActive(); }

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    void Start(Counter& counter, int from, int to);
    void SetProgress(Counter& counter, int value);
    void PlayStepUp(Counter& counter);
    void ResumeAfterStepUp();
    Engine::Sequence sequence_, stepUp_;
    std::vector<Engine::Tween> heldForStepUp_;
    const std::vector<API::Contracts::Level>* levels_ = nullptr;
    std::optional<API::Contracts::Season> season_;
    int levelGems_ = 0;  // the gems of the levels the count reaches
};

}  // namespace Velmo::Frontend
